// The selected node's caption is highlighted in the window: a rounded box in the selection
// colour over its caption, at every zoom, drawn over the window's image and never in it, so
// that printing and exports never show it.
#include "FrameFixture.h"
#include "MapBuilder.h"

#include <QAction>
#include <QScrollBar>
#include <QTest>

#include <limits>

namespace {

// The window pixels that differ from the map's own image: what is painted over it.
QRect changed(frmMap &map)
{
    const QImage seen = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage image = map.image().convertToFormat(QImage::Format_RGB32);
    // The scroll bars lie over the image too.
    QRegion bars;
    for (QScrollBar *b : { map.horizontalScrollBar(), map.verticalScrollBar() })
        if (b->isVisible())
            bars += b->geometry();
    QRect r;
    for (int y = 0; y < std::min(seen.height(), image.height()); ++y)
        for (int x = 0; x < std::min(seen.width(), image.width()); ++x)
            if (seen.pixel(x, y) != image.pixel(x, y) && !bars.contains(QPoint(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

}

class tst_selectionHighlight : public QObject {
    Q_OBJECT

private slots:
    void highlightOverTheCaption_data()
    {
        QTest::addColumn<int>("noeud");
        QTest::addColumn<int>("zooms"); // zoom steps in (positive) or out (negative)
        QTest::addColumn<bool>("airy"); // the spacious layout
        QTest::newRow("child, 100 %") << 2 << 0 << false;
        QTest::newRow("grandchild, zoomed in") << 3 << 3 << false;
        QTest::newRow("child, zoomed out") << 1 << -4 << false;
        QTest::newRow("the root") << 0 << 0 << false;
        QTest::newRow("spacious layout, child") << 2 << 0 << true;
        QTest::newRow("spacious layout, zoomed in") << 3 << 2 << true;
    }
    void highlightOverTheCaption()
    {
        QFETCH(int, noeud);
        QFETCH(int, zooms);
        QFETCH(bool, airy);
        FrameFixture f;
        if (airy)
            f.frame.editor().setLayoutKind(LayoutKind::Airy);
        f.doc.Noeuds = outlineMap(QStringLiteral("Voyage\n  Budget\n    Repas\n  Dates\n  Hôtel"));
        f.doc.NoeudCourant = noeud;
        // Each zoom draws its refined picture at once, however long drawing takes on a busy
        // machine: the scaled stand-in would differ from the image all over the window.
        f.mapWindow().setScaledZoomFrom(std::numeric_limits<double>::infinity());
        f.mapWindow().Redessiner();
        for (int i = 0; i < std::abs(zooms); ++i)
            (zooms > 0 ? f.frame.mnuAffichageZoomAvant : f.frame.mnuAffichageZoomArriere)
                ->trigger();
        const QRectF box = f.mapWindow().selectionHighlight();
        QVERIFY(!box.isEmpty());
        const QRect painted = changed(f.mapWindow());
        QVERIFY(!painted.isEmpty());
        QVERIFY2(box.toAlignedRect().adjusted(-1, -1, 1, 1).contains(painted),
            qPrintable(QStringLiteral("painted %1,%2 %3x%4 outside %5,%6 %7x%8")
                           .arg(painted.x())
                           .arg(painted.y())
                           .arg(painted.width())
                           .arg(painted.height())
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height())));
        // Nothing selected: nothing painted over the image.
        f.doc.NoeudCourant = -1;
        f.mapWindow().Redessiner();
        QVERIFY(f.mapWindow().selectionHighlight().isEmpty());
        QVERIFY(changed(f.mapWindow()).isEmpty());
    }
};

QTEST_MAIN(tst_selectionHighlight)
#include "tst_selectionHighlight.moc"
