// Moving the selection along the tree with Ctrl and the arrows, through the real window and the
// "&Edition › Aller à" items, on a map with forced and folded nodes.
#include "FrameFixture.h"
#include "MapBuilder.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// R with A (pinned far right, three children), B (folded, one child) and C (a leaf).
struct Tree : FrameFixture {
    Tree()
    {
        // Keys reach the map window only while its frame is active. If activation times out, this
        // only warns and the test goes on, so a later failure on a key may start here.
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame))
            qWarning("the frame is not active");
        // The outline is numbered from top to bottom: R is 0, A 1, a1 to a3 are 2 to 4, B 5, b1 6
        // and C 7. The fixed indices below rely on that order, so a line added above B shifts
        // them.
        doc.Noeuds
            = ::outlineMap(QStringLiteral("R\n  A\n    a1\n    a2\n    a3\n  B\n    b1\n  C"));
        doc.Noeuds[1].PosForcee = true;
        doc.Noeuds[1].X = 300;
        doc.Noeuds[1].Y = 0;
        doc.Noeuds[5].folded = true;
        // Redrawn once the pin and the fold are set, so that the window has taken in both before
        // the first key.
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    // Finds a node by its exact caption, case included, so "A" and "a1" stay distinct. The first
    // match wins, so captions must be unique. An unknown caption gives -1, the same value as no
    // selection.
    qint32 index(const QString &legende) const
    {
        for (qint32 i = 0; i < doc.Noeuds.size(); ++i)
            if (doc.Noeuds[i].Legende == legende)
                return i;
        return -1;
    }
    // X and Y are offsets from the middle of the window: in a window 800 wide, A with X = 300 lies
    // at 700 before the view is applied. toWindow then applies the current zoom and scroll.
    QPointF screenPoint(qint32 i)
    {
        return mapWindow().toWindow(QPointF(mapWindow().width() / 2.0 + doc.Noeuds[i].X,
            mapWindow().height() / 2.0 + doc.Noeuds[i].Y));
    }
};

}

class tst_treeKeys : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the selected caption, the key pressed with Ctrl, and the caption expected
    // afterwards. Where no move is possible, start and arrival are the same.
    void keys_data()
    {
        QTest::addColumn<QString>("start"); // empty: nothing selected
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("arrival");
        QTest::newRow("parent") << "a2" << int(Qt::Key_Up) << "A";
        QTest::newRow("parent of a child of the root") << "A" << int(Qt::Key_Up) << "R";
        QTest::newRow("the root has no parent") << "R" << int(Qt::Key_Up) << "R";
        QTest::newRow("first child of the root") << "R" << int(Qt::Key_Down) << "A";
        QTest::newRow("first child of a forced node") << "A" << int(Qt::Key_Down) << "a1";
        QTest::newRow("a folded node shows no child") << "B" << int(Qt::Key_Down) << "B";
        QTest::newRow("a leaf has no child") << "C" << int(Qt::Key_Down) << "C";
        QTest::newRow("previous sibling") << "a2" << int(Qt::Key_Left) << "a1";
        QTest::newRow("previous wraps to the last") << "a1" << int(Qt::Key_Left) << "a3";
        QTest::newRow("next sibling, onto a folded node") << "A" << int(Qt::Key_Right) << "B";
        QTest::newRow("next wraps to the first") << "C" << int(Qt::Key_Right) << "A";
        QTest::newRow("the root has no sibling") << "R" << int(Qt::Key_Right) << "R";
        QTest::newRow("nothing selected: the root") << "" << int(Qt::Key_Down) << "R";
    }
    void keys()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, arrival);
        Tree f;
        // A misspelt start also becomes -1 and would silently test the case with no selection.
        f.doc.NoeudCourant = start.isEmpty() ? -1 : f.index(start);
        // Zoomed in far enough that A's branch is off the window until it is reached.
        for (int i = 0; i < 6; ++i)
            f.frame.mnuAffichageZoomAvant->trigger();
        QTest::keyClick(&f.mapWindow(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(f.doc.NoeudCourant, f.index(arrival));
        // Worked out after the key, since the move itself may scroll the view to bring the node
        // into sight.
        const QPointF p = f.screenPoint(f.doc.NoeudCourant);
        QVERIFY2(f.mapWindow().rect().contains(p.toPoint()),
            qPrintable(QStringLiteral("%1 at %2, %3").arg(arrival).arg(p.x()).arg(p.y())));
        // Moving the selection is no edit, and opens no fold.
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.doc.Noeuds[f.index(QStringLiteral("B"))].folded);
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // The same moves are items of "&Edition › Aller à", each with its key.
    void menuItems()
    {
        Tree f;
        QCOMPARE(f.frame.goToMenu->title(), QStringLiteral("&Aller à"));
        QVERIFY(f.frame.editMenu->actions().contains(f.frame.goToMenu->menuAction()));
        const QList<std::pair<QAction *, QKeySequence>> items {
            { f.frame.goToParentAction, QKeySequence(Qt::CTRL | Qt::Key_Up) },
            { f.frame.goToChildAction, QKeySequence(Qt::CTRL | Qt::Key_Down) },
            { f.frame.goToPreviousAction, QKeySequence(Qt::CTRL | Qt::Key_Left) },
            { f.frame.goToNextAction, QKeySequence(Qt::CTRL | Qt::Key_Right) },
        };
        for (const auto &[action, key] : items) {
            QVERIFY(f.frame.goToMenu->actions().contains(action));
            QCOMPARE(action->shortcut(), key);
        }
        // Each trigger starts from the selection the last one left: a3 wraps to a1, up to A, back
        // past the first sibling to C, and C, a leaf, stays selected.
        f.doc.NoeudCourant = f.index(QStringLiteral("a3"));
        f.frame.goToNextAction->trigger();
        QCOMPARE(f.doc.NoeudCourant, f.index(QStringLiteral("a1")));
        f.frame.goToParentAction->trigger();
        QCOMPARE(f.doc.NoeudCourant, f.index(QStringLiteral("A")));
        f.frame.goToPreviousAction->trigger();
        QCOMPARE(f.doc.NoeudCourant, f.index(QStringLiteral("C")));
        f.frame.goToChildAction->trigger();
        QCOMPARE(f.doc.NoeudCourant, f.index(QStringLiteral("C")));
    }
};

QTEST_MAIN(tst_treeKeys)
#include "tst_treeKeys.moc"
