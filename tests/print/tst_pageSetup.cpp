// The whole map on paper, on the recording surface: on one sheet it fits the printable area
// above the title block with its proportions kept; across several sheets their union covers
// it, each sheet marked with its place and the title block on the last one only.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/modMap.h"
#include "model/TreeWalk.h"
#include "print/modImpression.h"

#include <QTest>
#include <QTransform>

#include <cmath>

using namespace modImpression;

namespace {

// Every rectangle drawn, in order, with the recording surface's metrics; "sheet" marks where
// each sheet starts.
class ExtentSurface : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;

    // What one drawing call covers, as an upright rectangle in surface pixels. `from` and `to`
    // keep a line's direction, which the normalized `rect` loses; the other kinds leave both at
    // the origin.
    struct Drawn {
        QString kind;
        QRectF rect;
        QColor fore;
        QPointF from, to; // a line's ends
    };
    std::vector<Drawn> drawn;

    void line(float x1, float y1, float x2, float y2) override
    {
        // Recorded by the base class first, as in each override here, so the text log and `drawn`
        // follow the same order.
        RecordingSurface::line(x1, y1, x2, y2);
        // Half the pen goes on every side: a line from 10,20 to 30,20 at width 2 covers 9,19 to
        // 31,21. Without it a level branch would have no height, and QRectF::intersects is false
        // for an empty rectangle.
        const double h = std::max(1, drawWidth()) / 2.0;
        drawn.push_back({ QStringLiteral("line"),
            QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-h, -h, h, h),
            foreColor(), QPointF(x1, y1), QPointF(x2, y2) });
    }
    void box(float x1, float y1, float x2, float y2) override
    {
        RecordingSurface::box(x1, y1, x2, y2);
        drawn.push_back({ QStringLiteral("box"), QRectF(QPointF(x1, y1), QPointF(x2, y2)),
            foreColor(), {}, {} });
    }
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override
    {
        RecordingSurface::ellipse(cx, cy, radius, aspect, outline);
        // `radius` is the longer half-axis: horizontal up to an aspect of 1, vertical above it.
        // Radius 35 with aspect 13/35 gives 35 across and 13 down; one more pixel all round leaves
        // room for the outline.
        const double rx = aspect <= 1 ? radius : radius / aspect;
        const double ry = aspect <= 1 ? radius * aspect : radius;
        drawn.push_back({ QStringLiteral("ellipse"),
            QRectF(cx - rx - 1, cy - ry - 1, 2 * rx + 2, 2 * ry + 2), foreColor(), {}, {} });
    }
    void print(const QString &text) override
    {
        RecordingSurface::print(text);
        const FontDesc f = currentDesc();
        // Height 0 stands for the page's own font, counted as 7 x 13 pixels a letter; any other
        // font is half as wide as it is high, so -100 gives 50 x 100.
        const double cw = f.height == 0 ? 7 : std::abs(f.height) / 2.0;
        const double ch = f.height == 0 ? 13 : std::abs(f.height);
        // Read after the base call, so this relies on that call leaving the current position at
        // the start of the text.
        double x = currentX();
        double y = currentY();
        for (const QString &l : text.split(QStringLiteral("\r\n"))) {
            if (!l.isEmpty()) {
                QTransform t;
                // Moving before turning makes the text pivot on its starting point. Escapement is
                // in tenths of a degree anticlockwise, while QTransform turns clockwise with y
                // pointing down, hence the minus: 900 sends the text straight up.
                t.translate(x, y);
                t.rotate(-f.escapement / 10.0);
                drawn.push_back({ QStringLiteral("print"),
                    t.mapRect(QRectF(0, 0, cw * l.size(), ch)), foreColor(), {}, {} });
            }
            // A following line starts at the page's left edge, not under the first one; this is
            // where the root's URL lands. Empty lines add no piece but still move down.
            x = 0;
            y += ch;
        }
    }
};

// A page for one copy of one or more sheets. Each sheet is noted before anything is drawn on it,
// so `sheets[f]` is the index of the first piece of sheet f.
class SheetPage : public PrintPage {
public:
    SheetPage()
        : s(800, 600, 2.4f)
    {
    }
    bool beginCopy() override
    {
        s.log << QStringLiteral("begin");
        mark();
        return true;
    }
    bool nextSheet() override
    {
        s.log << QStringLiteral("newPage");
        mark();
        return true;
    }
    Surface &surface() override { return s; }
    bool endCopy() override
    {
        s.log << QStringLiteral("end");
        return true;
    }
    // Nothing to log: these tests print through ImprimerExemplaire, which ends the copy without
    // finishing the document.
    void finish() override { }

    // An index and not an iterator, since `drawn` may reallocate as it grows.
    void mark() { sheets.push_back(s.drawn.size()); }
    ExtentSurface s;
    // Where each sheet's drawing starts in s.drawn.
    std::vector<std::size_t> sheets;
};

// A wide, a tall, a real laid-out and a one-node map.
NoeudList mapOf(const QString &shape)
{
    if (shape == QLatin1String("one node"))
        return outlineMap(QStringLiteral("Seule"));
    // The layout value is dropped here: the callers print from the coordinates that the layout
    // leaves in the records.
    if (shape == QLatin1String("big")) {
        NoeudList n = balancedMap(1500);
        RecordingSurface measure(1024, 768, 15);
        modMap::CalculerPositions(n, measure);
        return n;
    }
    NoeudList n = outlineMap(QStringLiteral("Racine\n  Est\n    Loin\n  Ouest\n  Nord"));
    // The tall map is the wide one with its axes swapped: node 1 is at 3000,100 in one and at
    // 100,3000 in the other. The four placed nodes span 7300 by 500 units.
    const bool large = shape == QLatin1String("wide");
    const auto placeNode = [&](int i, int x, int y) {
        n[i].X = large ? x : y;
        n[i].Y = large ? y : x;
    };
    placeNode(1, 3000, 100);
    placeNode(2, 4500, -200);
    placeNode(3, -2800, 0);
    placeNode(4, 200, -400);
    n[0].URL = QStringLiteral("http://exemple.fr");
    return n;
}

// The tree's pieces of one sheet: what follows the title block (the author is asked for just
// before its last text) or the frame, without the sheet's mark.
std::vector<ExtentSurface::Drawn> treeText(const SheetPage &p, std::size_t sheet, bool block)
{
    // One piece for the frame, then eight for the title block: its box, three lines and four
    // texts. An empty text adds no piece, so the count holds only while caption, version, author
    // and date all have one.
    const std::size_t start = p.sheets[sheet] + 1 + (block ? 8 : 0);
    const std::size_t fin = sheet + 1 < p.sheets.size() ? p.sheets[sheet + 1] : p.s.drawn.size();
    std::vector<ExtentSurface::Drawn> out(
        p.s.drawn.begin() + qsizetype(start), p.s.drawn.begin() + qsizetype(fin));
    // With several sheets, the last piece of each is its "Page" mark, which isn't part of the
    // tree.
    if (p.sheets.size() > 1)
        out.pop_back();
    return out;
}

QRectF extended(const std::vector<ExtentSurface::Drawn> &pieces)
{
    // The first piece replaces the null rectangle, so the origin never counts as drawn. No pieces
    // at all give a null rectangle.
    QRectF r;
    for (const auto &d : pieces)
        r = r.isNull() ? d.rect : r.united(d.rect);
    return r;
}

}

// Checks the setup text first, then the printed pages through the rectangles and the log that
// SheetPage collects.
class tst_pageSetup : public QObject {
    Q_OBJECT

private slots:
    void setupText_data()
    {
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("reread");
        QTest::newRow("window") << "window" << true << "window";
        QTest::newRow("whole") << "WHOLE" << true << "whole";
        QTest::newRow("tiles") << "tiles=3x2" << true << "tiles=3x2";
        QTest::newRow("one sheet is no tiling") << "tiles=1x1" << false << "";
        QTest::newRow("five columns") << "tiles=5x1" << false << "";
        QTest::newRow("no size") << "tiles" << false << "";
        QTest::newRow("other") << "poster" << false << "";
    }
    void setupText()
    {
        QFETCH(QString, storedText);
        QFETCH(bool, valid);
        QFETCH(QString, reread);
        // A refused text gives no value, so its `reread` column is never compared.
        const std::optional<PageSetup> s = readPageSetup(storedText);
        QCOMPARE(bool(s), valid);
        if (s)
            QCOMPARE(pageSetupText(*s), reread);
    }

    // The pages place the nodes where the layout value says, as the window reads it: records
    // left elsewhere move nothing, and a node the layout did not place keeps its record's place.
    void pagesReadTheLayoutPositions_data()
    {
        QTest::addColumn<QString>("storedSetup");
        QTest::newRow("as the window") << "window";
        QTest::newRow("whole map") << "whole";
        QTest::newRow("tiles") << "tiles=2x2";
    }
    void pagesReadTheLayoutPositions()
    {
        QFETCH(QString, storedSetup);
        const PageSetup setup = *readPageSetup(storedSetup);
        NoeudList placed = balancedMap(40);
        RecordingSurface measure(1024, 768, 15);
        MapLayout value = modMap::CalculerPositions(placed, measure);
        // One full copy on a fresh page. The log carries every coordinate, so two equal logs mean
        // the same drawing.
        const auto log = [&](const NoeudList &noeuds, const MapLayout *positions) {
            SheetPage p;
            PrintJob job { noeuds, QSizeF(1024, 768), [] { return QStringLiteral("A"); }, setup };
            job.positions = positions;
            ImprimerExemplaire(p, job);
            return p.s.log;
        };
        // The reference: the records still hold the layout's own coordinates here, so no layout
        // value is needed.
        const QStringList expected = log(placed, nullptr);
        NoeudList elsewhere = placed;
        // All nodes share one point, so reading even one of them from its record would change the
        // log.
        for (Noeud &n : elsewhere) {
            n.X = 7;
            n.Y = -3;
        }
        QCOMPARE(log(elsewhere, &value), expected);
        NoeudList moved = placed;
        moved[5].X += 120;
        // Done after the comparison above, which needs every node placed. Node 5 now comes from
        // its shifted record and the others from the layout, which agrees with their records; both
        // logs must match, and differ from `expected` to prove the shift was printed.
        value.placed[5] = false;
        const QStringList aSaPlace = log(moved, &value);
        QCOMPARE(aSaPlace, log(moved, nullptr));
        QVERIFY(aSaPlace != expected);
    }

    void wholeMapFitsAboveTheTitleBlock_data()
    {
        QTest::addColumn<QString>("shape");
        for (const char *f : { "wide", "tall", "big", "one node" })
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void wholeMapFitsAboveTheTitleBlock()
    {
        QFETCH(QString, shape);
        const NoeudList noeuds = mapOf(shape);
        SheetPage p;
        const PrintJob job { noeuds, QSizeF(1024, 768), [] { return QStringLiteral("Marie"); },
            PageSetup { PageMode::Whole, 1, 1 } };
        QVERIFY(ImprimerExemplaire(p, job));
        QCOMPARE(p.s.calls(QStringLiteral("newPage")).size(), 0);
        const std::vector<ExtentSurface::Drawn> pieces = treeText(p, 0, true);
        QVERIFY(!pieces.empty());
        const QRectF e = extended(pieces);
        const QRectF page(0, 0, 800, 600);
        const QRectF block = titleBlockRect(p.s);
        QVERIFY2(page.contains(e),
            qPrintable(QStringLiteral("%1 %2 %3 %4")
                           .arg(e.left())
                           .arg(e.top())
                           .arg(e.right())
                           .arg(e.bottom())));
        // A piece starting at the left edge is let through, as a URL line is written from there
        // whatever the tree's place.
        for (const auto &d : pieces)
            QVERIFY2(!d.rect.intersects(block) || d.rect.left() <= 1, qPrintable(d.kind));
        // A lone root has no branch: there is no scale to measure, and `lx` and `ly` would be zero
        // divisors below.
        if (shape == QLatin1String("one node"))
            return;
        // As large as the space allows on one axis at least.
        QVERIFY2(e.width() > 800 - 2 * 13 - 6 || e.bottom() > block.top() - 13 - 6,
            qPrintable(QStringLiteral("%1 x %2").arg(e.width()).arg(e.height())));
        // One factor for both axes: each branch keeps its direction and relative length.
        double sx = 0, sy = 0, lx = 0, ly = 0;
        std::size_t i = 0;
        for (const auto &d : pieces) {
            if (d.kind != QLatin1String("line"))
                continue;
            sx += std::abs(d.to.x() - d.from.x());
            sy += std::abs(d.to.y() - d.from.y());
            ++i;
        }
        // The same branches measured in map units; the root has no parent and so adds nothing. If
        // 7500 units across print as 750 pixels, `kx` is 0.1 and `ky` must agree within one
        // percent.
        walkTree(
            noeuds, 0, 1,
            [&](const TreeStep &st) {
                if (st.parent < 0)
                    return;
                lx += std::abs(double(noeuds[st.node].X) - noeuds[st.parent].X);
                ly += std::abs(double(noeuds[st.node].Y) - noeuds[st.parent].Y);
            },
            [](const TreeStep &) {});
        // Both sums must cover the same branches, one for each node but the root, or their ratio
        // would mean nothing.
        QCOMPARE(i, std::size_t(noeuds.size() - 1));
        const double kx = sx / lx, ky = sy / ly;
        QVERIFY2(std::abs(kx / ky - 1) < 0.01, qPrintable(QStringLiteral("%1 %2").arg(kx).arg(ky)));
    }

    void tilesCoverTheWholeMap_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("2 x 1") << 2 << 1;
        QTest::newRow("3 x 2") << 3 << 2;
        QTest::newRow("4 x 4") << 4 << 4;
    }
    void tilesCoverTheWholeMap()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        const NoeudList noeuds = mapOf(QStringLiteral("big"));
        SheetPage p;
        int authors = 0;
        const PrintJob job { noeuds, QSizeF(1024, 768),
            [&] {
                ++authors;
                return QStringLiteral("Marie");
            },
            PageSetup { PageMode::Tiles, columns, rows } };
        QVERIFY(ImprimerExemplaire(p, job));
        const int n = columns * rows;
        QCOMPARE(int(p.sheets.size()), n);
        QCOMPARE(p.s.calls(QStringLiteral("newPage")).size(), n - 1);
        QCOMPARE(p.s.calls(QStringLiteral("begin")).size(), 1);
        QCOMPARE(p.s.calls(QStringLiteral("end")).size(), 1);
        QCOMPARE(authors, 1);
        // Each sheet: its frame first, its mark last; the title block on the last one only.
        const double stepX = 800 - sheetOverlap(p.s);
        // Neighbouring sheets share a strip of `sheetOverlap`, so each starts that much before the
        // previous one ends.
        const double stepY = 600 - sheetOverlap(p.s);
        QRectF wholeMap;
        for (int f = 0; f < n; ++f) {
            QCOMPARE(p.s.drawn[p.sheets[f]].kind, QStringLiteral("box"));
            const std::size_t fin = f + 1 < n ? p.sheets[f + 1] : p.s.drawn.size();
            const int boxes = int(std::count_if(p.s.drawn.begin() + qsizetype(p.sheets[f]),
                p.s.drawn.begin() + qsizetype(fin),
                [](const auto &d) { return d.kind == QLatin1String("box"); }));
            QCOMPARE(boxes, f == n - 1 ? 2 : 1);
            // The same tree on every sheet, moved by the sheet's place.
            const std::vector<ExtentSurface::Drawn> pieces
                = treeText(p, std::size_t(f), f == n - 1);
            // Sheets run row by row: in 3 x 2, sheet 4 is column 1, row 1, counted from 0. Moving
            // its pieces by that place brings them back to whole-map coordinates, where the first
            // sheet serves as reference.
            const QPointF place((f % columns) * stepX, (f / columns) * stepY);
            const QRectF e = extended(pieces).translated(place);
            if (f == 0)
                wholeMap = e;
            // Captions are anchored on whole pixels of each sheet: within a pixel.
            QVERIFY2(std::abs(e.left() - wholeMap.left()) <= 1
                    && std::abs(e.top() - wholeMap.top()) <= 1,
                qPrintable(QString::number(f)));
        }
        // The opening quote in the filter keeps only texts that begin with "Page ".
        const QStringList marks
            = p.s.calls(QStringLiteral("print")).filter(QStringLiteral("\"Page "));
        QCOMPARE(marks.size(), n);
        // The mark counts from 1: the last sheet of 3 x 2 reads "Page 6 sur 6 : colonne 3, rangée
        // 2".
        QVERIFY(marks.last().contains(QStringLiteral("Page %1 sur %1 : colonne %2, rangée %3")
                                          .arg(n)
                                          .arg(columns)
                                          .arg(rows)));
        // The sheets' union holds the map, which reaches into the last column and row.
        const QRectF union_(0, 0, stepX * (columns - 1) + 800, stepY * (rows - 1) + 600);
        QVERIFY(union_.contains(wholeMap));
        // Ending before the last column or row starts would leave those sheets without any of the
        // map.
        QVERIFY(wholeMap.right() > stepX * (columns - 1));
        QVERIFY(wholeMap.bottom() > stepY * (rows - 1));
    }
};

QTEST_GUILESS_MAIN(tst_pageSetup)
#include "tst_pageSetup.moc"
