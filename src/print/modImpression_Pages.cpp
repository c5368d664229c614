// The whole map on paper: fitted to one sheet with its proportions kept, or spread over
// several sheets that overlap a little.
#include "print/modImpression.h"

#include "display/ScopedFont.h"
#include "display/modMap.h"
#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Something the tree draws: a rectangle given by its offsets from a point of the layout that
// the scale moves, in page pixels that it does not (captions keep their printed size).
struct Piece {
    double ax, ay;
    double left, top, right, bottom;
};

QRectF extentAt(const std::vector<Piece> &pieces, double k)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    double x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const Piece &p : pieces) {
        x0 = std::min(x0, k * p.ax + p.left);
        y0 = std::min(y0, k * p.ay + p.top);
        x1 = std::max(x1, k * p.ax + p.right);
        y1 = std::max(y1, k * p.ay + p.bottom);
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// The pieces of the tree as drawTreeAt draws it, measured on the page.
std::vector<Piece> piecesOf(
    Surface &page, const NoeudList &nodes, const std::vector<QPoint> &positions)
{
    std::vector<Piece> pieces;
    if (nodes.isEmpty() || positions.size() != std::size_t(nodes.size()))
        return pieces;
    const qint32 profondeur = modMap::Profondeur(nodes, 0);
    walkTree(
        nodes, 0, 1,
        [&](const TreeStep &step) {
            if (step.parent < 0)
                return;
            const int l = step.level - 1;
            const QPoint p = positions[std::size_t(step.parent)];
            const QPoint c = positions[std::size_t(step.node)];
            const QString &caption = nodes[step.node].Legende;
            const double hw = std::max(1, modMap::branchWidth(profondeur, l)) / 2.0 + 1;
            pieces.push_back({ double(p.x()), double(p.y()), -hw, -hw, hw, hw });
            pieces.push_back({ double(c.x()), double(c.y()), -hw, -hw, hw, hw });
            // The caption's angle does not change with the scale: both axes take the same.
            const double dx = double(c.x()) - p.x();
            const double dy = double(c.y()) - p.y();
            const qint32 angle
                = dx == 0 ? 90 : qint32(std::nearbyint(-std::atan(dy / dx) * 180 / Pi));
            const quint8 fontSize = modMap::captionSize(profondeur, l);
            const ScopedFont scopedFont(page, modImpression::printerFont(page, fontSize, 0));
            const double w = page.textWidth(caption);
            const double h = page.textHeight(caption);
            const double theta = angle * Pi / 180;
            const double ux = std::cos(theta), uy = -std::sin(theta);
            const double vx = std::sin(theta), vy = std::cos(theta);
            const double sx = -ux * w / 2, sy = -uy * w / 2;
            const double xs[4] = { sx, sx + w * ux, sx + h * vx, sx + w * ux + h * vx };
            const double ys[4] = { sy, sy + w * uy, sy + h * vy, sy + w * uy + h * vy };
            // One pixel more each way for the anchor's rounding to whole pixels.
            pieces.push_back({ (double(p.x()) + c.x()) / 2, (double(p.y()) + c.y()) / 2,
                *std::min_element(xs, xs + 4) - 1, *std::min_element(ys, ys + 4) - 1,
                *std::max_element(xs, xs + 4) + 1, *std::max_element(ys, ys + 4) + 1 });
        },
        [](const TreeStep &) {});
    // The bubble, as ImprimerBulle sizes it, and its URL's line below the caption.
    const Noeud &root = nodes[0];
    const QPoint middle = positions[0];
    const double a = std::nearbyint(page.textWidth(root.Legende));
    const double b = std::nearbyint(page.textHeight(root.Legende));
    const double d = std::nearbyint(page.textWidth(QStringLiteral("OO")) + a * 0.5);
    const double f = std::nearbyint(page.textHeight(QStringLiteral("O")) / 2 + b * 0.5);
    const double aspect = d > 0 ? f / d : 1;
    const double rx = (aspect <= 1 ? d : d / aspect) + 2;
    const double ry = (aspect <= 1 ? d * aspect : d) + 2;
    pieces.push_back({ double(middle.x()), double(middle.y()), -rx, -ry, rx, ry });
    if (!root.URL.isEmpty())
        pieces.push_back({ double(middle.x()), double(middle.y()), 0, -b / 2, 0, 1.5 * b });
    return pieces;
}

void writeAt(Surface &page, float x, float y, const QString &text)
{
    page.setCurrentX(x);
    page.setCurrentY(y);
    page.print(text);
}

}

namespace modImpression {

QRectF titleBlockRect(Surface &page)
{
    // The same measures as ImprimerCartouche.
    const float w = page.textWidth(QString(30, QLatin1Char('O')));
    const float h = page.textHeight(QStringLiteral("O"));
    const float r = 2 * h;
    const float sw = page.width();
    const float sh = page.height();
    return QRectF(QPointF(sw - w - 1, sh - 3 * r - 1), QPointF(sw - 1, sh - 1));
}

double sheetOverlap(const Surface &page)
{
    // 10 mm: enough to lay the sheets over one another and glue them.
    return 10.0 / 25.4 * 1440.0 / double(page.twipsPerPixelY());
}

WholeMapPlacement fitWholeMap(Surface &page, const NoeudList &nodes,
    const std::vector<QPoint> &positions, const QRectF &target)
{
    const std::vector<Piece> pieces = piecesOf(page, nodes, positions);
    WholeMapPlacement p;
    if (pieces.empty() || target.width() <= 0 || target.height() <= 0)
        return p;
    // How much of the target the drawing takes at scale k, on its fuller axis: a convex
    // function of k, so the scales that fit form one interval, and the largest is its end.
    const auto need = [&](double k) {
        const QRectF e = extentAt(pieces, k);
        return std::max(e.width() / target.width(), e.height() / target.height());
    };
    double high = 1;
    while (need(high) <= 1 && high < 1e6)
        high *= 2;
    double k = 1;
    if (need(high) <= 1) {
        // Nodes all in one place (a map of one node): any scale does.
        k = 1;
    } else {
        double low = 0;
        if (need(0) > 1) {
            // The best scale first; then the largest that fits beyond it, if any does.
            double a = 0, b = high;
            for (int i = 0; i < 100; ++i) {
                const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
                if (need(m1) <= need(m2))
                    b = m2;
                else
                    a = m1;
            }
            low = (a + b) / 2;
        }
        if (need(low) > 1) {
            k = low;
        } else {
            for (int i = 0; i < 100; ++i) {
                const double m = (low + high) / 2;
                (need(m) <= 1 ? low : high) = m;
            }
            k = low;
        }
    }
    const QRectF e = extentAt(pieces, k);
    p.scale = k;
    p.origin = target.center() - e.center();
    p.drawn = e.translated(p.origin);
    return p;
}

void beginSheet(Surface &s)
{
    s.setFillStyle(FillStyle::Solid);
    s.setFillColor(Qt::white);
    s.setForeColor(Qt::black);
    s.setDrawWidth(1);
    s.box(0, 0, s.width() - 1, s.height() - 1);
    s.setTransparentText(true);
}

void markSheet(Surface &s, int n, int sheets, int columns)
{
    // Where the sheet goes among the others, in its top-left corner.
    const double margin = s.textHeight(QStringLiteral("O"));
    s.setForeColor(Qt::black);
    writeAt(s, float(margin / 2), float(margin / 2),
        QStringLiteral("Page %1 sur %2 : colonne %3, rangée %4")
            .arg(n + 1)
            .arg(sheets)
            .arg(n % columns + 1)
            .arg(n / columns + 1));
}

SheetGrid sheetGrid(Surface &page, int columns, int rows)
{
    SheetGrid g;
    g.columns = std::max(1, columns);
    g.rows = std::max(1, rows);
    const double sw = page.width();
    const double sh = page.height();
    const double overlap = g.sheets() > 1 ? sheetOverlap(page) : 0;
    g.stepX = sw - overlap;
    g.stepY = sh - overlap;
    g.size = QSizeF(g.stepX * (g.columns - 1) + sw, g.stepY * (g.rows - 1) + sh);
    const double margin = page.textHeight(QStringLiteral("O"));
    const double aboveBlock = g.size.height() - (sh - titleBlockRect(page).top());
    g.mapSpace
        = QRectF(QPointF(margin, margin), QPointF(g.size.width() - margin, aboveBlock - margin));
    return g;
}

bool printSheets(PrintPage &page, const PrintJob &job, const SheetGrid &grid,
    const std::function<void(Surface &s, QPointF corner)> &draw)
{
    Surface &s = page.surface();
    const int sheets = grid.sheets();
    for (int n = 0; n < sheets; ++n) {
        if (n > 0 && !page.nextSheet())
            return false;
        beginSheet(s);
        if (n == sheets - 1)
            ImprimerCartouche(s, job);
        const int column = n % grid.columns;
        const int row = n / grid.columns;
        draw(s, QPointF(column * grid.stepX, row * grid.stepY));
        if (sheets > 1)
            markSheet(s, n, sheets, grid.columns);
    }
    return page.endCopy();
}

bool printWholeMap(PrintPage &page, const PrintJob &job)
{
    if (!page.beginCopy())
        return false;
    Surface &s = page.surface();
    const PageSetup &setup = job.setup;
    const bool tiles = setup.mode == PageMode::Tiles;
    const SheetGrid grid = sheetGrid(s, tiles ? setup.columns : 1, tiles ? setup.rows : 1);
    const std::vector<QPoint> positions = nodePositions(job);
    const WholeMapPlacement place = fitWholeMap(s, job.nodes, positions, grid.mapSpace);
    return printSheets(page, job, grid, [&](Surface &sheet, QPointF corner) {
        const double ox = place.origin.x() - corner.x() - double(sheet.width() / 2.0f);
        const double oy = place.origin.y() - corner.y() - double(sheet.height() / 2.0f);
        drawTreeAt(sheet, job.nodes, positions, 0, 1, [&](QPoint nd) {
            return std::pair { ox + place.scale * nd.x(), oy + place.scale * nd.y() };
        });
    });
}

}
