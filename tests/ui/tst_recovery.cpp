// Recovery copies through the real frame: written while the map has unsaved changes, removed
// when it is saved, discarded or the program quits, offered again at start-up, never taken from
// another running instance; and a real editor process killed with SIGKILL, whose map comes
// back byte for byte.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "files/ExchangeFormats.h"
#include "files/Recovery.h"
#include "files/modES.h"
#include "ui/frmProperties.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The map file that the child edits: R with A (forced) and B.
const QByteArray MapWithPinnedChild("RFX v1.1\r\n 2 \r\nR,\r\n    A,,250,-250\r\n    B,\r\n");

QStringList copies(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.rfx") }, QDir::Files);
}

// Edits the map through the real map window: Insert under the selected node, a caption typed
// in the real properties dialog.
void insertChild(FrameFixture &f, qint32 under, const QString &caption)
{
    f.doc.NoeudCourant = under;
    f.mapWindow().setFocus();
    f.toolkit.answerModal([&](QDialog &d) {
        QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")), caption);
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    QTest::keyClick(&f.mapWindow(), Qt::Key_Insert);
}

// What saving the map would write: a .mm map as a .mm, any other as a map file.
QByteArray bytesSaveWrites(FrameFixture &f, const QString &file)
{
    const QSizeF area = f.frame.editor().drawingAreaSize();
    const float W = float(area.width()), H = float(area.height());
    return file.endsWith(QLatin1String(".mm"))
        ? ExchangeFormats::write(ExchangeFormats::Format::FreeMind, f.doc.Noeuds, W, H).bytes
        : modES::Enregistrer(f.doc.Noeuds, W, H).bytes;
}

// A feed list whose feeds carry addresses and attributes a map file cannot hold.
const QByteArray FeedList = "<opml version=\"1.0\"><head><title>Flux</title></head><body>"
                            "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
                            "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" language=\"fr\"/>"
                            "<outline text=\"Autre\"/></body></opml>";

// A copy written for a map with unsaved changes, the frame then gone as if the program had
// crashed (the frame's end takes the lock away, not the copy).
void leaveCopy(const QString &folder, const QString &file)
{
    FrameFixture f;
    f.frame.autosave().setFolder(folder);
    writeBytes(file, MapWithPinnedChild);
    QVERIFY(f.frame.editor().fileCommands().Ouvrir(file));
    insertChild(f, 2, QStringLiteral("Perdu"));
    QVERIFY(f.doc.Modifie);
    f.frame.autosave().writeNow();
    f.frame.autosave().waitForWrite();
    QCOMPARE(copies(folder).size(), 1);
}

}

class tst_recovery : public QObject {
    Q_OBJECT

private slots:
    // The copy holds what Save would write, and goes when the map is saved, when its changes
    // are given up on purpose, and at a normal quit; Cancel keeps it.
    void copyLifetime_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("kept");
        QTest::newRow("saved") << "save" << false;
        QTest::newRow("No to the question") << "new, No" << false;
        QTest::newRow("Cancel to the question") << "new, Cancel" << true;
        QTest::newRow("quit, No") << "quit, No" << false;
        QTest::newRow("close box, Cancel") << "close, Cancel" << true;
    }
    void copyLifetime()
    {
        QFETCH(QString, action);
        QFETCH(bool, kept);
        FrameFixture f;
        Autosave &a = f.frame.autosave();
        const QString path = f.path("carte.rfx");
        writeBytes(path, MapWithPinnedChild);
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(path));
        // Nothing unsaved, nothing written.
        a.writeNow();
        a.waitForWrite();
        QVERIFY(a.copyPath().isEmpty());

        insertChild(f, 1, QStringLiteral("Nouveau"));
        a.writeNow();
        a.waitForWrite();
        const QString copy = a.copyPath();
        QVERIFY(copy.startsWith(a.folder() + QLatin1Char('/')));
        const QSizeF area = f.frame.editor().drawingAreaSize();
        const QByteArray expected
            = modES::Enregistrer(f.doc.Noeuds, float(area.width()), float(area.height())).bytes;
        QCOMPARE(fileBytes(copy), expected);
        QVERIFY(fileBytes(copy).contains("Nouveau"));
        // The note beside it names the map's file.
        QVERIFY(fileBytes(copy.chopped(3) + "info").contains(path.toUtf8()));

        if (action == "save") {
            f.frame.mnuFichierEnregistrer->trigger();
        } else if (action.startsWith("new")) {
            f.toolkit.answerMessage(action.endsWith("No") ? MsgAnswer::No : MsgAnswer::Cancel);
            f.frame.mnuFichierNouveau->trigger();
        } else if (action == "quit, No") {
            f.toolkit.answerMessage(MsgAnswer::No);
            f.frame.mnuFichierQuitter->trigger();
        } else {
            f.toolkit.answerMessage(MsgAnswer::Cancel);
            QVERIFY(!f.frame.close());
        }
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(copies(a.folder()).isEmpty(), !kept);
        QCOMPARE(QFileInfo::exists(copy), kept);
        QCOMPARE(a.copyPath().isEmpty(), !kept);
    }

    // A later change rewrites the same copy; a copy that cannot be written does not stop
    // editing.
    void copyFollowsChanges()
    {
        FrameFixture f;
        Autosave &a = f.frame.autosave();
        insertChild(f, 0, QStringLiteral("Un"));
        a.writeNow();
        a.waitForWrite();
        const QString copy = a.copyPath();
        QVERIFY(fileBytes(copy).contains("Un"));
        insertChild(f, 0, QStringLiteral("Deux"));
        a.writeNow();
        a.waitForWrite();
        QCOMPARE(a.copyPath(), copy);
        QVERIFY(fileBytes(copy).contains("Deux"));
        QCOMPARE(copies(a.folder()).size(), 1);

        // A folder that cannot be made: no copy, no message, the map untouched.
        FrameFixture g;
        writeBytes(g.path("fichier"), "x");
        g.frame.autosave().setFolder(g.path("fichier/recovery"));
        insertChild(g, 0, QStringLiteral("Un"));
        g.frame.autosave().writeNow();
        g.frame.autosave().waitForWrite();
        QVERIFY(g.frame.autosave().copyPath().isEmpty());
        QCOMPARE(g.toolkit.requestsOf(QStringLiteral("message")).size(), 0);
        QVERIFY(g.doc.Modifie);
    }

    // At start-up a copy left behind is offered: recovered under the map's own file name and
    // unsaved, deleted, or kept and offered again next time.
    void startupQuestion_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("recover") << MsgAnswer::Yes;
        QTest::newRow("delete") << MsgAnswer::No;
        QTest::newRow("keep for later") << MsgAnswer::Cancel;
    }
    void startupQuestion()
    {
        QFETCH(MsgAnswer, answer);
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        const QString file = dir.filePath("carte.rfx");
        leaveCopy(folder, file);

        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        f.toolkit.answerMessage(answer);
        QCOMPARE(f.frame.autosave().offerRecovery(), answer == MsgAnswer::Yes);
        QVERIFY(f.toolkit.allAnswered());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].buttons, MsgButtons::YesNoCancel);
        // The buttons say what they do, in the order of Yes, No and Cancel.
        QCOMPARE(q[0].extra, QStringLiteral("&Récupérer|&Supprimer la copie|&Plus tard"));
        QCOMPARE(q[0].title, QStringLiteral("Récupération d'une carte..."));
        QVERIFY2(q[0].text.contains(QStringLiteral("les modifications de « %1 » soient").arg(file)),
            qPrintable(q[0].text));
        if (answer == MsgAnswer::Yes) {
            QCOMPARE(f.doc.NomFichier, file);
            QVERIFY(f.doc.Modifie);
            QCOMPARE(f.doc.Noeuds.size(), 4);
            QCOMPARE(f.doc.Noeuds[3].Legende, QStringLiteral("Perdu"));
            QVERIFY(f.frame.windowTitle().endsWith(QLatin1Char('*')));
            // The original file is not touched until the user saves.
            QCOMPARE(fileBytes(file), MapWithPinnedChild);
            QCOMPARE(copies(folder).size(), 1);
        } else {
            QCOMPARE(f.doc.Noeuds.size(), 1);
            QVERIFY(!f.doc.Modifie);
            QCOMPARE(copies(folder).size(), answer == MsgAnswer::Cancel ? 1 : 0);
        }
        // A copy kept or recovered is not offered twice; a deleted one never again.
        FrameFixture g;
        g.frame.autosave().setFolder(folder);
        if (answer == MsgAnswer::Cancel)
            g.toolkit.answerMessage(MsgAnswer::No);
        QVERIFY(!g.frame.autosave().offerRecovery());
        QVERIFY(g.toolkit.allAnswered());
        QCOMPARE(g.toolkit.requestsOf(QStringLiteral("message")).size(),
            answer == MsgAnswer::Cancel ? 1 : 0);
    }

    // A copy that cannot be written says so once, with the reason, not at every tick; once a
    // copy is written again it is silent, and a new failure is told again.
    void failedCopyToldOnce_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("a plain file in the folder's place") << "file";
        QTest::newRow("full disk (file size limit)") << "full";
        QTest::newRow("read-only folder") << "readonly";
    }
    void failedCopyToldOnce()
    {
        QFETCH(QString, scenario);
        if (scenario == "readonly" && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder; the other rows fail the copy");
        FrameFixture f;
        Autosave &a = f.frame.autosave();
        const QString folder = f.path("recovery");
        QVERIFY(QDir().mkpath(folder));
        auto breakFolder = [&] {
            if (scenario == "file") {
                QVERIFY(QDir(folder).removeRecursively());
                writeBytes(folder, "x");
            } else if (scenario == "readonly") {
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            }
        };
        auto repair = [&] {
            if (scenario == "file") {
                QVERIFY(QFile::remove(folder));
            } else if (scenario == "readonly") {
                QVERIFY(QFile::setPermissions(
                    folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            }
        };
        // The copy is written on another thread of this process: the limit holds for it too.
        rlimit oldOne {};
        ::getrlimit(RLIMIT_FSIZE, &oldOne);
        const auto tick = [&](bool full) {
            if (full) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit cutoff { 16, oldOne.rlim_max };
                ::setrlimit(RLIMIT_FSIZE, &cutoff);
            }
            a.writeNow();
            a.waitForWrite();
            if (full)
                ::setrlimit(RLIMIT_FSIZE, &oldOne);
            QCoreApplication::processEvents();
        };
        const bool full = scenario == "full";
        // The copy's lock is taken at the first copy: on a full disk the copy itself fails.
        if (full) {
            insertChild(f, 0, QStringLiteral("Zero"));
            tick(false);
            QVERIFY(!a.copyPath().isEmpty());
        }
        breakFolder();
        insertChild(f, 0, QStringLiteral("Un"));
        tick(full);
        insertChild(f, 0, QStringLiteral("Deux"));
        tick(full);
        tick(full);
        auto notices = f.toolkit.requestsOf(QStringLiteral("notice"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].title, QStringLiteral("Copie de secours..."));
        const QString reason = scenario == "full"
            ? QStringLiteral("taille de fichier permise dépassée")
            : scenario == "file" ? QStringLiteral("ne peut pas être créé")
                                 : QStringLiteral("accès");
        QVERIFY2(notices[0].text.contains(reason), qPrintable(notices[0].text));
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
        QVERIFY(f.doc.Modifie);

        repair();
        insertChild(f, 0, QStringLiteral("Trois"));
        tick(false);
        QVERIFY(fileBytes(a.copyPath()).contains("Trois"));
        QVERIFY(!a.failing());
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("notice")).size(), 1);
        if (scenario == "file")
            return; // the copy now made stays where it is
        breakFolder();
        insertChild(f, 0, QStringLiteral("Quatre"));
        tick(full);
        tick(full);
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("notice")).size(), 2);
        repair();
    }

    // A copy that cannot be recovered is offered once, with its deletion: Yes deletes it, No
    // sets it aside, and neither is asked again at the next start.
    void damagedCopyOfferedOnce_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("delete") << MsgAnswer::Yes;
        QTest::newRow("keep") << MsgAnswer::No;
    }
    void damagedCopyOfferedOnce()
    {
        QFETCH(MsgAnswer, answer);
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        {
            auto c = Recovery::Copy::create(folder);
            QVERIFY(c);
            QVERIFY(c->write("pas une carte\r\n",
                         { dir.filePath("abimee.rfx"), QDateTime::currentDateTime(), 1024, 768 })
                        .isEmpty());
        }
        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        // Recover, the map does not read, then the question about the copy.
        f.toolkit.answerMessage(MsgAnswer::Yes);
        f.toolkit.answerMessage(answer);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.allAnswered());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 2);
        QCOMPARE(q[1].buttons, MsgButtons::YesNo);
        QVERIFY2(q[1].text.contains(QStringLiteral("Voulez-vous la supprimer ?")),
            qPrintable(q[1].text));
        QVERIFY2(q[1].text.contains(QStringLiteral("pas au bon format")), qPrintable(q[1].text));
        QCOMPARE(copies(folder).size(), answer == MsgAnswer::Yes ? 0 : 1);
        QVERIFY(!f.doc.Modifie);

        FrameFixture g;
        g.frame.autosave().setFolder(folder);
        QVERIFY(!g.frame.autosave().offerRecovery());
        QVERIFY(g.toolkit.requests.isEmpty());
        QCOMPARE(copies(folder).size(), answer == MsgAnswer::Yes ? 0 : 1);
    }

    // Halves of copies whose other half never came, and locks of copies that are gone, are
    // removed at start-up; a copy a running instance is writing, a recent half and a whole copy
    // stay.
    void orphanHalvesRemoved()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        QVERIFY(QDir().mkpath(folder));
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        auto place = [&](const QString &name, bool former = true) {
            const QString path = folder + QLatin1Char('/') + name;
            writeBytes(path, MapWithPinnedChild);
            if (former) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
        };
        place("20200101-000000-1-1.rfx"); // its note never written
        place("20200101-000000-1-2.info"); // its map gone
        // A lock of nothing, left by a process that is gone.
        {
            const QString model = folder + QStringLiteral("/modele.lock");
            QLockFile l(model);
            QVERIFY(l.tryLock(0));
            QList<QByteArray> lines = fileBytes(model).split('\n');
            l.unlock();
            lines[0] = "999999999";
            writeBytes(folder + QStringLiteral("/20200101-000000-1-3.lock"), lines.join('\n'));
        }
        place("20200101-000000-1-4.rfx", false); // just written
        place("20200101-000000-1-5.extras"); // what was beside a map now gone
        // A copy being written by a running instance: its map first, its note still to come.
        auto alive = Recovery::Copy::create(folder);
        QVERIFY(alive);
        place(QFileInfo(alive->path()).fileName());
        // A whole copy, left behind: offered, kept for later.
        {
            auto c = Recovery::Copy::create(folder);
            QVERIFY(
                c->write(MapWithPinnedChild, { dir.filePath("c.rfx"), old, 1024, 768 }).isEmpty());
        }
        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.allAnswered());
        QStringList left = QDir(folder).entryList(QDir::Files);
        QVERIFY(!left.contains("20200101-000000-1-1.rfx"));
        QVERIFY(!left.contains("20200101-000000-1-2.info"));
        QVERIFY(!left.contains("20200101-000000-1-3.lock"));
        QVERIFY(!left.contains("20200101-000000-1-5.extras"));
        QVERIFY(left.contains("20200101-000000-1-4.rfx"));
        QVERIFY(left.contains(QFileInfo(alive->path()).fileName()));
        QCOMPARE(copies(folder).size(), 3);
    }

    // A note whose time cannot be read still gives a whole sentence: the map file's own time.
    void unreadableTimeInTheQuestion()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        QString note;
        {
            auto c = Recovery::Copy::create(folder);
            QVERIFY(c->write(MapWithPinnedChild, { dir.filePath("c.rfx"), QDateTime(), 1024, 768 })
                        .isEmpty());
            note = c->path().chopped(3) + "info";
        }
        QVERIFY(!fileBytes(note).contains("heure=2"));
        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        QVERIFY(!f.frame.autosave().offerRecovery());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 1);
        QVERIFY2(!q[0].text.contains(QStringLiteral("du  a")), qPrintable(q[0].text));
        QVERIFY2(q[0].text.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
            qPrintable(q[0].text));
    }

    // What another editor's file gave the nodes (a .mm's notes, icons and attributes, an OPML
    // feed's addresses) is in the copy too: the map recovered holds exactly what the lost
    // editor held, under its file name, and goes back out in its format with nothing missing.
    void extrasRecovered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("noteEdited");
        const QByteArray applications
            = fileBytes(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"));
        QTest::newRow("Freeplane map") << "carte.mm" << applications << false;
        QTest::newRow("Freeplane map, a note typed") << "carte.mm" << applications << true;
        QTest::newRow("OPML feed list") << "flux.opml" << FeedList << false;
    }
    void extrasRecovered()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, noteEdited);
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        const QString file = dir.filePath(name);
        const bool mm = name.endsWith(QLatin1String(".mm"));
        const auto format = mm ? ExchangeFormats::Format::FreeMind : ExchangeFormats::Format::Opml;
        writeBytes(file, bytes);
        QByteArray expected;
        QString expectedName;
        qsizetype withExtras = 0;
        {
            FrameFixture f;
            f.frame.autosave().setFolder(folder);
            QVERIFY(f.frame.editor().fileCommands().Ouvrir(file));
            insertChild(f, 1, QStringLiteral("Ajout"));
            if (noteEdited) {
                f.toolkit.answerModal([&](QDialog &d) {
                    d.findChild<QPlainTextEdit *>(QStringLiteral("txtNote"))
                        ->setPlainText(QStringLiteral("Note tapée\nsur deux lignes"));
                    d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
                });
                f.frame.editor().nodeCommands().editProperties(1);
                QVERIFY(f.toolkit.allAnswered());
            }
            for (const Noeud &n : std::as_const(f.doc.Noeuds))
                withExtras += n.extras ? 1 : 0;
            QVERIFY(withExtras > 0);
            const QSizeF area = f.frame.editor().drawingAreaSize();
            expected = ExchangeFormats::write(
                format, f.doc.Noeuds, float(area.width()), float(area.height()))
                           .bytes;
            expectedName = f.doc.NomFichier;
            f.frame.autosave().writeNow();
            f.frame.autosave().waitForWrite();
            QVERIFY(QFileInfo::exists(f.frame.autosave().copyPath().chopped(3) + "extras"));
        }
        QCOMPARE(expectedName, mm ? file : QString());

        FrameFixture g;
        g.frame.autosave().setFolder(folder);
        g.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(g.frame.autosave().offerRecovery());
        QVERIFY(g.toolkit.allAnswered());
        QCOMPARE(g.toolkit.requestsOf(QStringLiteral("notice")).size(), 0);
        QCOMPARE(g.doc.NomFichier, expectedName);
        QVERIFY(g.doc.Modifie);
        qsizetype recovered = 0;
        for (const Noeud &n : std::as_const(g.doc.Noeuds))
            recovered += n.extras ? 1 : 0;
        QCOMPARE(recovered, withExtras);
        const QSizeF area = g.frame.editor().drawingAreaSize();
        QCOMPARE(
            ExchangeFormats::write(format, g.doc.Noeuds, float(area.width()), float(area.height()))
                .bytes,
            expected);
        if (noteEdited)
            QCOMPARE(g.doc.Noeuds[1].extras->note, QStringLiteral("Note tapée\nsur deux lignes"));
        // A .mm map is saved in place, as a .mm, and its copy goes with all its files.
        if (mm) {
            g.frame.mnuFichierEnregistrer->trigger();
            QCOMPARE(fileBytes(file), expected);
            QCOMPARE(QDir(folder).entryList({ QStringLiteral("*.rfx"), QStringLiteral("*.extras"),
                                                QStringLiteral("*.info") },
                         QDir::Files),
                QStringList());
        }
    }

    // Extras that do not belong to the copy's map (a write cut short between its files) or
    // that are damaged are left out with a word to the user; the map itself is recovered, and
    // the next copy is written whole again.
    void strayExtrasLeftOut_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("map rewritten without them") << "carte";
        QTest::newRow("cut short") << "coupes";
        QTest::newRow("a piece no longer XML") << "piece";
    }
    void strayExtrasLeftOut()
    {
        QFETCH(QString, scenario);
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        const QString file = dir.filePath("carte.mm");
        QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"), file);
        QString copy;
        {
            FrameFixture f;
            f.frame.autosave().setFolder(folder);
            QVERIFY(f.frame.editor().fileCommands().Ouvrir(file));
            insertChild(f, 1, QStringLiteral("Ajout"));
            f.frame.autosave().writeNow();
            f.frame.autosave().waitForWrite();
            copy = f.frame.autosave().copyPath();
        }
        const QString extras = copy.chopped(3) + "extras";
        QByteArray bytes = fileBytes(extras);
        QVERIFY(bytes.size() > 100);
        if (scenario == "carte") {
            writeBytes(copy, MapWithPinnedChild);
        } else if (scenario == "coupes") {
            writeBytes(extras, bytes.chopped(7));
        } else {
            // The map's comment (UTF-16 in the file) made text, which no .mm may hold where
            // an element or a comment stood.
            const qsizetype i = bytes.indexOf(QByteArray("\0<\0!\0-\0-", 8));
            QVERIFY(i > 0);
            bytes[i + 1] = 'x';
            writeBytes(extras, bytes);
        }
        FrameFixture g;
        g.frame.autosave().setFolder(folder);
        g.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(g.frame.autosave().offerRecovery());
        const auto notice = g.toolkit.requestsOf(QStringLiteral("notice"));
        QCOMPARE(notice.size(), 1);
        QVERIFY2(notice[0].text.contains(QStringLiteral("sans ce que ses noeuds tenaient")),
            qPrintable(notice[0].text));
        QCOMPARE(g.doc.NomFichier, file);
        QVERIFY(g.doc.Modifie);
        if (scenario == "carte")
            QCOMPARE(g.doc.Noeuds.size(), 3);
        else
            QVERIFY(g.doc.Noeuds.size() > 3);
        for (const Noeud &n : std::as_const(g.doc.Noeuds))
            QVERIFY(!n.extras);
        g.frame.autosave().writeNow();
        g.frame.autosave().waitForWrite();
        QCOMPARE(g.frame.autosave().copyPath(), copy);
        QVERIFY(!QFileInfo::exists(extras));
    }

    // A copy held by a running instance (its lock taken) is never offered to another.
    void copiesOfOtherInstancesLeftAlone()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        auto other = Recovery::Copy::create(folder);
        QVERIFY(other);
        QVERIFY(other
                    ->write(MapWithPinnedChild,
                        { dir.filePath("autre.rfx"), QDateTime::currentDateTime(), 1024, 768 })
                    .isEmpty());
        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.requests.isEmpty());
        QCOMPARE(copies(folder).size(), 1);
        // Once that instance is gone its copy is offered.
        other.reset();
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("message")).size(), 1);
    }

    // The editor runs in a process of its own with a one-second interval, gets unsaved
    // changes through its map window, and is killed with SIGKILL once its copy is written.
    // The next start-up offers the copy; recovered, then saved with Ctrl+S, the map's file (a
    // map file, or a .mm with its notes and the rest) holds exactly what the killed editor would
    // have saved.
    void killedEditorRecovered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("map file") << "carte.rfx" << MapWithPinnedChild;
        QTest::newRow("Freeplane map with notes")
            << "carte.mm" << fileBytes(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"));
    }
    void killedEditorRecovered()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        const QString file = dir.filePath(name);
        const QString expected = dir.filePath("attendu");
        writeBytes(file, bytes);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--editeur"), folder, file, expected });
        QVERIFY(child.waitForStarted());
        // The child says "pret" once its copy is on disk; it then waits to be killed.
        QVERIFY(child.waitForReadyRead(60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("pret"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(fileBytes(file), bytes);
        const QByteArray expectedMap = fileBytes(expected);
        QVERIFY(expectedMap.contains("Sauve"));

        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        f.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.allAnswered());
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        f.mapWindow().setFocus();
        QTest::keyClick(&f.mapWindow(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(file), expectedMap);
        QVERIFY(!f.doc.Modifie);
        QVERIFY(copies(folder).isEmpty());
    }
};

// The editor side of killedEditorRecovered: the real frame in its own process.
static int editor(const QString &folder, const QString &file, const QString &expected)
{
    FrameFixture f;
    f.frame.autosave().setFolder(folder);
    f.settings.setValue(QStringLiteral("Options/IntervalleSauvegardeAuto"), 1);
    f.frame.autosave().setInterval(1);
    if (!f.frame.editor().fileCommands().Ouvrir(file))
        return 2;
    insertChild(f, 1, QStringLiteral("Sauve"));
    insertChild(f, 0, QStringLiteral("Aussi"));
    if (!f.doc.Modifie)
        return 3;
    // What Save would write now, for the test to compare with.
    writeBytes(expected, bytesSaveWrites(f, file));
    // The copy comes from the autosave timer, while the event loop runs.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // A write under way may have put the map down and not yet the note beside it: the
        // copy is whole once the write has ended.
        f.frame.autosave().waitForWrite();
        if (!copies(folder).isEmpty() && !f.frame.autosave().copyPath().isEmpty()) {
            watcher.stop();
            std::fputs("pret\n", stdout);
            std::fflush(stdout);
        }
    });
    watcher.start(50);
    return QApplication::exec();
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--editeur")
        return editor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]));
    tst_recovery t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recovery.moc"
