// The cached surface's side of a layout: the widths it measures ahead are those the layout and
// the drawing of its value then ask for, the layout measured ahead is the plain one, and the
// captions it lets a drawing through a cut skip are ones that could not show there.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/CaptionWidthMemo.h"
#include "display/MapView.h"
#include "display/PainterSurface.h"
#include "display/ViewSurface.h"
#include "display/WidthsAhead.h"
#include "display/cache/CacheSchedule.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modEcriture.h"
#include "display/modMap.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include <algorithm>
#include <bit>
#include <set>
#include <utility>

namespace {

using Widths = std::set<std::pair<qint32, QString>>;

// Notes every width asked for in a created, unrotated font: what a surface can measure ahead.
class MeasureLog : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;
    float textWidth(const QString &text) override
    {
        const FontDesc d = currentDesc();
        if (d.height != 0 && d.escapement == 0)
            asked.insert({ d.height, text });
        return RecordingSurface::textWidth(text);
    }
    Widths asked;
};

Widths asSet(const std::vector<WidthRequest> &requests)
{
    Widths s;
    for (const WidthRequest &r : requests)
        s.insert({ r.height, r.text });
    return s;
}

QString missing(const Widths &asked, const Widths &listed)
{
    for (const auto &w : asked) {
        if (!listed.count(w))
            return QStringLiteral("not listed: %1 \"%2\"").arg(w.first).arg(w.second);
    }
    return QString();
}

// Long captions the airy layout wraps, one on two lines, a forced child and a folded branch.
NoeudList mixed()
{
    NoeudList n = balancedMap(300, 5);
    n[3].Legende = QStringLiteral("Une légende assez longue pour aller sur deux lignes au moins");
    n[9].Legende = QStringLiteral("Deux\r\nlignes");
    n[12].PosForcee = true;
    n[12].X = -300;
    n[12].Y = 200;
    n[2].folded = true;
    return n;
}

void addKinds()
{
    QTest::addColumn<LayoutKind>("kind");
    QTest::addColumn<bool>("folding");
    QTest::newRow("classic") << LayoutKind::Classic << false;
    QTest::newRow("classic, folds") << LayoutKind::Classic << true;
    QTest::newRow("airy") << LayoutKind::Airy << false;
    QTest::newRow("airy, folds") << LayoutKind::Airy << true;
}

}

class tst_cacheSchedule : public QObject {
    Q_OBJECT

private slots:
    void listsWhatIsMeasured_data() { addKinds(); }
    void listsWhatIsMeasured()
    {
        QFETCH(LayoutKind, kind);
        QFETCH(bool, folding);
        Document doc;
        doc.Noeuds = mixed();
        MeasureLog surface;
        const qint32 depth = modMap::Profondeur(doc.Noeuds, 0, folding);
        const Widths forLayout
            = asSet(modMap::layoutWidths(doc.Noeuds, surface, kind, depth, folding));
        const MapLayout layout = modMap::layOutMap(doc.Noeuds, surface, kind, folding, depth);
        QVERIFY(surface.asked.size() > 100);
        QVERIFY2(missing(surface.asked, forLayout).isEmpty(),
            qPrintable(missing(surface.asked, forLayout)));
        // Nothing is measured ahead that the layout does not ask for.
        QVERIFY(forLayout == surface.asked);

        modMap::storePositions(doc.Noeuds, layout);
        surface.asked.clear();
        DrawOptions options;
        options.folding = folding;
        options.layout = kind;
        modMap::drawMap(doc, surface, options, layout);
        const Widths forDrawing = asSet(modMap::drawingWidths(layout, doc.Noeuds, surface));
        QVERIFY(surface.asked.size() > 100);
        QVERIFY2(missing(surface.asked, forDrawing).isEmpty(),
            qPrintable(missing(surface.asked, forDrawing)));
        QVERIFY(forDrawing == surface.asked);
    }

    // Widths measured ahead on the pool's threads give the layout the plain surface gives.
    void sameLayoutMeasuredAhead_data() { addKinds(); }
    void sameLayoutMeasuredAhead()
    {
        QFETCH(LayoutKind, kind);
        QFETCH(bool, folding);
        NoeudList nodes = balancedMap(3000, 6);
        for (qsizetype i = 0; i < nodes.size(); i += 7)
            nodes[i].Legende += QStringLiteral(" – étape %1").arg(i);
        nodes[40].folded = true;
        const QSize size(1200, 900);
        CachedImageSurface cached(size, 96, MapBackground, QApplication::font(), 4);
        QVERIFY(cached.measuresAhead());
        ImageSurface plain(size, 96, MapBackground, QApplication::font());
        const MapLayout ahead = CacheSchedule::layOut(nodes, cached, cached, kind, folding);
        const MapLayout alone = modMap::layOutMap(nodes, plain, kind, folding);
        QCOMPARE(ahead.positions, alone.positions);
        QCOMPARE(ahead.placed, alone.placed);
        QCOMPARE(ahead.captions.size(), alone.captions.size());
        for (std::size_t i = 0; i < ahead.captions.size(); ++i) {
            const MapCaption &a = ahead.captions[i];
            const MapCaption &b = alone.captions[i];
            QCOMPARE(a.shown, b.shown);
            QCOMPARE(QPoint(a.place.x, a.place.y), QPoint(b.place.x, b.place.y));
            QCOMPARE(a.place.alpha, b.place.alpha);
            QCOMPARE(a.size, b.size);
            QCOMPARE(a.lines, b.lines);
            QCOMPARE(a.width, b.width);
            QCOMPARE(a.height, b.height);
        }
    }

    // The classic layout's widths, measured side by side into the window's memo by node: the
    // layout is the plain surface's, and so is every width kept, for the layout and for the
    // captions then drawn; nothing is measured for the nodes the drawing leaves out.
    void memoMeasuredAhead_data()
    {
        QTest::addColumn<bool>("folding");
        QTest::addColumn<int>("drawnEvery");
        QTest::newRow("all drawn") << false << 1;
        QTest::newRow("folds, all drawn") << true << 1;
        QTest::newRow("one node in three drawn") << false << 3;
    }
    void memoMeasuredAhead()
    {
        QFETCH(bool, folding);
        QFETCH(int, drawnEvery);
        NoeudList nodes = balancedMap(3000, 6);
        for (qsizetype i = 0; i < nodes.size(); i += 7)
            nodes[i].Legende += QStringLiteral(" – étape %1").arg(i);
        nodes[40].folded = true;
        nodes[12].PosForcee = true;
        nodes[12].X = -300;
        nodes[12].Y = 200;
        const QSize size(1200, 900);
        CachedImageSurface cached(size, 96, MapBackground, QApplication::font(), 4);
        ImageSurface plain(size, 96, MapBackground, QApplication::font());
        CaptionWidthMemo memo;
        const MapLayout ahead
            = CacheSchedule::layOut(nodes, cached, cached, LayoutKind::Classic, folding, &memo);
        const MapLayout alone = modMap::layOutMap(nodes, plain, LayoutKind::Classic, folding);
        QCOMPARE(ahead.positions, alone.positions);
        for (std::size_t i = 0; i < ahead.captions.size(); ++i) {
            QCOMPARE(ahead.captions[i].shown, alone.captions[i].shown);
            QCOMPARE(QPoint(ahead.captions[i].place.x, ahead.captions[i].place.y),
                QPoint(alone.captions[i].place.x, alone.captions[i].place.y));
        }
        // The plain surface's width of a text in a caption font of that height.
        const auto plainWidth = [&](const QString &text, qint32 height) {
            const FontHandle f = plain.createFont(FontDesc { height, 0 });
            plain.selectFont(f);
            const float w = plain.textWidth(text);
            plain.deleteFont(plain.selectFont(0));
            return std::bit_cast<quint32>(w);
        };
        std::vector<bool> drawn(std::size_t(nodes.size()), false);
        for (std::size_t i = 0; i < drawn.size(); i += std::size_t(drawnEvery))
            drawn[i] = true;
        CacheSchedule::drawingAhead(ahead, nodes, cached, memo, &drawn);
        const float twips = cached.twipsPerPixelY();
        int kept = 0;
        int left = 0;
        for (qint32 n = 1; n < qint32(nodes.size()); ++n) {
            const MapCaption &c = ahead.captions[std::size_t(n)];
            if (!c.shown)
                continue;
            const QString &text = nodes[n].Legende;
            const qint32 h = modEcriture::fontHeight(twips, c.size);
            if (!nodes[n].PosForcee) {
                const float *placing = memo.find(cached, n, text, h);
                QVERIFY2(placing, qPrintable(QStringLiteral("node %1").arg(n)));
                QCOMPARE(std::bit_cast<quint32>(*placing), plainWidth(text + "OO", h));
            }
            const float *written = memo.findAlone(cached, n, text, h);
            if (!drawn[std::size_t(n)]) {
                QVERIFY2(!written, qPrintable(QStringLiteral("node %1").arg(n)));
                ++left;
                continue;
            }
            QVERIFY2(written, qPrintable(QStringLiteral("node %1").arg(n)));
            QCOMPARE(std::bit_cast<quint32>(*written), plainWidth(text, h));
            ++kept;
        }
        QVERIFY(kept > 500);
        QCOMPARE(left > 0, drawnEvery > 1);
    }

    // What a whole drawing through a zoomed view measures below it is what is measured
    // ahead for it, but for greeked captions, measured at 100 %.
    void listsWhatTheViewMeasures_data()
    {
        QTest::addColumn<LayoutKind>("kind");
        QTest::addColumn<double>("zoom");
        QTest::newRow("classic, 80 %") << LayoutKind::Classic << 0.8;
        QTest::newRow("classic, 160 %") << LayoutKind::Classic << 1.6;
        QTest::newRow("classic, 25 %, some greeked") << LayoutKind::Classic << 0.25;
        QTest::newRow("airy, 64 %") << LayoutKind::Airy << 0.64;
        QTest::newRow("airy, 20 %, some greeked") << LayoutKind::Airy << 0.2;
    }
    void listsWhatTheViewMeasures()
    {
        QFETCH(LayoutKind, kind);
        QFETCH(double, zoom);
        Document doc;
        doc.Noeuds = mixed();
        MeasureLog surface;
        const MapLayout layout = modMap::CalculerPositions(doc.Noeuds, surface, false, kind);
        MapView view;
        view.setZoom(zoom);
        const FontDesc own { -QFontInfo(QApplication::font()).pixelSize(), 0 };
        ViewSurface through(surface, view, own, QRegion(QRect(0, 0, 20000, 20000)));
        std::vector<bool> shown;
        CacheSchedule::captionsInView(layout, doc.Noeuds, through, nullptr, shown);
        const Widths listed = asSet(CacheSchedule::viewWidths(layout, doc.Noeuds, through, shown));
        surface.asked.clear();
        DrawOptions options;
        options.layout = kind;
        options.captions = &shown;
        modMap::drawMap(doc, through, options, layout);
        QVERIFY(listed.size() > (zoom < 0.3 ? 0 : 50));
        int greeked = 0;
        for (const auto &w : surface.asked) {
            // The root's bubble measures its caption and "OO" in the surface's own font.
            const bool root = w.first == through.heightBelow(own.height)
                && (w.second == QStringLiteral("OO") || w.second == doc.Noeuds[0].Legende);
            if (listed.count(w) || root)
                continue;
            ++greeked;
            QVERIFY2(through.greeks(w.first),
                qPrintable(QStringLiteral("not listed: %1 \"%2\"").arg(w.first).arg(w.second)));
        }
        for (const auto &w : listed)
            QVERIFY2(surface.asked.count(w),
                qPrintable(QStringLiteral("never asked: %1 \"%2\"").arg(w.first).arg(w.second)));
        QCOMPARE(greeked > 0, zoom < 0.3);
    }

    // Through a zoomed view cut to a strip, skipping the captions said not to show changes
    // no pixel of the strip, and does skip some.
    void captionsSkippedCannotShow_data()
    {
        QTest::addColumn<LayoutKind>("kind");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRect>("strip");
        QTest::newRow("classic, 200 %, top") << LayoutKind::Classic << 2.0 << QRect(0, 0, 900, 90);
        QTest::newRow("classic, 50 %, column")
            << LayoutKind::Classic << 0.5 << QRect(500, 0, 60, 700);
        QTest::newRow("airy, 150 %, middle")
            << LayoutKind::Airy << 1.5 << QRect(300, 250, 300, 200);
    }
    void captionsSkippedCannotShow()
    {
        QFETCH(LayoutKind, kind);
        QFETCH(double, zoom);
        QFETCH(QRect, strip);
        Document doc;
        doc.Noeuds = balancedMap(400, 5);
        doc.NoeudCourant = -1;
        const QSize size(900, 700);
        ImageSurface measure(size, 96, MapBackground, QApplication::font());
        const MapLayout layout = modMap::CalculerPositions(doc.Noeuds, measure, false, kind);
        MapView view;
        view.setZoom(zoom);
        const FontDesc own { -QFontInfo(QApplication::font()).pixelSize(), 0 };
        const auto draw = [&](bool skip, int *shownCount) {
            ImageSurface image(size, 96, MapBackground, QApplication::font());
            image.clear();
            image.setClip(QRegion(strip));
            ViewSurface through(image, view, own, QRegion(strip));
            DrawOptions options;
            options.layout = kind;
            std::vector<bool> shown;
            if (skip) {
                CacheSchedule::captionsInView(layout, doc.Noeuds, through, nullptr, shown);
                options.captions = &shown;
                *shownCount = int(std::count(shown.begin(), shown.end(), true));
            }
            modMap::drawMap(doc, through, options, layout);
            image.setClip(QRegion());
            return image.image().copy(strip);
        };
        int shownCount = 0;
        const QImage all = draw(false, nullptr);
        const QImage skipped = draw(true, &shownCount);
        QCOMPARE(skipped, all);
        QVERIFY(shownCount > 0);
        QVERIFY(shownCount < doc.Noeuds.size() - 1);
    }
};

QTEST_MAIN(tst_cacheSchedule)
#include "tst_cacheSchedule.moc"
