// Two real editors on one map, the second in a process of its own (this test run again): the
// second open is told, a save over the other's version asks first, and a map without unsaved
// changes is read again when its window comes back to the front after the other saved.
#include "FrameFixture.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QByteArray RabFile("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n    B,\r\n");

const QString AlreadyOpen = QStringLiteral(
    "Cette carte est déjà ouverte dans une autre fenêtre de Ramifex : l'ouvrir quand même ?");

// Inserts a child of the root through the real map window and the real properties dialog.
void insererFils(FrameFixture &f, const QString &legende)
{
    f.doc.NoeudCourant = 0;
    f.mapWindow().setFocus();
    f.toolkit.answerModal([&](QDialog &d) {
        QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")), legende);
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    QTest::keyClick(&f.mapWindow(), Qt::Key_Insert);
}

bool contains(const Document &doc, const QString &legende)
{
    for (const Noeud &n : doc.Noeuds)
        if (n.Legende == legende)
            return true;
    return false;
}

// The other editor: a process that opens the map and, line by line on its input, adds a node
// and saves ("sauver X"), or ends ("fin").
class Other {
public:
    Other(const QString &folder, const QString &file)
    {
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--editeur"), folder, file });
    }
    ~Other()
    {
        m_p.write("fin\n");
        if (!m_p.waitForFinished(10000))
            m_p.kill();
    }
    // The child's next line.
    QByteArray wait()
    {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(60000))
                return {};
        return m_p.readLine().trimmed();
    }
    QByteArray ask(const QByteArray &order)
    {
        m_p.write(order + '\n');
        return wait();
    }

private:
    QProcess m_p;
};

}

class tst_twoEditors : public QObject {
    Q_OBJECT

private slots:
    // The second editor to open the map is told, and No leaves it as it was; once both have
    // it open, the save over the other's version asks: No keeps both versions (the other's on
    // disk, this one's unsaved in the window), Yes writes this one.
    void secondOpenAndSaveOverTheOther()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        const QString file = dir.filePath("carte.rfx");
        writeBytes(file, RabFile);
        Other other(folder, file);
        QCOMPARE(other.wait(), QByteArray("pret"));

        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        f.toolkit.answerMessage(MsgAnswer::No);
        QVERIFY(!f.frame.editor().fileCommands().Ouvrir(file));
        auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].text, AlreadyOpen);
        QCOMPARE(q[0].buttons, MsgButtons::YesNo);
        QCOMPARE(f.doc.NomFichier, QString());
        f.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(file));
        QCOMPARE(f.doc.NomFichier, file);

        insererFils(f, QStringLiteral("Ici"));
        QCOMPARE(other.ask("sauver La"), QByteArray("sauve"));
        const QByteArray theirVersion = fileBytes(file);
        QVERIFY(theirVersion.contains("La,"));

        f.toolkit.answerMessage(MsgAnswer::No);
        f.frame.editor().fileCommands().saveMap();
        QVERIFY(f.toolkit.allAnswered());
        q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 3);
        QCOMPARE(q[2].text,
            QStringLiteral("Le fichier « carte.rfx » a été modifié par un autre programme depuis "
                           "son ouverture. L'écraser ?"));
        QCOMPARE(q[2].buttons, MsgButtons::YesNo);
        QCOMPARE(fileBytes(file), theirVersion);
        QVERIFY(f.doc.Modifie);
        QVERIFY(contains(f.doc, QStringLiteral("Ici")));

        f.toolkit.answerMessage(MsgAnswer::Yes);
        f.frame.editor().fileCommands().saveMap();
        QVERIFY(f.toolkit.allAnswered());
        QVERIFY(!f.doc.Modifie);
        QVERIFY(fileBytes(file).contains("Ici,"));
        QVERIFY(!fileBytes(file).contains("La,"));
        // Saved once over it, the file is this editor's version again: no more question.
        insererFils(f, QStringLiteral("Encore"));
        f.frame.editor().fileCommands().saveMap();
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("message")).size(), 4);
        // And the other is asked in turn.
        QCOMPARE(other.ask("sauver Non"), QByteArray("garde"));
        QVERIFY(fileBytes(file).contains("Encore,"));
    }

    // The other editor saves while this window is in the background: when it comes back to
    // the front, a map without unsaved changes offers to read the file again (once), and one
    // with unsaved changes is left alone until it is saved.
    void changedFileNoticedAtActivation_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("no unsaved change") << false;
        QTest::newRow("unsaved changes") << true;
    }
    void changedFileNoticedAtActivation()
    {
        QFETCH(bool, modified);
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        const QString file = dir.filePath("carte.rfx");
        writeBytes(file, RabFile);
        Other other(folder, file);
        QCOMPARE(other.wait(), QByteArray("pret"));
        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        f.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(file));
        if (modified)
            insererFils(f, QStringLiteral("Ici"));
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));

        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QCOMPARE(other.ask("sauver La"), QByteArray("sauve"));
        QTRY_VERIFY(f.frame.editor().fileGuard().noticed());

        if (!modified)
            f.toolkit.answerMessage(MsgAnswer::Yes);
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        QTest::qWait(50);
        QVERIFY(f.toolkit.allAnswered());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), modified ? 1 : 2);
        if (!modified) {
            QCOMPARE(q[1].text,
                QStringLiteral("Le fichier « carte.rfx » a été modifié par un autre programme. "
                               "Voulez-vous le recharger ?"));
            QVERIFY(contains(f.doc, QStringLiteral("La")));
            QVERIFY(!f.doc.Modifie);
        } else {
            QVERIFY(contains(f.doc, QStringLiteral("Ici")));
            QVERIFY(!contains(f.doc, QStringLiteral("La")));
        }
        // Asked once: coming back again asks nothing more.
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        QTest::qWait(50);
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("message")).size(), q.size());
    }
};

// The other editor: the real frame in its own process, driven by lines on its input.
static int editor(const QString &folder, const QString &file)
{
    FrameFixture f;
    f.frame.autosave().setFolder(folder);
    if (!f.frame.editor().fileCommands().Ouvrir(file))
        return 2;
    std::fputs("pret\n", stdout);
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        line[n] = 0;
        const QByteArray order = QByteArray(line).trimmed();
        if (order.startsWith("sauver ")) {
            insererFils(f, QString::fromUtf8(order.mid(7)));
            // Asked before replacing what the test's editor saved: No keeps that.
            f.toolkit.answerMessage(MsgAnswer::No);
            f.frame.editor().fileCommands().saveMap();
            const bool asked = f.toolkit.allAnswered();
            f.toolkit.clear();
            std::fputs(asked ? "garde\n" : "sauve\n", stdout);
            std::fflush(stdout);
        } else {
            QCoreApplication::exit(0);
        }
    });
    return QApplication::exec();
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--editeur")
        return editor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    tst_twoEditors t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_twoEditors.moc"
