// French everywhere: Qt's standard dialogs, reached through the real toolkit, show French
// buttons and labels once Qt's translation is loaded; the windows carry the program's icon.
#include "FrameFixture.h"
#include "ui/ProgramIcon.h"
#include "ui/QtToolkit.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Gathers the non-empty button texts, then the label texts, of the whole widget tree under w,
// since findChildren searches recursively. Texts keep their "&" mnemonic marks, so the rows below
// must spell them out. Only widgets drawn by Qt are found this way.
QStringList texts(const QWidget &w)
{
    QStringList out;
    for (const QPushButton *b : w.findChildren<QPushButton *>())
        if (!b->text().isEmpty())
            out << b->text();
    for (const QLabel *l : w.findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// Runs `dialogue` (which opens a modal dialog through the toolkit), reads the texts of the
// dialog it shows and closes it with Escape.
QStringList dialogTexts(const std::function<void()> &dialogue)
{
    QStringList vus;
    // Queued before dialogue() blocks, the zero timer fires inside the event loop the modal dialog
    // runs, the only moment its widgets can be read.
    QTimer::singleShot(0, [&vus] {
        QWidget *modal = QApplication::activeModalWidget();
        // With no modal dialog the list stays empty, and the caller's check for expected texts
        // then fails.
        if (!modal)
            return;
        vus = texts(*modal);
        // Rejecting ends the dialog's own loop; without it dialogue() would not return and the
        // test would hang.
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
    });
    dialogue();
    return vus;
}

// Stops at the first pixel with any opacity. An image without pixels counts as transparent.
bool allTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

}

// Each row of dialogs_data() carries a number that dialogs() turns into one toolkit call;
// dialogTexts() reads the open dialog, and the two text lists are checked after it has closed.
class tst_french : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the other tests and skips them if it fails, so a missing
    // translation is reported once, with its cause.
    void initTestCase()
    {
        QVERIFY2(loadQtTranslations(*QCoreApplication::instance()),
            "Qt's French translation is missing: install qt6-translations-l10n");
    }

    void dialogs_data()
    {
        QTest::addColumn<int>("dialogue");
        QTest::addColumn<QStringList>("expected");
        // Texts that must be absent, which catches a dialog only partly translated.
        QTest::addColumn<QStringList>("english");
        // "OK" reads the same in both languages, so there is no English text to rule out.
        QTest::newRow("message box, OK")
            << 0 << QStringList { QStringLiteral("OK") } << QStringList();
        QTest::newRow("message box, yes, no, cancel")
            << 1
            << QStringList { QStringLiteral("&Oui"), QStringLiteral("&Non"),
                   QStringLiteral("Annuler") }
            << QStringList { QStringLiteral("&Yes"), QStringLiteral("Cancel") };
        QTest::newRow("open file dialog")
            << 2
            << QStringList { QStringLiteral("&Ouvrir"), QStringLiteral("Annuler"),
                   QStringLiteral("&Nom de fichier :"), QStringLiteral("Fichiers de type :") }
            << QStringList { QStringLiteral("&Open"), QStringLiteral("Cancel") };
        QTest::newRow("save file dialog")
            << 3 << QStringList { QStringLiteral("&Enregistrer"), QStringLiteral("Annuler") }
            << QStringList { QStringLiteral("&Save"), QStringLiteral("Cancel") };
        QTest::newRow("input box")
            << 4 << QStringList { QStringLiteral("OK"), QStringLiteral("Annuler") }
            << QStringList { QStringLiteral("Cancel") };
        QTest::newRow("print dialog")
            << 5 << QStringList { QStringLiteral("Im&primer"), QStringLiteral("Annuler") }
            << QStringList { QStringLiteral("&Print"), QStringLiteral("Cancel") };
    }
    void dialogs()
    {
        QFETCH(int, dialogue);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, english);
        // The real toolkit, not the scripted one, because the texts under test are those of Qt's
        // own dialogs.
        QtToolkit toolkit;
        QPrinter printer;
        const QString filter = QStringLiteral("Fichiers Ramifex (*.rfx)|*.rfx");
        // The French captions passed below prove nothing about the translation; the expected lists
        // hold only texts that Qt supplies.
        const QStringList vus = dialogTexts([&] {
            switch (dialogue) {
            case 0:
                toolkit.messageBox(QStringLiteral("Le fichier a été exporté !"),
                    QStringLiteral("Exportation réussie !"), MsgIcon::Information);
                break;
            case 1:
                toolkit.messageBox(QStringLiteral("Voulez-vous enregistrer le fichier actuel ? "),
                    QStringLiteral("Nouveau fichier"), MsgIcon::None, MsgButtons::YesNoCancel);
                break;
            case 2:
                toolkit.openFileName(QStringLiteral("Ouverture d'un mindmap..."), filter);
                break;
            case 3:
                toolkit.saveFileName(QStringLiteral("Enregistrement du mindmap..."), filter);
                break;
            case 4:
                toolkit.inputBox(QStringLiteral("Entrez le nom de l'auteur"),
                    QStringLiteral("Impression"), QStringLiteral("Anonyme"));
                break;
            default:
                toolkit.printDialog(QStringLiteral("Impression d'un Mindmap"), printer);
            }
        });
        // Whole strings are compared: "Oui" would not satisfy "&Oui". On failure the message lists
        // every text seen.
        for (const QString &t : expected)
            QVERIFY2(vus.contains(t), qPrintable(t + QStringLiteral(" not in ") + vus.join(u',')));
        for (const QString &t : english)
            QVERIFY2(!vus.contains(t), qPrintable(t));
    }

    void windowsHaveTheProgramIcon()
    {
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        // QIcon has no equality operator, so icons are compared as images rendered at one size.
        const QImage image = icon.pixmap(32).toImage();
        // pixmap() may return less than the size asked for when the icon has no large enough
        // picture.
        QCOMPARE(image.size(), QSize(32, 32));
        // Two blank icons would also compare equal, so the reference must show something.
        QVERIFY(!allTransparent(image));
        FrameFixture f;
        QCOMPARE(f.frame.windowIcon().pixmap(32).toImage(), image);
        auto *sub = qobject_cast<QMdiSubWindow *>(f.mapWindow().parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->windowIcon().pixmap(32).toImage(), image);
        // A map window made again after it was closed has it too.
        sub->close();
        // Deletion on close is deferred until control returns to an event loop; sending these
        // events here carries it out at once. sub must not be used afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With the old window gone, the last comparison can only concern a new one.
        QVERIFY(!f.frame.mapWindow());
        f.frame.mnuFichierNouveau->trigger();
        QCOMPARE(f.frame.mapWindow()->parentWidget()->windowIcon().pixmap(32).toImage(), image);
    }
};

QTEST_MAIN(tst_french)
#include "tst_french.moc"
