// The status bar under the map, through the real frame: the node count, the selected node's
// path from the root (shortened in the middle when long) and the zoom, following each change;
// and the notices of the commands that went well, which need no box.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "model/MapStatus.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

class tst_statusBar : public QObject {
    Q_OBJECT

private slots:
    void followsTheMap()
    {
        FrameFixture f;
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        QCOMPARE(f.frame.statusCount()->text(), QStringLiteral("1 noeud"));
        QCOMPARE(f.frame.statusPath()->text(), QStringLiteral("SANS TITRE"));
        QCOMPARE(f.frame.statusZoom()->text(), QStringLiteral("Zoom : 100 %"));
        f.doc.Noeuds
            = outlineMap(QStringLiteral("Voyage\n  Budget\n    Repas, transports\n  Dates"));
        f.doc.NoeudCourant = 2;
        f.mapWindow().Redessiner();
        QCOMPARE(f.frame.statusCount()->text(), QStringLiteral("4 noeuds"));
        QCOMPARE(
            f.frame.statusPath()->text(), QStringLiteral("Voyage › Budget › Repas, transports"));
        f.mapWindow().setFocus();
        QTest::keyClick(&f.mapWindow(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f.frame.statusPath()->text(), QStringLiteral("Voyage › Budget"));
        QTest::keyClick(&f.mapWindow(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Train"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f.frame.statusCount()->text(), QStringLiteral("5 noeuds"));
        QCOMPARE(f.frame.statusPath()->text(), QStringLiteral("Voyage › Budget › Train"));
        f.frame.mnuAffichageZoomAvant->trigger();
        QCOMPARE(f.frame.statusZoom()->text(), QStringLiteral("Zoom : 125 %"));
        f.frame.mnuAffichageTailleReelle->trigger();
        QCOMPARE(f.frame.statusZoom()->text(), QStringLiteral("Zoom : 100 %"));
        // Nothing selected: no path.
        f.doc.NoeudCourant = -1;
        f.mapWindow().Redessiner();
        QCOMPARE(f.frame.statusPath()->text(), QString());
    }

    // An export to another program's format says so in the status bar, over the path for a
    // while, and shows no box; the text outline's export keeps its box.
    void exportNotice()
    {
        FrameFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("Voyage\n  Budget"));
        f.doc.NoeudCourant = 1;
        f.mapWindow().Redessiner();
        QStatusBar *bar = f.frame.statusBar();
        QCOMPARE(bar->currentMessage(), QString());
        QVERIFY(f.frame.statusPath()->isVisible());
        const QString md = f.path(QStringLiteral("voyage.md"));
        f.toolkit.answerFile(md);
        f.frame.mnuFichierExporterMd->trigger();
        QVERIFY(QFile::exists(md));
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("save") });
        QCOMPARE(bar->currentMessage(), QStringLiteral("Le fichier a été exporté !"));
        QVERIFY(!f.frame.statusPath()->isVisible());
        QVERIFY(f.frame.statusCount()->isVisible());
        QVERIFY(f.frame.statusZoom()->isVisible());
        // The text outline confirms in its box, as it always has.
        f.toolkit.clear();
        bar->clearMessage();
        f.toolkit.answerFile(f.path(QStringLiteral("voyage.txt")));
        f.frame.mnuFichierExporterTxt->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "message" }));
        QCOMPARE(f.toolkit.requests[1].text, QStringLiteral("Le fichier a été exporté !"));
        QCOMPARE(f.toolkit.requests[1].title, QStringLiteral("Exportation réussie !"));
        QCOMPARE(bar->currentMessage(), QString());
        // The notice gone, the path shows again and still follows the selection.
        QVERIFY(f.frame.statusPath()->isVisible());
        QCOMPARE(f.frame.statusPath()->text(), QStringLiteral("Voyage › Budget"));
    }

    void pathFromParentsTold_data()
    {
        // What the map window's drawing says of each node's parent, right or stale.
        using Told = std::function<qint32(const NoeudList &, qint32)>;
        QTest::addColumn<Told>("told");
        const auto walked = [](const NoeudList &n, qint32 i) {
            for (qint32 p = 0; p < n.size(); ++p)
                if (n[p].Fils.mid(0, n[p].NbFils).contains(i))
                    return p;
            return i == 0 ? -1 : -2;
        };
        QTest::newRow("right") << Told(walked);
        QTest::newRow("not known") << Told([](const NoeudList &, qint32) { return -2; });
        // A map changed since the drawing: a parent that no longer lists the node.
        QTest::newRow("stale") << Told([](const NoeudList &, qint32 i) { return i == 0 ? -1 : 0; });
        QTest::newRow("out of range") << Told([](const NoeudList &, qint32) { return 99; });
        // Two nodes told as each other's parent: the climb must not go round for ever.
        QTest::newRow("a loop") << Told([walked](const NoeudList &n, qint32 i) {
            return i == 3 ? 4 : i == 4 ? 3 : walked(n, i);
        });
    }
    void pathFromParentsTold()
    {
        QFETCH(std::function<qint32(const NoeudList &, qint32)>, told);
        NoeudList n
            = outlineMap(QStringLiteral("Racine\n  A\n    B\n      C\n        D\n  E\n    F"));
        for (qint32 i = 0; i < n.size(); ++i)
            QCOMPARE(MapStatus::selectionPath(n, i, [&](qint32 k) { return told(n, k); }),
                MapStatus::selectionPath(n, i));
        QCOMPARE(MapStatus::selectionPath(n, 9, [&](qint32 k) { return told(n, k); }), QString());
    }

    void longPathShortenedInTheMiddle()
    {
        NoeudList n = outlineMap(QStringLiteral("Racine\n  A\n    B\n      C\n        D"));
        for (Noeud &x : n)
            x.Legende = x.Legende + QString(20, u'x');
        const QString path = MapStatus::selectionPath(n, 4, 40);
        QCOMPARE(path.size(), 40);
        QVERIFY(path.startsWith(QStringLiteral("Racine")));
        QVERIFY(path.endsWith(QStringLiteral("D") + QString(20, u'x')));
        QCOMPARE(path.count(QChar(0x2026)), 1);
        QCOMPARE(MapStatus::selectionPath(n, 1),
            QStringLiteral("Racine%1 › A%1").arg(QString(20, u'x')));
        QCOMPARE(MapStatus::selectionPath(n, 9), QString());
    }
};

QTEST_MAIN(tst_statusBar)
#include "tst_statusBar.moc"
