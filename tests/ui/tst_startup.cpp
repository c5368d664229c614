// The real frame at start-up, offscreen: caption, toolbar, map window, root selected;
// the Delete refusals seen through the toolkit.
#include "FrameFixture.h"
#include "VersionTexts.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

// Each test builds its own FrameFixture, so a selection or an edit made in one never reaches the
// next. Dialogs are read back from the fixture's toolkit.requests.
class tst_startup : public QObject {
    Q_OBJECT

private slots:
    void startUpState()
    {
        FrameFixture f;
        QCOMPARE(f.frame.windowTitle(), frameCaption());
        // QCOMPARE leaves the test when it fails, so constFirst() below never runs on an empty
        // list.
        QCOMPARE(f.frame.mapArea()->subWindowList().size(), 1);
        QMdiSubWindow *sub = f.frame.mapArea()->subWindowList().constFirst();
        QVERIFY(sub->isMaximized());
        QCOMPARE(f.mapWindow().windowTitle(), QStringLiteral("MindMap"));
        // Checked before Noeuds[0] is read, which needs at least one node.
        QCOMPARE(f.doc.Noeuds.size(), 1);
        QCOMPARE(f.doc.Noeuds[0].Legende, QStringLiteral("SANS TITRE"));
        QCOMPARE(f.doc.NoeudCourant, 0);
        QCOMPARE(f.mapWindow().NoeudGlisse, -1);
        QVERIFY(!f.doc.Modifie);
        // The persistent image fills the window, in the map's background colour at a corner.
        QCOMPARE(f.mapWindow().image().size(), f.mapWindow().size());
        // The colour is spelled out in numbers, so a change of map background has to be made here
        // too.
        QCOMPARE(f.mapWindow().image().pixelColor(0, 0), QColor(255, 255, 224));
        // Start-up must ask the user nothing: a single recorded request fails the test.
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // The menus are described in tst_commands' one table.
    void toolbar()
    {
        FrameFixture f;
        // QToolBar::actions() lists separators too, so 9 is more than the number of clickable
        // buttons.
        QCOMPARE(f.frame.Toolbar1->actions().size(), 9);
        QCOMPARE(f.frame.toolbarButton(1)->toolTip(), QStringLiteral("Nouveau mindmap"));
        QVERIFY(f.frame.toolbarButton(5)->isSeparator());
        QVERIFY(f.frame.toolbarButton(8)->isSeparator());
    }

    // Index 0 is the root and -1 means no selection; each has its own refusal text.
    void deleteRefusals_data()
    {
        QTest::addColumn<qint32>("selection");
        QTest::addColumn<QString>("text");
        QTest::newRow("root") << 0 << QStringLiteral("impossible de supprimer le premier noeud !");
        QTest::newRow("nothing") << -1
                                 << QStringLiteral(
                                        "Tentative de suppression d'un noeud inexistant");
    }
    void deleteRefusals()
    {
        QFETCH(qint32, selection);
        QFETCH(QString, text);
        FrameFixture f;
        // Written straight into the document, so the command meets -1 just as it meets 0.
        f.doc.NoeudCourant = selection;
        f.frame.mnuNoeudSupprimer->trigger();
        // Exactly one message per refusal; this also guards first() below against an empty list.
        QCOMPARE(f.toolkit.requests.size(), 1);
        const ToolkitRequest &r = f.toolkit.requests.first();
        QCOMPARE(r.kind, QStringLiteral("message"));
        QCOMPARE(r.text, text);
        QCOMPARE(r.title, QStringLiteral("Erreur..."));
        QCOMPARE(r.icon, MsgIcon::Warning);
        QCOMPARE(r.buttons, MsgButtons::Ok);
        // In both rows the lone root must survive.
        QCOMPARE(f.doc.Noeuds.size(), 1);
        // The refused deletion still counts as an edit.
        QCOMPARE(f.frame.windowTitle(), frameCaption(QStringLiteral("*")));
    }
};

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
