// Several maps at once, through the real frame: each tab with its own history, view, unsaved
// mark and recovery copy; closing a tab and quitting ask for each unsaved map; a file open
// already goes to its tab; a branch copied from one map pasted in another; dropped files; the
// command line's maps; and a real editor killed with two unsaved maps, both offered back.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "model/Folding.h"
#include "ui/MapTab.h"
#include "ui/OpenAtStartup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <cstdio>

namespace {

const QByteArray MapA("RFX v1.1\r\n 3 \r\nR,\r\n    A,http://a.example\r\n        A1,,250,-250\r\n"
                      "    B,\r\n");
const QByteArray MapB("RFX v1.1\r\n 1 \r\nS,\r\n    T,\r\n");

QStringList captions(const Document &doc)
{
    QStringList out;
    for (const Noeud &n : doc.Noeuds)
        out << n.Legende;
    return out;
}

// A key given to the current map window, as a person types it.
void pressKey(FrameFixture &f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
{
    f.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.frame));
    f.mapWindow().setFocus();
    QTest::keyClick(&f.mapWindow(), key, mods);
}

// Insert under node `under` of the current map, the caption typed in the real dialog.
void insererFils(FrameFixture &f, qint32 under, const QString &legende)
{
    f.frame.document().NoeudCourant = under;
    f.toolkit.answerModal([&](QDialog &d) {
        QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")), legende);
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    pressKey(f, Qt::Key_Insert, Qt::NoModifier);
}

QStringList tabTexts(FrameFixture &f)
{
    QStringList out;
    if (QTabBar *bar = f.frame.tabBar())
        for (int i = 0; i < bar->count(); ++i)
            out << bar->tabText(i);
    return out;
}

void deleteClosed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList copies(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.rfx") }, QDir::Files);
}

}

class tst_tabs : public QObject {
    Q_OBJECT

private slots:
    // Two maps in two tabs: each its own history, unsaved mark and view; Ctrl+Tab and
    // Ctrl+PgDown go round, and the frame's title and undo item follow the current tab.
    void twoMapsEachTheirOwn()
    {
        FrameFixture f;
        QVERIFY(!f.frame.tabBar());
        pressKey(f, Qt::Key_T);
        QCOMPARE(f.frame.tabCount(), 2);
        QCOMPARE(f.frame.currentTabIndex(), 1);
        QVERIFY(f.frame.tabBar());
        QVERIFY(f.frame.tabBar()->isVisible());
        QCOMPARE(f.frame.mapArea()->viewMode(), QMdiArea::TabbedView);

        insererFils(f, 0, QStringLiteral("Deux"));
        QCOMPARE(captions(f.frame.document()), QStringList({ "SANS TITRE", "Deux" }));
        QVERIFY(f.frame.windowTitle().endsWith(QLatin1Char('*')));
        QCOMPARE(tabTexts(f), QStringList({ "SANS TITRE", "SANS TITRE *" }));
        // The first map is the application's document, untouched.
        QCOMPARE(f.doc.Noeuds.size(), 1);
        QVERIFY(!f.doc.Modifie);

        QSignalSpy changes(&f.frame, &frmMDI::currentTabChanged);
        QSignalSpy maps(&f.frame, &frmMDI::currentMapChanged);
        pressKey(f, Qt::Key_Tab);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(f.frame.currentTabIndex(), 0);
        QVERIFY(!f.frame.windowTitle().endsWith(QLatin1Char('*')));
        QVERIFY(!f.frame.undoAction->isEnabled());
        insererFils(f, 0, QStringLiteral("Un"));
        insererFils(f, 1, QStringLiteral("Un bis"));
        QVERIFY(maps.size() >= 2);
        // A change in a tab behind is not the current map's.
        maps.clear();
        for (int i : { 1, 0 }) {
            Editor::ChangeScope reach(f.frame.tab(i).editor());
            f.frame.tab(i).editor().requestRedraw();
        }
        QCOMPARE(maps.size(), 1);
        f.mapWindow().zoomIn();
        QVERIFY(!f.mapWindow().view().isIdentity());
        f.doc.NoeudCourant = 1;
        pressKey(f, Qt::Key_Space, Qt::NoModifier);
        QVERIFY(Folding::anyFolded(f.doc.Noeuds));
        QCOMPARE(tabTexts(f), QStringList({ "SANS TITRE *", "SANS TITRE *" }));

        // Ctrl+Z here takes back this map's last step only.
        pressKey(f, Qt::Key_Z);
        QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE", "Un" }));
        QCOMPARE(captions(f.frame.tab(1).document()), QStringList({ "SANS TITRE", "Deux" }));

        pressKey(f, Qt::Key_PageDown);
        QCOMPARE(f.frame.currentTabIndex(), 1);
        QVERIFY(f.mapWindow().view().isIdentity());
        QVERIFY(!Folding::anyFolded(f.frame.document().Noeuds));
        QVERIFY(f.frame.undoAction->isEnabled());
        pressKey(f, Qt::Key_Z);
        QCOMPARE(captions(f.frame.document()), QStringList({ "SANS TITRE" }));
        QVERIFY(!f.frame.document().Modifie);
        QCOMPARE(tabTexts(f), QStringList({ "SANS TITRE *", "SANS TITRE" }));
        QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE", "Un" }));
        QVERIFY(!f.frame.undoAction->isEnabled());

        pressKey(f, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.frame.currentTabIndex(), 0);
        QVERIFY(!f.mapWindow().view().isIdentity());
        QVERIFY(Folding::anyFolded(f.doc.Noeuds));
        pressKey(f, Qt::Key_PageUp);
        QCOMPARE(f.frame.currentTabIndex(), 1);
    }

    // A map out of sight for a minute lets its drawing caches go, keeping its map, history
    // and image: back in sight it shows at once as it was, and its next drawing makes the
    // caches again. The map in sight never lets go.
    void idleTabLetsItsCachesGo()
    {
        FrameFixture f;
        f.doc.Noeuds = balancedMap(300);
        f.mapWindow().Redessiner();
        frmMap *first = &f.mapWindow();
        first->releaseCaches();
        QVERIFY(!first->cachesReleased());

        pressKey(f, Qt::Key_T);
        pressKey(f, Qt::Key_Tab);
        QCOMPARE(&f.mapWindow(), first);
        const QImage before = first->image().copy();
        const QSizeF area = f.frame.editor().drawingAreaSize();
        pressKey(f, Qt::Key_Tab);
        QVERIFY(first->idleTimer()->isActive());
        QCOMPARE(first->idleTimer()->interval(), 60 * 1000);
        QVERIFY(!f.mapWindow().idleTimer()->isActive());
        QVERIFY(first->surface().cacheBytes() > 0);
        // What the timer does once the minute is up; the map in sight keeps everything.
        f.mapWindow().releaseCaches();
        QVERIFY(!f.mapWindow().cachesReleased());
        QVERIFY(f.mapWindow().surface().cacheBytes() > 0);
        first->releaseCaches();
        QVERIFY(first->cachesReleased());
        QCOMPARE(first->surface().cacheBytes(), std::size_t(0));
        QCOMPARE(f.doc.Noeuds.size(), 300);
        QCOMPARE(f.frame.tab(0).editor().drawingAreaSize(), area);

        const int drawings = first->drawCount();
        pressKey(f, Qt::Key_Tab);
        QCOMPARE(&f.mapWindow(), first);
        QVERIFY(!first->idleTimer()->isActive());
        QCOMPARE(first->drawCount(), drawings);
        QCOMPARE(first->image(), before);
        QCOMPARE(f.frame.editor().drawingAreaSize(), area);
        insererFils(f, 0, QStringLiteral("Encore"));
        QVERIFY(first->drawCount() > drawings);
        QVERIFY(!first->cachesReleased());
        QVERIFY(first->surface().cacheBytes() > 0);
    }

    // Every key of the frame runs one command: a key shared by two actions (the map window's
    // own menu held Ctrl+W) runs none. With one map and with several.
    void eachKeyOneCommand()
    {
        FrameFixture f;
        for (int maps = 1; maps <= 2; ++maps) {
            if (maps == 2)
                pressKey(f, Qt::Key_T);
            // The frame's keys work wherever the focus is; the keys of a map window's own menu
            // repeat from one window to the next, but none may be one of the frame's.
            QHash<QString, QString> views;
            QStringList windows;
            for (QAction *a : f.frame.findChildren<QAction *>()) {
                bool inWindow = false;
                for (QObject *o = a->parent(); o; o = o->parent())
                    inWindow = inWindow || qobject_cast<QMdiSubWindow *>(o);
                for (const QKeySequence &k : a->shortcuts()) {
                    const QString pressKey = k.toString();
                    if (inWindow) {
                        windows << pressKey;
                        continue;
                    }
                    QVERIFY2(!views.contains(pressKey),
                        qPrintable(pressKey + QStringLiteral(": ") + views.value(pressKey)
                            + QStringLiteral(" / ") + a->text()));
                    views.insert(pressKey, a->text());
                }
            }
            for (const QString &pressKey : windows)
                QVERIFY2(!views.contains(pressKey),
                    qPrintable(pressKey + QStringLiteral(": ") + views.value(pressKey)));
            for (const char *k : { "Ctrl+N", "Ctrl+T", "Ctrl+W", "Ctrl+Shift+O", "Ctrl+Tab" })
                QVERIFY2(views.contains(QString::fromLatin1(k)), k);
        }
    }

    // Ctrl+W asks the save question for an unsaved map: Cancel keeps it, No closes it; the
    // last tab closed leaves a new map, and one map shows again without a tab bar.
    void closeTab_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("Cancel keeps the map") << MsgAnswer::Cancel;
        QTest::newRow("No closes it") << MsgAnswer::No;
    }
    void closeTab()
    {
        QFETCH(MsgAnswer, answer);
        FrameFixture f;
        const QSize only = f.mapWindow().size();
        pressKey(f, Qt::Key_T);
        insererFils(f, 0, QStringLiteral("Perdu"));
        f.toolkit.answerMessage(answer);
        pressKey(f, Qt::Key_W);
        deleteClosed();
        QVERIFY(f.toolkit.allAnswered());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].text, QStringLiteral("Voulez-vous enregistrer le fichier actuel ? "));
        if (answer == MsgAnswer::Cancel) {
            QCOMPARE(f.frame.tabCount(), 2);
            QCOMPARE(captions(f.frame.document()), QStringList({ "SANS TITRE", "Perdu" }));
            QVERIFY(f.frame.document().Modifie);
            return;
        }
        QCOMPARE(f.frame.tabCount(), 1);
        QCOMPARE(&f.frame.document(), &f.doc);
        QVERIFY(!f.frame.tabBar());
        QCOMPARE(f.frame.mapArea()->viewMode(), QMdiArea::SubWindowView);
        QCOMPARE(f.frame.mapArea()->subWindowList().size(), 1);
        QVERIFY(f.frame.mapArea()->subWindowList().constFirst()->isMaximized());
        QCOMPARE(f.mapWindow().size(), only);

        // The last one: asked too, and a new map takes its place.
        insererFils(f, 0, QStringLiteral("Aussi"));
        f.toolkit.answerMessage(MsgAnswer::No);
        pressKey(f, Qt::Key_W);
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.frame.tabCount(), 1);
        QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE" }));
        QVERIFY(!f.doc.Modifie);
        QVERIFY(!f.frame.undoAction->isEnabled());
        QVERIFY(f.frame.mapWindow());
    }

    // A middle click on a tab closes it, with the same question.
    void middleClickClosesTab()
    {
        FrameFixture f;
        pressKey(f, Qt::Key_T);
        pressKey(f, Qt::Key_T);
        QCOMPARE(f.frame.tabCount(), 3);
        f.frame.setCurrentTab(0);
        insererFils(f, 0, QStringLiteral("Garde"));
        QTabBar *bar = f.frame.tabBar();
        QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(1).center());
        QTRY_COMPARE(f.frame.tabCount(), 2);
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
        QCOMPARE(f.frame.currentTabIndex(), 0);
        // The unsaved map asks; Cancel keeps it.
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(0).center());
        QTRY_VERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.frame.tabCount(), 2);
        QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE", "Garde" }));
    }

    // Quitting asks for each unsaved map in turn, its tab in sight; Cancel keeps the program
    // and every map.
    void quitAsksForEachMap_data()
    {
        QTest::addColumn<QVector<MsgAnswer>>("answers");
        QTest::addColumn<bool>("closed");
        QTest::newRow("No, No") << QVector<MsgAnswer> { MsgAnswer::No, MsgAnswer::No } << true;
        QTest::newRow("No, Cancel")
            << QVector<MsgAnswer> { MsgAnswer::No, MsgAnswer::Cancel } << false;
        QTest::newRow("Cancel") << QVector<MsgAnswer> { MsgAnswer::Cancel } << false;
    }
    void quitAsksForEachMap()
    {
        QFETCH(QVector<MsgAnswer>, answers);
        QFETCH(bool, closed);
        FrameFixture f;
        insererFils(f, 0, QStringLiteral("Un"));
        pressKey(f, Qt::Key_T);
        pressKey(f, Qt::Key_T);
        insererFils(f, 0, QStringLiteral("Trois"));
        for (MsgAnswer r : answers)
            f.toolkit.answerMessage(r);
        pressKey(f, Qt::Key_X);
        deleteClosed();
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("message")).size(), answers.size());
        QCOMPARE(f.frame.isVisible(), !closed);
        if (!closed) {
            QCOMPARE(f.frame.tabCount(), 3);
            QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE", "Un" }));
            QCOMPARE(captions(f.frame.tab(2).document()), QStringList({ "SANS TITRE", "Trois" }));
            QVERIFY(f.frame.tab(2).document().Modifie);
            // The question was about the map in sight.
            QCOMPARE(f.frame.currentTabIndex(), answers.size() == 1 ? 0 : 2);
        }
    }

    // The close box asks the same questions.
    void closeBoxAsksForEachMap()
    {
        FrameFixture f;
        insererFils(f, 0, QStringLiteral("Un"));
        pressKey(f, Qt::Key_T);
        insererFils(f, 0, QStringLiteral("Deux"));
        f.toolkit.answerMessage(MsgAnswer::No);
        f.toolkit.answerMessage(MsgAnswer::No);
        QVERIFY(f.frame.close());
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("message")).size(), 2);
    }

    // A file open in a tab is not opened twice: "Ouvrir dans un nouvel onglet...", "Ouvrir..."
    // and a recent file go to its tab, which keeps its unsaved changes.
    void fileOpenAlreadyGoesToItsTab()
    {
        FrameFixture f;
        const QString a = f.path(QStringLiteral("a.rfx"));
        writeBytes(a, MapA);
        f.toolkit.answerFile(a);
        pressKey(f, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.frame.tabCount(), 2);
        QCOMPARE(f.frame.document().NomFichier, a);
        QCOMPARE(tabTexts(f), QStringList({ "SANS TITRE", "a.rfx" }));
        QCOMPARE(f.frame.tabBar()->tabToolTip(1), a);
        insererFils(f, 0, QStringLiteral("Nouveau"));

        f.frame.setCurrentTab(0);
        f.toolkit.answerFile(QDir(f.dir.path()).filePath(QStringLiteral("./a.rfx")));
        pressKey(f, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.frame.tabCount(), 2);
        QCOMPARE(f.frame.currentTabIndex(), 1);

        f.frame.setCurrentTab(0);
        f.toolkit.answerFile(a);
        pressKey(f, Qt::Key_O);
        QCOMPARE(f.frame.currentTabIndex(), 1);
        QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE" }));

        f.frame.setCurrentTab(0);
        f.frame.mnuFichierLast[1]->trigger();
        QCOMPARE(f.frame.currentTabIndex(), 1);
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("message")).size(), 0);
        QCOMPARE(f.frame.document().Noeuds.size(), 5);
        QVERIFY(f.frame.document().Modifie);
        QCOMPARE(f.doc.Noeuds.size(), 1);
    }

    // A branch copied in one map and pasted in the other keeps everything it carries; both
    // maps saved are exactly what they should be.
    void branchCopiedBetweenTabs()
    {
        FrameFixture f;
        const QString a = f.path(QStringLiteral("a.rfx"));
        const QString b = f.path(QStringLiteral("b.rfx"));
        writeBytes(a, MapA);
        writeBytes(b, MapB);
        for (const QString &name : { a, b }) {
            f.toolkit.answerFile(name);
            pressKey(f, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QCOMPARE(f.frame.tabCount(), 3);
        f.frame.setCurrentTab(f.frame.tabOf(a));
        // The source as this window writes it: its forced position against its drawing area.
        pressKey(f, Qt::Key_S);
        const QByteArray sourceA = fileBytes(a);
        const QList<QByteArray> lines = sourceA.split('\n');
        QCOMPARE(lines.size(), 7);
        QVERIFY(lines[4].startsWith("        A1,,"));
        f.frame.document().NoeudCourant = 1;
        pressKey(f, Qt::Key_C);
        pressKey(f, Qt::Key_Tab);
        QCOMPARE(f.frame.document().NomFichier, b);
        f.frame.document().NoeudCourant = 1;
        pressKey(f, Qt::Key_V);
        QCOMPARE(captions(f.frame.document()), QStringList({ "S", "T", "A", "A1" }));
        pressKey(f, Qt::Key_S);
        QCOMPARE(fileBytes(b),
            "RFX v1.1\r\n 3 \r\nS,\r\n    T,\r\n        A,http://a.example\r\n    " + lines[4]
                + '\n');
        pressKey(f, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.frame.document().NomFichier, a);
        QVERIFY(!f.frame.document().Modifie);
        pressKey(f, Qt::Key_S);
        QCOMPARE(fileBytes(a), sourceA);
    }

    // Files dropped from a file manager open in new tabs, after the drop.
    void droppedFilesOpenInNewTabs()
    {
        FrameFixture f;
        const QString a = f.path(QStringLiteral("a.rfx"));
        const QString b = f.path(QStringLiteral("b.rfx"));
        writeBytes(a, MapA);
        writeBytes(b, MapB);
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(a), QUrl::fromLocalFile(b) });
        const QPoint ou = f.frame.rect().center();
        QDragEnterEvent input(ou, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.frame, &input);
        QVERIFY(input.isAccepted());
        QDropEvent depot(QPointF(ou), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.frame, &depot);
        QVERIFY(depot.isAccepted());
        QTRY_COMPARE(f.frame.tabCount(), 3);
        QCOMPARE(f.frame.tab(1).document().NomFichier, a);
        QCOMPARE(f.frame.tab(2).document().NomFichier, b);
        QCOMPARE(captions(f.frame.tab(2).document()), QStringList({ "S", "T" }));
        QCOMPARE(f.frame.currentTabIndex(), 2);
        QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE" }));
    }

    // The command line's maps, each in its tab: the first in the new map's, one given twice
    // opened once, a missing one said and left without a tab.
    void commandLineMaps()
    {
        FrameFixture f;
        const QString a = f.path(QStringLiteral("a.rfx"));
        const QString b = f.path(QStringLiteral("b.rfx"));
        writeBytes(a, MapA);
        writeBytes(b, MapB);
        const QString c = f.path(QStringLiteral("c.mm"));
        writeBytes(
            c, "<map version=\"1.0.1\"><node TEXT=\"Racine\"><node TEXT=\"Fils\"/></node></map>\n");
        openAtStartup(f.frame, { a, f.path(QStringLiteral("absent.rfx")), b, a, c });
        QCOMPARE(f.frame.tabCount(), 3);
        QCOMPARE(f.doc.NomFichier, a);
        QCOMPARE(f.frame.tab(1).document().NomFichier, b);
        QCOMPARE(f.frame.tab(2).document().NomFichier, c);
        QCOMPARE(captions(f.frame.tab(2).document()), QStringList({ "Racine", "Fils" }));
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 1);
        QVERIFY(q[0].text.contains(QStringLiteral("absent.rfx")));
        QCOMPARE(f.frame.currentTabIndex(), 2);
    }

    // Each map keeps its own recovery copy; the editor, in a process of its own, is killed
    // with two unsaved maps, and the next start offers both, each back in a tab of its own.
    void killedWithTwoMapsBothRecovered()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("recovery");
        const QString file = dir.filePath("a.rfx");
        writeBytes(file, MapA);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--editeur"), folder, file });
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("pret"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(copies(folder).size(), 2);

        FrameFixture f;
        f.frame.autosave().setFolder(folder);
        f.toolkit.answerMessage(MsgAnswer::Yes);
        f.toolkit.answerMessage(MsgAnswer::Yes);
        QCOMPARE(f.frame.offerRecovery(), 2);
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.frame.tabCount(), 2);
        QStringList maps;
        for (int i = 0; i < 2; ++i) {
            const Document &d = f.frame.tab(i).document();
            QVERIFY(d.Modifie);
            maps << d.NomFichier + QLatin1Char(':') + captions(d).join(u'/');
        }
        maps.sort();
        QCOMPARE(maps,
            QStringList(
                { file + QStringLiteral(":R/A/A1/B/Un"), QStringLiteral(":SANS TITRE/Deux") }));
        // Each tab keeps its copy, and saving one removes only its own.
        QCOMPARE(copies(folder).size(), 2);
        const int ia = f.frame.tabOf(file);
        QVERIFY(ia >= 0);
        f.frame.setCurrentTab(ia);
        pressKey(f, Qt::Key_S);
        QCOMPARE(copies(folder).size(), 1);
        QVERIFY(fileBytes(file).contains("Un"));
    }
};

// The editor side of killedWithTwoMapsBothRecovered: the real frame in its own process, two
// maps edited, waiting to be killed once both copies are on disk.
static int editor(const QString &folder, const QString &file)
{
    FrameFixture f;
    f.frame.autosave().setFolder(folder);
    f.frame.autosave().setInterval(1);
    openAtStartup(f.frame, { file });
    insererFils(f, 0, QStringLiteral("Un"));
    pressKey(f, Qt::Key_T);
    insererFils(f, 0, QStringLiteral("Deux"));
    if (f.frame.tabCount() != 2 || !f.frame.tab(0).document().Modifie
        || !f.frame.tab(1).document().Modifie)
        return 3;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (int i = 0; i < 2; ++i)
            f.frame.tab(i).autosave().waitForWrite();
        if (copies(folder).size() == 2 && !f.frame.tab(0).autosave().copyPath().isEmpty()
            && !f.frame.tab(1).autosave().copyPath().isEmpty()) {
            watch.stop();
            std::fputs("pret\n", stdout);
            std::fflush(stdout);
        }
    });
    watch.start(50);
    return QApplication::exec();
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--editeur")
        return editor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    tst_tabs t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tabs.moc"
