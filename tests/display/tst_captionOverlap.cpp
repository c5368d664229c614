// Overlaps between slanted caption boxes: the separating-axis test on chosen pairs, and the
// search over a laid-out map.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/CaptionOverlap.h"
#include "display/modMap.h"

#include <QTest>

namespace {

SlantedBox box(qint32 x, qint32 y, float alpha, double w, double h)
{
    return SlantedBox { SlantedCaption { x, y, alpha }, w, h };
}

}

Q_DECLARE_METATYPE(SlantedBox)

class tst_captionOverlap : public QObject {
    Q_OBJECT

private slots:
    void corners()
    {
        // Unslanted: the top edge centred on the anchor, the box below it.
        const auto p = CaptionOverlap::corners(box(100, 50, 0, 40, 10));
        QCOMPARE(p[0], QPointF(80, 50));
        QCOMPARE(p[1], QPointF(120, 50));
        QCOMPARE(p[2], QPointF(120, 60));
        QCOMPARE(p[3], QPointF(80, 60));
        // At 90 degrees the text reads upwards and its letters stand to the right.
        const auto q = CaptionOverlap::corners(box(0, 0, 90, 40, 10));
        QVERIFY(qAbs(q[0].x()) < 1e-9 && qAbs(q[0].y() - 20) < 1e-9);
        QVERIFY(qAbs(q[1].x()) < 1e-9 && qAbs(q[1].y() + 20) < 1e-9);
        QVERIFY(qAbs(q[2].x() - 10) < 1e-9);
    }

    void pairs_data()
    {
        QTest::addColumn<SlantedBox>("a");
        QTest::addColumn<SlantedBox>("b");
        QTest::addColumn<bool>("expected");
        QTest::newRow("same box") << box(0, 0, 0, 40, 10) << box(0, 0, 0, 40, 10) << true;
        QTest::newRow("side by side, touching")
            << box(0, 0, 0, 40, 10) << box(40, 0, 0, 40, 10) << false;
        QTest::newRow("one line below") << box(0, 0, 0, 40, 10) << box(0, 10, 0, 40, 10) << false;
        QTest::newRow("half a line below") << box(0, 0, 0, 40, 10) << box(5, 5, 0, 40, 10) << true;
        QTest::newRow("crossed") << box(0, 0, 45, 60, 10) << box(0, 0, -45, 60, 10) << true;
        // Parallel slanted boxes whose upright bounds meet: only the slanted axis parts them.
        QTest::newRow("parallel slanted")
            << box(0, 0, 45, 80, 10) << box(14, 14, 45, 80, 10) << false;
        QTest::newRow("fan of two") << box(0, 0, 10, 80, 12) << box(0, 14, -10, 80, 12) << true;
    }
    void pairs()
    {
        QFETCH(SlantedBox, a);
        QFETCH(SlantedBox, b);
        QFETCH(bool, expected);
        const auto pa = CaptionOverlap::corners(a);
        const auto pb = CaptionOverlap::corners(b);
        QCOMPARE(CaptionOverlap::overlap(pa, pb), expected);
        QCOMPARE(CaptionOverlap::overlap(pb, pa), expected);
    }

    void onAMap_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<bool>("expected");
        QTest::newRow("root alone") << "Voyage" << false;
        QTest::newRow("two children") << "Voyage\n  Japon\n  Budget" << false;
        // Four leaves in a narrow fan cross each other near their parent.
        QTest::newRow("narrow fan")
            << "Voyage\n  Japon\n    Temples\n    Onsen\n    Karaoke\n    Mont Fuji\n  Budget"
            << true;
    }
    void onAMap()
    {
        QFETCH(QString, outline);
        QFETCH(bool, expected);
        NoeudList noeuds = outlineMap(outline);
        RecordingSurface surface;
        const MapLayout value = modMap::CalculerPositions(noeuds, surface);
        const auto pair = CaptionOverlap::firstOverlap(value, noeuds, surface);
        QCOMPARE(pair.has_value(), expected);
        if (pair) {
            QVERIFY(pair->first != pair->second);
            QVERIFY(pair->first > 0 && pair->second > 0);
        }
        // Nothing overlaps within a rectangle far from the map.
        QVERIFY(!CaptionOverlap::firstOverlap(value, noeuds, surface, QRectF(5000, 5000, 10, 10)));
    }

    // Hand-made layouts of many boxes in rows, none covering another but for the pair asked
    // for: the pair is found wherever it falls among the boxes, even far past the first ones.
    void lateOverlap_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("moved"); // the box put over `onto`, or -1 for none
        QTest::addColumn<int>("onto");
        QTest::addColumn<double>("width"); // of the moved box
        QTest::newRow("none") << 700 << -1 << -1 << 40.0;
        QTest::newRow("among the first") << 700 << 20 << 3 << 40.0;
        QTest::newRow("last onto first") << 700 << 699 << 1 << 40.0;
        QTest::newRow("late onto late") << 700 << 650 << 400 << 40.0;
        // Wider than thousands of cells: compared with every box instead of through the grid.
        QTest::newRow("long caption, late") << 700 << 600 << 500 << 60000.0;
    }
    void lateOverlap()
    {
        QFETCH(int, count);
        QFETCH(int, moved);
        QFETCH(int, onto);
        QFETCH(double, width);
        NoeudList noeuds;
        MapLayout value;
        value.captions.resize(std::size_t(count));
        const auto place = [](int i) { return QPoint(60 * (i % 25), 20 * (i / 25)); };
        for (int i = 0; i < count; ++i) {
            Noeud n;
            n.Legende = QStringLiteral("Noeud %1").arg(i);
            noeuds.append(n);
            MapCaption &c = value.captions[std::size_t(i)];
            c.shown = i > 0;
            QPoint at = place(i);
            float w = 40;
            if (i == moved) {
                at = place(onto) + QPoint(5, 4);
                w = float(width);
            }
            c.place = SlantedCaption { at.x(), at.y(), 0 };
            c.width = w;
            c.height = 10;
        }
        RecordingSurface surface;
        const auto pair = CaptionOverlap::firstOverlap(value, noeuds, surface);
        if (moved < 0) {
            QVERIFY(!pair);
            return;
        }
        QVERIFY(pair);
        QCOMPARE(*pair, std::make_pair(qint32(onto), qint32(moved)));
    }
};

QTEST_GUILESS_MAIN(tst_captionOverlap)
#include "tst_captionOverlap.moc"
