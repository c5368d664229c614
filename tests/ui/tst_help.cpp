// Help commands on the real frame (contents, contextual-help mode through the real toolbar and
// menu, product page), the help window on real page folders, and the help pages themselves.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "ui/HelpDisplay.h"
#include "ui/HelpWindow.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>
#include <QTextBrowser>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A frame with a map of a few nodes, changed, so that any command that ran would show.
void prepare(FrameFixture &f)
{
    f.doc.Noeuds = outlineMap(QStringLiteral("Projet\n  Budget\n  Planning"));
    f.doc.NoeudCourant = 1;
    f.doc.Modifie = true;
}

// The loaded pointer when the pictures lie beside the executable, else its stand-in.
bool helpPointerShown(const frmMDI &frame)
{
    const Qt::CursorShape shape = frame.cursor().shape();
    return shape == Qt::WhatsThisCursor || shape == Qt::BitmapCursor;
}

// A file of the source tree, found from the test data folder.
QString sourceFile(const QString &relative)
{
    return QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../") + relative);
}

}

class tst_help : public QObject {
    Q_OBJECT

private slots:
    void contents()
    {
        FrameFixture f;
        f.frame.mnuAideIndex->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "help" }));
        QCOMPARE(f.toolkit.requests[0].text, QStringLiteral("3"));
        // F1 from the map window, where the focus is while editing.
        f.toolkit.clear();
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        QTest::keyClick(&f.mapWindow(), Qt::Key_F1);
        QCOMPARE(f.toolkit.kinds(), QStringList({ "help" }));
        QCOMPARE(f.toolkit.requests[0].text, QStringLiteral("3"));
    }

    void contextualButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("context");
        QTest::newRow("nouveau") << 1 << 100;
        QTest::newRow("ouvrir") << 2 << 101;
        QTest::newRow("enregistrer") << 3 << 102;
        QTest::newRow("imprimer") << 4 << 103;
        QTest::newRow("inserer") << 6 << 105;
        QTest::newRow("supprimer") << 7 << 106;
    }
    void contextualButtons()
    {
        QFETCH(int, button);
        QFETCH(int, context);
        FrameFixture f;
        prepare(f);
        const NoeudList before = f.doc.Noeuds;
        f.frame.toolbarButton(9)->trigger();
        QVERIFY(f.frame.contextHelpOn());
        // The tests run without the icon beside them: the standard help pointer stands in.
        QVERIFY(helpPointerShown(f.frame));

        // Twice: showing a topic does not end the mode.
        for (int times = 0; times < 2; ++times) {
            f.toolkit.clear();
            f.frame.toolbarButton(button)->trigger();
            // Only the topic: no prompt, dialog or edit of the button's own command.
            QCOMPARE(f.toolkit.kinds(), QStringList({ "help" }));
            QCOMPARE(f.toolkit.requests[0].text, QStringLiteral("1"));
            QCOMPARE(f.toolkit.requests[0].extra, QString::number(context));
            QVERIFY(f.frame.contextHelpOn());
            QVERIFY(helpPointerShown(f.frame));
        }
        QCOMPARE(f.doc.Noeuds.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(f.doc.Noeuds[i].Legende, before[i].Legende);
        QCOMPARE(f.doc.NoeudCourant, 1);
        QVERIFY(f.doc.Modifie);
    }

    void toggles_data()
    {
        QTest::addColumn<bool>("menuOn");
        QTest::addColumn<bool>("menuOff");
        QTest::newRow("button, button") << false << false;
        QTest::newRow("menu, button") << true << false;
        QTest::newRow("button, menu") << false << true;
        QTest::newRow("menu, menu") << true << true;
    }
    void toggles()
    {
        QFETCH(bool, menuOn);
        QFETCH(bool, menuOff);
        FrameFixture f;
        prepare(f);
        QVERIFY(!f.frame.contextHelpOn());
        QCOMPARE(f.frame.cursor().shape(), Qt::ArrowCursor);
        (menuOn ? f.frame.mnuAideContextuelle : f.frame.toolbarButton(9))->trigger();
        QVERIFY(f.frame.contextHelpOn());
        QVERIFY(helpPointerShown(f.frame));
        (menuOff ? f.frame.mnuAideContextuelle : f.frame.toolbarButton(9))->trigger();
        QVERIFY(!f.frame.contextHelpOn());
        QCOMPARE(f.frame.cursor().shape(), Qt::ArrowCursor);
        // Switching shows no topic; with the mode off the buttons run again (Delete: the
        // selected node goes).
        QVERIFY(f.toolkit.requests.isEmpty());
        f.frame.toolbarButton(7)->trigger();
        QCOMPARE(f.doc.Noeuds.size(), 2);
    }

    void helpPointer()
    {
        const QCursor pointer
            = HelpDisplay::helpCursor(sourceFile(QStringLiteral("img/aidecontextuelle.ico")));
        QCOMPARE(pointer.shape(), Qt::BitmapCursor);
        QCOMPARE(pointer.pixmap().size(), QSize(32, 32));
        QCOMPARE(pointer.hotSpot(), QPoint(0, 0));
        // The tip of the arrow is drawn and the far corner is transparent.
        const QImage image = pointer.pixmap().toImage();
        QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
        QCOMPARE(qAlpha(image.pixel(31, 31)), 0);

        QTemporaryDir dir;
        const QString fakeIcon = dir.filePath(QStringLiteral("aidecontextuelle.ico"));
        writeFile(fakeIcon, "pas une icône");
        QCOMPARE(HelpDisplay::helpCursor(fakeIcon).shape(), Qt::WhatsThisCursor);
        QCOMPARE(HelpDisplay::helpCursor(dir.filePath(QStringLiteral("absent.ico"))).shape(),
            Qt::WhatsThisCursor);
    }

    void productPage_data()
    {
        QTest::addColumn<QString>("site"); // empty: no setting
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("url"); // empty: nothing handed to the desktop
        QTest::addColumn<bool>("message");
        const QString page = QStringLiteral("redirect.html?ramifexv04fr");
        QTest::newRow("default") << QString() << true << "https://ramifex.example.org/" + page
                                 << false;
        QTest::newRow("setting") << "https://cartes.example.net/ramifex" << true
                                 << "https://cartes.example.net/ramifex/" + page << false;
        QTest::newRow("handler fails")
            << QString() << false << "https://ramifex.example.org/" + page << true;
        QTest::newRow("not a web address") << "file:///usr/bin/" << true << QString() << true;
        QTest::newRow("site with a query and a fragment")
            << "https://cartes.example.net/outils?langue=fr#haut" << true
            << "https://cartes.example.net/outils/redirect.html?ramifexv04fr&langue=fr#haut"
            << false;
    }
    void productPage()
    {
        QFETCH(QString, site);
        QFETCH(bool, opens);
        QFETCH(QString, url);
        QFETCH(bool, message);
        FrameFixture f;
        if (!site.isEmpty())
            f.settings.setValue(QStringLiteral("Options/SiteProduit"), site);
        f.toolkit.openUrlResult = opens;
        f.frame.mnuAideNetProduit->trigger();
        QStringList expected;
        if (!url.isEmpty())
            expected << QStringLiteral("url");
        if (message)
            expected << QStringLiteral("message");
        QCOMPARE(f.toolkit.kinds(), expected);
        if (!url.isEmpty())
            QCOMPARE(f.toolkit.requestsOf(QStringLiteral("url"))[0].text, url);
        if (message)
            QVERIFY(f.toolkit.requestsOf(QStringLiteral("message"))[0].text.startsWith(
                QStringLiteral("La page du produit n'a pas pu être ouverte : ")));
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("program")).isEmpty());
    }

    // The help window on a folder of pages: the contents, a topic, one window reused.
    void helpWindow()
    {
        QTemporaryDir empty;
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("index.html")),
            "<html><head><title>Sommaire</title></head><body><p>Table des rubriques</p>"
            "<a href=\"100.html\">nouveau</a></body></html>");
        writeFile(dir.filePath(QStringLiteral("100.html")),
            "<html><head><meta charset=\"utf-8\"><title>Nouveau mindmap</title></head>"
            "<body><p>Créer une carte</p></body></html>");
        QWidget owner;
        ScriptedToolkit toolkit;
        // The first folder has no pages: the second one is used.
        const QStringList folders { empty.path(), dir.path() };

        HelpWindow *w = HelpDisplay::show(&owner, &toolkit, HelpCommand::Topic, 100, folders);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->currentPage(), QStringLiteral("100.html"));
        QVERIFY(w->browser()->toPlainText().contains(QStringLiteral("Créer une carte")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Aide de Ramifex - Nouveau mindmap"));

        HelpWindow *w2 = HelpDisplay::show(&owner, &toolkit, HelpCommand::Contents, 0, folders);
        QCOMPARE(w2, w);
        QCOMPARE(owner.findChildren<HelpWindow *>().size(), 1);
        QCOMPARE(w->currentPage(), QStringLiteral("index.html"));
        QVERIFY(w->browser()->toPlainText().contains(QStringLiteral("Table des rubriques")));
        QVERIFY(toolkit.requests.isEmpty());

        // A link between pages, followed from the keyboard, stays in the window; "Précédent"
        // goes back.
        w->activateWindow();
        w->browser()->setFocus();
        QTest::keyClick(w->browser(), Qt::Key_Tab);
        QTest::keyClick(w->browser(), Qt::Key_Return);
        QCOMPARE(w->currentPage(), QStringLiteral("100.html"));
        auto *previous = w->findChild<QPushButton *>(QStringLiteral("precedent"));
        QVERIFY(previous && previous->isEnabled());
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(w->currentPage(), QStringLiteral("index.html"));
    }

    // Escape puts the help window away from wherever the focus is inside it; the next one opens
    // where it was, at the size it had.
    void escapeClosesAndPlaceIsKept()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("index.html")),
            "<html><body><a href=\"100.html\">nouveau</a></body></html>");
        writeFile(dir.filePath(QStringLiteral("100.html")), "<html><body>Nouveau</body></html>");
        ScriptedToolkit toolkit;
        const QRect place(130, 90, 520, 410);
        {
            QWidget owner;
            HelpWindow *w
                = HelpDisplay::show(&owner, &toolkit, HelpCommand::Contents, 0, { dir.path() });
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->setGeometry(place);
            for (QWidget *focus : { static_cast<QWidget *>(w->browser()),
                     static_cast<QWidget *>(
                         w->findChild<QPushButton *>(QStringLiteral("sommaire"))) }) {
                QVERIFY(w->isVisible());
                focus->setFocus();
                QTest::keyClick(focus, Qt::Key_Escape);
                QVERIFY(!w->isVisible());
                QCOMPARE(
                    HelpDisplay::show(&owner, &toolkit, HelpCommand::Topic, 100, { dir.path() }),
                    w);
                QCOMPARE(w->geometry(), place);
            }
        }
        // A window made anew, for another owner, opens there too.
        QWidget other;
        HelpWindow *w
            = HelpDisplay::show(&other, &toolkit, HelpCommand::Contents, 0, { dir.path() });
        QVERIFY(w);
        QCOMPARE(w->geometry(), place);
        QVERIFY(toolkit.requests.isEmpty());
    }

    // Shown from a modal dialog (the properties dialog's help button), the help window still
    // takes clicks.
    void helpOverModalDialog()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("index.html")), "<html><body>Sommaire</body></html>");
        writeFile(dir.filePath(QStringLiteral("1.html")), "<html><body>Propriétés</body></html>");
        QWidget owner;
        owner.show();
        QDialog dialogue(&owner);
        dialogue.setWindowModality(Qt::ApplicationModal);
        dialogue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
        ScriptedToolkit toolkit;
        HelpWindow *w = HelpDisplay::show(&owner, &toolkit, HelpCommand::Topic, 1, { dir.path() });
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->currentPage(), QStringLiteral("1.html"));
        // Through the window system, where modality blocks windows.
        auto *summary = w->findChild<QPushButton *>(QStringLiteral("sommaire"));
        QTest::mouseClick(
            w->windowHandle(), Qt::LeftButton, {}, summary->mapTo(w, summary->rect().center()));
        QCOMPARE(w->currentPage(), QStringLiteral("index.html"));
        QVERIFY(dialogue.isVisible());
    }

    void missingHelp_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("start");
        QTest::newRow("no folder, contents")
            << false << 3 << 0 << "L'aide de Ramifex est introuvable";
        QTest::newRow("no folder, topic")
            << false << 1 << 100 << "L'aide de Ramifex est introuvable";
        QTest::newRow("no such topic")
            << true << 1 << 555 << "La rubrique d'aide n° 555 est introuvable";
    }
    void missingHelp()
    {
        QFETCH(bool, folder);
        QFETCH(int, command);
        QFETCH(int, context);
        QFETCH(QString, start);
        QTemporaryDir dir;
        if (folder)
            writeFile(
                dir.filePath(QStringLiteral("index.html")), "<html><body>Sommaire</body></html>");
        const QStringList folders = folder ? QStringList { dir.path() }
                                           : QStringList { dir.filePath(QStringLiteral("help")),
                                                 dir.filePath(QStringLiteral("share/help")) };
        QWidget owner;
        ScriptedToolkit toolkit;
        QVERIFY(!HelpDisplay::show(&owner, &toolkit, HelpCommand(command), context, folders));
        QCOMPARE(toolkit.kinds(), QStringList({ "message" }));
        QVERIFY2(toolkit.requests[0].text.startsWith(start), qPrintable(toolkit.requests[0].text));
        QCOMPARE(toolkit.requests[0].icon, MsgIcon::Warning);
        // The message names where the pages were looked for.
        for (const QString &d : folders)
            QVERIFY(toolkit.requests[0].text.contains(QDir::toNativeSeparators(d)));
        QVERIFY(owner.findChildren<HelpWindow *>().isEmpty());
    }

    // The pages shipped with the program: one per context number and the contents, each in
    // UTF-8 with a title, and every link between them leading to a page that exists.
    void shippedPages()
    {
        const QDir help(sourceFile(QStringLiteral("help")));
        QVERIFY2(help.exists(), qPrintable(help.path()));
        for (int context : { 1, 100, 101, 102, 103, 105, 106, 9999 })
            QVERIFY2(help.exists(HelpDisplay::pageName(HelpCommand::Topic, context)),
                qPrintable(QString::number(context)));
        QVERIFY(help.exists(HelpDisplay::pageName(HelpCommand::Contents, 0)));

        const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#]*)(#[^\"]*)?\""));
        const QStringList pages = help.entryList({ QStringLiteral("*.html") }, QDir::Files);
        QVERIFY(pages.size() >= 9);
        QWidget owner;
        HelpWindow window(&owner);
        for (const QString &page : pages) {
            QFile f(help.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(bytes);
            QVERIFY2(!utf8.hasError(), qPrintable(page));
            QVERIFY2(text.contains(QStringLiteral("charset=\"utf-8\"")), qPrintable(page));
            for (auto m = link.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                if (target.isEmpty() || target.contains(QLatin1Char(':')))
                    continue; // an anchor on the same page, or a web address
                QVERIFY2(help.exists(target), qPrintable(page + QStringLiteral(" -> ") + target));
            }
            window.showPage(help.path(), page);
            QVERIFY2(!window.browser()->documentTitle().isEmpty(), qPrintable(page));
            QVERIFY2(window.browser()->toPlainText().size() > 200, qPrintable(page));
        }
    }
};

QTEST_MAIN(tst_help)
#include "tst_help.moc"
