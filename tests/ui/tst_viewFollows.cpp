// The view follows the map: after a level, "Tout déplier" or a fold that changes the map's
// extent by more than half, it fits the map when the map no longer fits the window or fills
// less than a quarter of it; fitting reaches zooms down to 1 %, and leaves no scroll bar.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "editor/Editor.h"

#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QTest>

namespace {

// A root with twelve children far out on both sides, each with two children of its own.
struct Large : FrameFixture {
    Large()
    {
        QString plan = QStringLiteral("Racine");
        for (int i = 0; i < 12; ++i)
            plan += QStringLiteral("\n  Branche %1\n    a%1\n    b%1").arg(i);
        doc.Noeuds = ::outlineMap(plan);
        for (qint32 i = 1, k = 0; i < doc.Noeuds.size(); ++i) {
            if (!doc.Noeuds[i].Legende.startsWith(QLatin1String("Branche")))
                continue;
            doc.Noeuds[i].PosForcee = true;
            doc.Noeuds[i].X = (k % 2 ? -1 : 1) * (900 + 150 * k);
            doc.Noeuds[i].Y = (k % 3 - 1) * 700;
            ++k;
        }
        doc.NoeudCourant = 0;
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    bool allInside()
    {
        const QRectF e = mapWindow().drawingExtent();
        const QRectF view(mapWindow().toDrawingArea(QPointF(0, 0)),
            mapWindow().toDrawingArea(QPointF(mapWindow().width(), mapWindow().height())));
        return view.contains(e);
    }
};

}

class tst_viewFollows : public QObject {
    Q_OBJECT

private slots:
    void levelShrinksThenUnfoldGrows()
    {
        Large f;
        QVERIFY(!f.allInside());
        f.frame.mnuAffichageAjuster->trigger();
        QVERIFY(f.allInside());
        const double fitted = f.mapWindow().view().zoom();
        QVERIFY(fitted < 0.5);
        // Down to the root alone the map would be a dot: the view fits it again, at 100 %.
        f.frame.mnuAffichageNiveauN[1]->trigger();
        QCOMPARE(f.mapWindow().view().zoom(), 1.0);
        QVERIFY(f.allInside());
        // Everything shown again no longer fits: fitted.
        f.frame.mnuAffichageToutDeplier->trigger();
        QVERIFY(f.allInside());
        QVERIFY(f.mapWindow().view().zoom() < 0.5);
        QVERIFY(!f.doc.Modifie);
    }

    // A fold that hardly changes the extent leaves the view alone; one that changes it by
    // more than half fits the map again when it is lost.
    void foldFollows()
    {
        Large f;
        f.frame.mnuAffichageAjuster->trigger();
        const double fitted = f.mapWindow().view().zoom();
        f.doc.NoeudCourant = 1; // Branche 0, whose children lie close by
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        QVERIFY(f.doc.Noeuds[1].folded);
        QCOMPARE(f.mapWindow().view().zoom(), fitted);
        // At 100 % with only the root shown, unfolding everything from the menu fits.
        f.frame.mnuAffichageNiveauN[1]->trigger();
        f.frame.mnuAffichageTailleReelle->trigger();
        f.doc.NoeudCourant = 0;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        QVERIFY(!f.doc.Noeuds[0].folded);
        QVERIFY(f.allInside());
        QVERIFY(f.mapWindow().view().zoom() < 1.0);
    }

    // A fitted map leaves nothing to scroll: no bar shows after "Ajuster à la fenêtre" (Ctrl+0)
    // nor after the fits that follow a level and "Tout déplier"; zoomed in, the bars come back.
    void noIdleScrollBarAfterAFit_data()
    {
        QTest::addColumn<QString>("map");
        // Branches pinned far out on both sides.
        QTest::newRow("pinned branches") << QString();
        // Real maps of another editor, whose top and bottom nodes are leaves.
        QTest::newRow("applications.mm") << QStringLiteral("freeplane-applications.mm");
        QTest::newRow("wordml.mm") << QStringLiteral("freeplane-wordml.mm");
    }
    void noIdleScrollBarAfterAFit()
    {
        QFETCH(QString, map);
        Large f;
        if (!map.isEmpty()) {
            const QString path = f.path(map);
            QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/") + map, path));
            QVERIFY(f.frame.editor().fileCommands().Ouvrir(path));
        }
        QScrollBar *h = f.mapWindow().horizontalScrollBar();
        QScrollBar *v = f.mapWindow().verticalScrollBar();
        auto none = [&] {
            return QStringLiteral("%1 %2..%3, %4 %5..%6")
                .arg(h->isVisible())
                .arg(h->minimum())
                .arg(h->maximum())
                .arg(v->isVisible())
                .arg(v->minimum())
                .arg(v->maximum());
        };
        const QString nothing = QStringLiteral("0 %1..%1, 0 %2..%2");
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        f.mapWindow().setFocus();
        QTest::keyClick(&f.mapWindow(), Qt::Key_0, Qt::ControlModifier);
        QVERIFY(f.mapWindow().view().zoom() < 1.0);
        QVERIFY(f.allInside());
        QCOMPARE(none(), nothing.arg(h->value()).arg(v->value()));
        // Zoomed in, there is something to scroll again.
        QTest::keyClick(&f.mapWindow(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(h->isVisible() || v->isVisible());
        // Fits that follow what shows.
        f.frame.mnuAffichageNiveauN[2]->trigger();
        f.frame.mnuAffichageToutDeplier->trigger();
        QVERIFY(f.allInside());
        QCOMPARE(none(), nothing.arg(h->value()).arg(v->value()));
        QVERIFY(!f.doc.Modifie);
    }

    // A node pinned very far off is still brought in: the fit goes below 5 %.
    void fitBelowFivePercent()
    {
        Large f;
        f.doc.Noeuds[1].X = 60000;
        f.mapWindow().Redessiner();
        f.frame.mnuAffichageAjuster->trigger();
        QVERIFY(f.mapWindow().view().zoom() < 0.05);
        QVERIFY(f.mapWindow().view().zoom() >= 0.01);
        QVERIFY(f.allInside());
        // The zoom steps climb back from there.
        const double z = f.mapWindow().view().zoom();
        f.frame.mnuAffichageZoomAvant->trigger();
        QVERIFY(f.mapWindow().view().zoom() > z);
        QVERIFY(f.mapWindow().view().zoom() < 0.05);
    }
};

QTEST_MAIN(tst_viewFollows)
#include "tst_viewFollows.moc"
