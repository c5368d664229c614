// Text that comes from files, file names and settings is shown as it is written: the real
// message box, the about box, the help window's title and the frame's title, offscreen.
#include "FrameFixture.h"
#include "TestFiles.h"
#include "ui/HelpDisplay.h"
#include "ui/HelpWindow.h"
#include "ui/QtToolkit.h"
#include "ui/frmAbout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Texts that would change what is shown if read as markup or as a window-title placeholder.
void trickyTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold") << QStringLiteral("<b>Budget</b>");
    QTest::newRow("local image") << QStringLiteral("<img src=\"/etc/ramifex.png\">x");
    QTest::newRow("entity") << QStringLiteral("A &amp; B &lt;");
    // Qt takes a single [*] in a widget's title as the place of the modified mark and removes it
    // while the window is unmodified, so untreated this name would show as carte.rfx.
    QTest::newRow("unsaved mark") << QStringLiteral("carte[*].rfx");
}

}

// Titles are read from the native window handle because QWidget::windowTitle() gives back the
// string as it was set, [*] included, while the handle holds what Qt made of it.
class tst_plainText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the _data slot first, then runs the test once for each row, so the four tests
    // that share trickyTexts() face the same four strings.
    void messageBox_data() { trickyTexts(); }
    void messageBox()
    {
        QFETCH(QString, text);
        QWidget owner;
        owner.show();
        QtToolkit toolkit(&owner);
        QString seen, title;
        // Starts as a value the test does not accept, so the comparison below fails if the timer
        // never reached the box.
        Qt::TextFormat format = Qt::AutoText;
        // Queued before the call that blocks: the timer fires inside the box's own event loop, the
        // only moment the open box can be inspected.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            format = box->textFormat();
            // The label the user reads shows the characters as they are.
            for (QLabel *l : box->findChildren<QLabel *>())
                if (l->objectName() == QLatin1String("qt_msgbox_label")) {
                    seen = l->text();
                    QCOMPARE(l->textFormat(), Qt::PlainText);
                }
            title = box->windowHandle() ? box->windowHandle()->title() : QString();
            // Ends the modal loop; without it messageBox() would not return.
            box->accept();
        });
        toolkit.messageBox(text, text, MsgIcon::Error);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(seen, text);
        QCOMPARE(title, text);
    }

    // A question whose buttons say what they do: each answers as Yes, No or Cancel, in the
    // order given, and Escape keeps the choice for later.
    void choiceBoxButtons_data()
    {
        QTest::addColumn<QString>("button"); // empty: Escape
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("recover") << "&Récupérer" << MsgAnswer::Yes;
        QTest::newRow("delete") << "&Supprimer la copie" << MsgAnswer::No;
        QTest::newRow("later") << "&Plus tard" << MsgAnswer::Cancel;
        QTest::newRow("Escape") << "" << MsgAnswer::Cancel;
    }
    void choiceBoxButtons()
    {
        QFETCH(QString, button);
        QFETCH(MsgAnswer, answer);
        QWidget owner;
        owner.show();
        QtToolkit toolkit(&owner);
        QStringList vus;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *b : box->buttons()) {
                // Texts are compared with their & mnemonic, exactly as they are passed to
                // choiceBox().
                vus << b->text();
                if (b->text() == button)
                    chosen = b;
            }
            // The Escape row has no button to look for. If a row's label is not found, reject()
            // still closes the box, so the test fails on a comparison instead of hanging.
            if (button.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else if (chosen)
                chosen->click();
            else
                box->reject();
        });
        QCOMPARE(toolkit.choiceBox(QStringLiteral("Récupérer ?"), QStringLiteral("Récupération"),
                     MsgIcon::Warning,
                     { QStringLiteral("&Récupérer"), QStringLiteral("&Supprimer la copie"),
                         QStringLiteral("&Plus tard") }),
            answer);
        // Sorted because buttons() need not list them in the order given; the exact list also
        // proves that no extra button was added.
        vus.sort();
        QCOMPARE(vus, QStringList({ "&Plus tard", "&Récupérer", "&Supprimer la copie" }));
    }

    void aboutBox_data() { trickyTexts(); }
    void aboutBox()
    {
        QFETCH(QString, text);
        ScriptedToolkit toolkit;
        frmAbout about(toolkit, text);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (QLabel *l : about.findChildren<QLabel *>())
            if (!l->text().isEmpty())
                QCOMPARE(l->textFormat(), Qt::PlainText);
        // The format alone would miss a text escaped by mistake: a plain label would then show
        // &lt;b&gt; for <b>, and this comparison fails.
        QVERIFY(about.lblDescription->text().endsWith(text));
    }

    void helpTitle_data() { trickyTexts(); }
    void helpTitle()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        // Escaped so that the page's title, once parsed, is the row's text again: "A &amp; B &lt;"
        // is written as "A &amp;amp; B &amp;lt;".
        QString escaped = text.toHtmlEscaped();
        writeBytes(dir.filePath(QStringLiteral("index.html")),
            "<html><head><title>" + escaped.toUtf8() + "</title></head><body>x</body></html>");
        QWidget owner;
        owner.show();
        ScriptedToolkit toolkit;
        HelpWindow *w
            = HelpDisplay::show(&owner, &toolkit, HelpCommand::Contents, 0, { dir.path() });
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowHandle()->title(), QStringLiteral("Aide de Ramifex - ") + text);
    }

    void frameTitle_data() { trickyTexts(); }
    void frameTitle()
    {
        QFETCH(QString, text);
        FrameFixture f;
        // The name is set directly, with no file opened or created, so the title has to be
        // refreshed by hand with MajTitre().
        f.doc.NomFichier = f.path(text);
        f.frame.MajTitre();
        QCOMPARE(f.frame.windowHandle()->title(),
            QStringLiteral("Ramifex v0.5.2 [%1] ").arg(f.path(text)));
    }
};

QTEST_MAIN(tst_plainText)
#include "tst_plainText.moc"
