// The printed page: frame, title block, the tree stretched over the printable area and its
// captions slanted along the branches.
#include "print/modImpression.h"

#include "display/BoundsSurface.h"
#include "display/ScopedFont.h"
#include "display/ViewSurface.h"
#include "display/modEcriture.h"
#include "display/modMap.h"
#include "model/Document.h"
#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The first `count` characters; a character outside the basic plane is never split in two.
QString firstCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n) {
        const bool surrogatePair = text.at(end).isHighSurrogate() && end + 1 < text.size()
            && text.at(end + 1).isLowSurrogate();
        end += surrogatePair ? 2 : 1;
    }
    return text.left(end);
}

void writeAt(Surface &page, float x, float y, const QString &text)
{
    page.setCurrentX(x);
    page.setCurrentY(y);
    page.print(text);
}

}

namespace modImpression {

FontDesc printerFont(const Surface &page, quint8 size, qint32 angle)
{
    // The height is in the page's pixels: negative, so that it is the character height.
    return FontDesc { modEcriture::fontHeight(page.twipsPerPixelY(), size), angle * 10 };
}

float LargeurTexteInclineImprimante(Surface &page, const QString &text, quint8 size)
{
    const ScopedFont scopedFont(page, printerFont(page, size, 0));
    return page.textWidth(text);
}

void EcrireInclineImprimante(
    Surface &page, qint32 x, qint32 y, qint32 angle, const QString &text, quint8 size)
{
    // A font that could not be made leaves the current one in place, unrotated.
    const ScopedFont scopedFont(page, printerFont(page, size, angle));
    const double theta = angle * Pi / 180;
    const double width = LargeurTexteInclineImprimante(page, text, size);
    // Start half the width back along the slant, so that (x, y) is the middle of the top edge.
    page.setCurrentX(float(x - std::cos(theta) * width / 2));
    page.setCurrentY(float(y + std::sin(theta) * width / 2));
    page.setTransparentText(true);
    page.print(text);
}

void ImprimerBulle(Surface &page, const NoeudList &nodes, double px, double py, qint32 index)
{
    if (index < 0 || index >= nodes.size())
        return;
    const Noeud &node = nodes[index];
    const double a = std::nearbyint(page.textWidth(node.Legende));
    const double b = std::nearbyint(page.textHeight(node.Legende));
    const double d = std::nearbyint(page.textWidth(QStringLiteral("OO")) + a * 0.5);
    const double f = std::nearbyint(page.textHeight(QStringLiteral("O")) / 2 + b * 0.5);
    const double cx = double(page.width() / 2.0f) + px;
    const double cy = double(page.height() / 2.0f) + py;
    page.setFillColor(Qt::white);
    page.setFillStyle(FillStyle::Solid);
    page.setDrawWidth(2);
    // The outline keeps the colour of the last branch drawn.
    page.ellipse(float(cx), float(cy), float(d), d > 0 ? float(f / d) : 1.0f);
    page.setDrawWidth(1);
    page.setForeColor(Qt::black);
    // The URL goes on the next line, which starts at the page's left edge.
    writeAt(page, float(cx - a / 2), float(cy - b / 2),
        node.Legende + QStringLiteral("\r\n") + node.URL);
}

namespace {

    // The airy map laid out as the window lays it out: the same captions in the same fonts take
    // the same room, for an area of `area` page pixels (the page, or sheets side by side) so that
    // the anchors match the view's.
    struct AiryPrint {
        Document copy;
        DrawOptions options;
        MapLayout layout;
        QRectF extent;
        double twips = 0;
    };

    AiryPrint layOutAiry(const PrintJob &job, const QSizeF &area)
    {
        AiryPrint a;
        a.copy = unselectedCopy(job.nodes);
        BoundsSurface measure(area, job.dpi, job.font);
        a.options.showForcedPositions = false;
        a.options.layout = LayoutKind::Airy;
        a.layout = modMap::Redessiner(a.copy, measure, a.options);
        a.extent = measure.bounds();
        a.twips = measure.twipsPerPixelY();
        return a;
    }

    // The largest scale at which the extent fits `free`, within the view's limits; 0 for a
    // rectangle with no room.
    double airyScale(const AiryPrint &a, const QRectF &free)
    {
        if (free.width() <= 0 || free.height() <= 0)
            return 0.0;
        return std::min(free.width() / std::max(1.0, a.extent.width()),
            free.height() / std::max(1.0, a.extent.height()));
    }

    // The laid-out map as a surface of the size of `page` draws it: the drawing takes the
    // middle of the surface it draws on for the root's place, the captions' anchors the middle
    // of the area they were laid out for.
    void toSheet(AiryPrint &a, const Surface &page)
    {
        const qint32 dx = roundToInt32(a.layout.halfWidth - double(page.width() / 2.0f));
        const qint32 dy = roundToInt32(a.layout.halfHeight - double(page.height() / 2.0f));
        if (dx == 0 && dy == 0)
            return;
        for (MapCaption &c : a.layout.captions) {
            c.place.x -= dx;
            c.place.y -= dy;
        }
        a.layout.halfWidth -= dx;
        a.layout.halfHeight -= dy;
        a.extent.translate(-dx, -dy);
    }

    // Draws the laid-out map on `page` at `zoom`, the extent's middle at `where` in page pixels.
    void drawAiry(Surface &page, const PrintJob &job, AiryPrint &a, double zoom, QPointF where)
    {
        MapView view;
        view.setZoom(zoom);
        const QPointF middle(page.width() / 2.0, page.height() / 2.0);
        view.moveBy((where - middle) - zoom * (a.extent.center() - middle));
        // The surface's own font, which writes the root's caption, as a font of its pixel height.
        const QFont &f = job.font;
        const double pixels
            = f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF() * job.dpi / 72.0;
        const FontDesc own { -std::max(1, int(std::lrint(pixels))), 0 };
        ViewSurface viewSurface(page, view, own);
        viewSurface.measureAs(float(a.twips));
        modMap::drawMap(a.copy, viewSurface, a.options, a.layout);
    }

}

void printAiryMap(Surface &page, const PrintJob &job)
{
    if (job.nodes.isEmpty())
        return;
    const QSizeF pageSize(page.width(), page.height());
    AiryPrint a = layOutAiry(job, pageSize);
    if (a.extent.isNull())
        return;

    // The larger of the two free rectangles, above the title block or beside it, both inside
    // the page frame with a margin of a letter.
    const QRectF titleBlock = titleBlockRect(page);
    const double margin = page.textHeight(QStringLiteral("O"));
    const QRectF above(
        QPointF(margin, margin), QPointF(pageSize.width() - margin, titleBlock.top() - margin));
    const QRectF beside(
        QPointF(margin, margin), QPointF(titleBlock.left() - margin, pageSize.height() - margin));
    const QRectF free = airyScale(a, above) >= airyScale(a, beside) ? above : beside;
    const double zoom = std::clamp(airyScale(a, free), MapView::ZoomMin, MapView::ZoomMax);
    // The extent's middle goes to the middle of the free rectangle.
    drawAiry(page, job, a, zoom, free.center());
}

bool printAiryTiles(PrintPage &page, const PrintJob &job)
{
    if (!page.beginCopy())
        return false;
    Surface &s = page.surface();
    // The map is laid out for the sheets side by side and fills the space above the title block.
    const SheetGrid grid = sheetGrid(s, job.setup.columns, job.setup.rows);
    AiryPrint a;
    double zoom = 1;
    if (!job.nodes.isEmpty()) {
        a = layOutAiry(job, grid.size);
        zoom = std::clamp(airyScale(a, grid.mapSpace), MapView::ZoomMin, MapView::ZoomMax);
        toSheet(a, s);
    }
    return printSheets(page, job, grid, [&](Surface &sheet, QPointF corner) {
        // The sheet shows the large page from its own corner.
        if (!job.nodes.isEmpty() && !a.extent.isNull())
            drawAiry(sheet, job, a, zoom, grid.mapSpace.center() - corner);
    });
}

std::vector<QPoint> nodePositions(const PrintJob &job)
{
    const NoeudList &nodes = job.nodes;
    std::vector<QPoint> positions;
    positions.reserve(std::size_t(nodes.size()));
    for (qint32 i = 0; i < nodes.size(); ++i)
        positions.push_back(job.positions && job.positions->isPlaced(i)
                ? job.positions->positions[std::size_t(i)]
                : QPoint(nodes[i].X, nodes[i].Y));
    return positions;
}

bool ImprimerArbre(Surface &page, const PrintJob &job, qint32 index, int level)
{
    const NoeudList &nodes = job.nodes;
    const double mw = job.mapArea.width();
    const double mh = job.mapArea.height();
    // An empty map window gives no scale: the copy stops here.
    if (!(mw != 0 && mh != 0) || !std::isfinite(mw) || !std::isfinite(mh))
        return false;
    if (index < 0 || index >= nodes.size())
        return true;

    const float sw = page.width();
    const float sh = page.height();
    // The layout's window fills the printable area: each axis has its own factor.
    drawTreeAt(page, nodes, nodePositions(job), index, level, [&](QPoint n) {
        return std::pair { double(sw) * (n.x() / mw), double(sh) * (n.y() / mh) };
    });
    return true;
}

void drawTreeAt(Surface &page, const NoeudList &nodes, const std::vector<QPoint> &positions,
    qint32 index, int level, const PageOffsets &offset)
{
    if (index < 0 || index >= nodes.size() || positions.size() != std::size_t(nodes.size()))
        return;
    const float sw = page.width();
    const float sh = page.height();
    const double halfW = sw / 2.0f;
    const double halfH = sh / 2.0f;
    const qint32 profondeur = modMap::Profondeur(nodes, 0);

    // Depth first, as the drawing order matters: a branch, its caption, its whole subtree,
    // then the next sibling; the root's bubble once its branches are drawn.
    const auto enter = [&](const TreeStep &step) {
        if (step.parent < 0)
            return;
        const int l = step.level - 1;
        const auto [px, py] = offset(positions[std::size_t(step.parent)]);
        const auto [cx, cy] = offset(positions[std::size_t(step.node)]);

        // Whole degrees between -90 and 90, so that no caption reads upside down.
        const qint32 angle
            = cx == px ? 90 : qint32(std::nearbyint(-std::atan((cy - py) / (cx - px)) * 180 / Pi));
        page.setForeColor(modMap::levelColor(l));
        page.setDrawWidth(modMap::branchWidth(profondeur, l));
        page.setDrawStyle(DrawStyle::Solid);
        page.line(float(halfW + px), float(halfH + py), float(halfW + cx), float(halfH + cy));
        page.setDrawWidth(1);
        const quint8 fontSize = modMap::captionSize(profondeur, l);
        const qint32 x = roundToInt32(halfW + (px + cx) / 2);
        const qint32 y = roundToInt32(halfH + (py + cy) / 2);
        EcrireInclineImprimante(page, x, y, angle, nodes[step.node].Legende, fontSize);
    };
    const auto leave = [&](const TreeStep &step) {
        if (step.level == 1) {
            const auto [px, py] = offset(positions[std::size_t(step.node)]);
            ImprimerBulle(page, nodes, px, py, step.node);
        }
    };
    walkTree(nodes, index, level, enter, leave);
}

void ImprimerCartouche(Surface &page, const PrintJob &job)
{
    const float w = page.textWidth(QString(30, QLatin1Char('O')));
    const float h = page.textHeight(QStringLiteral("O"));
    const float m = h / 2;
    const float r = h + 2 * m;
    const float sw = page.width();
    const float sh = page.height();
    const float x0 = sw - w - 1;
    const float y0 = sh - 3 * r - 1;
    const float middle = (x0 + sw) / 2;

    page.box(x0, y0, sw - 1, sh - 1);
    page.line(x0, y0 + r, sw, y0 + r);
    page.line(x0, y0 + 2 * r, sw, y0 + 2 * r);
    page.line(middle, y0 + 2 * r, middle, sh);
    const QString title = job.nodes.isEmpty() ? QString() : job.nodes[0].Legende;
    writeAt(page, x0 + m, y0 + m, firstCharacters(title, 20));
    writeAt(page, x0 + m, y0 + r + m,
        QString::fromLatin1(Version::Title) + QStringLiteral(" v") + Version::text());
    // Asked while the page is being drawn, so that every copy can name its own author.
    const QString author = job.askAuthor ? job.askAuthor() : QString();
    writeAt(page, x0 + m, y0 + 2 * r + m, author);
    writeAt(page, middle + m, y0 + 2 * r + m,
        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

bool ImprimerExemplaire(PrintPage &page, const PrintJob &job)
{
    // The airy page shows the whole map, on one sheet unless the page set-up spreads it over
    // several; the page set-up's other modes place the classic layout's positions.
    if (job.layout == LayoutKind::Airy && job.setup.mode == PageMode::Tiles
        && job.setup.sheets() > 1)
        return printAiryTiles(page, job);
    if (job.setup.mode != PageMode::Window && job.layout != LayoutKind::Airy)
        return printWholeMap(page, job);
    if (!page.beginCopy())
        return false;
    Surface &s = page.surface();
    beginSheet(s);
    ImprimerCartouche(s, job);
    if (job.layout == LayoutKind::Airy)
        printAiryMap(s, job);
    else if (!ImprimerArbre(s, job, 0, 1))
        return false;
    return page.endCopy();
}

void Imprimer(PrintPage &page, int copies, const PrintJob &job)
{
    for (int i = 1; i <= copies; ++i)
        ImprimerExemplaire(page, job);
    page.finish();
}

}
