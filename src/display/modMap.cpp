// Layout and drawing of the map. Both go through the tree's one walk, so that no depth of map
// can overflow the call stack, and both visit the nodes in the order a recursive walk would: a
// child's whole subtree before its next sibling.
#include "display/modMap.h"

#include "display/AiryMapLayout.h"
#include "display/CaptionWidthMemo.h"
#include "display/modEcriture.h"
#include "model/Folding.h"
#include "model/Geometry.h"
#include "model/NodePositions.h"
#include "model/TreeWalk.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using modMap::branchWidth;
using modMap::captionSize;
using modMap::levelColor;
using modMap::Profondeur;

const QString TwoOs = QStringLiteral("OO");

// Remainder by 360 of an angle first rounded to whole degrees, sign of the angle kept.
qint64 remainder360(double angle)
{
    constexpr double bound = 9.0e18;
    const double a = std::clamp(angle, -bound, bound);
    return std::llrint(a) % 360;
}

bool inRange(const NoeudList &nodes, qint32 index)
{
    return index >= 0 && index < nodes.size();
}

struct Layout {
    const NoeudList &nodes;
    modEcriture::CaptionFonts &fonts;
    qint32 depth;
    // Folded nodes are leaves.
    bool folding = false;
    // What the walk fills: the positions and the caption placements.
    MapLayout &value;
    // The widths kept from the last layout on this surface, or none.
    CaptionWidthMemo *memo = nullptr;
    const Surface *surface = nullptr;
    float twips = 0;
};

// The width that places child `n`: its caption followed by "OO", in its parent's level's size.
float placingWidth(Layout &p, qint32 n, const QString &caption, quint8 s)
{
    if (!p.memo)
        return p.fonts.width(caption + TwoOs, s);
    const qint32 h = modEcriture::fontHeight(p.twips, s);
    if (const float *kept = p.memo->find(*p.surface, n, caption, h))
        return *kept;
    const float w = p.fonts.width(caption + TwoOs, s);
    p.memo->keep(*p.surface, n, caption, h, w);
    return w;
}

// The classic caption of a child at its parent's level `level`, from the two positions.
void placeClassicCaption(MapLayout &l, qint32 parent, qint32 child, qint32 level)
{
    MapCaption &c = l.captions[std::size_t(child)];
    const QPoint p = l.positions[std::size_t(parent)];
    const QPoint f = l.positions[std::size_t(child)];
    c.place = modMap::placeCaption(
        l.halfWidth, l.halfHeight, p.x(), p.y(), f.x(), f.y(), level, l.letterHeight);
    c.size = captionSize(l.profondeur, level);
    c.shown = true;
}

// The children a walk goes through: none below a folded node when folds are honoured.
int shownChildren(const Noeud &n, bool folding)
{
    return folding && n.folded ? 0 : n.NbFils;
}

// The walk behind PlacerNoeud. Each node entered leaves a frame for its children: its
// corrected sector start, the step between its children and its unrounded position.
void layOut(Layout &p, qint32 index, double start, double end, double x, double y, qint32 level)
{
    struct Frame {
        double a;
        double spacing;
        double x;
        double y;
        // The root's caption widths that push its children out.
        float rootWithOs;
        float rootAlone;
    };
    // The frames of the nodes from the start down to the one entered last.
    std::vector<Frame> frames;
    const NoeudList &nodes = p.nodes;
    MapLayout &out = p.value;

    auto placeNode = [&](qint32 n, double a, double b, double x, double y, qint32 level) {
        const Noeud &node = nodes[n];
        out.positions[std::size_t(n)] = QPoint(roundToInt32(x), roundToInt32(y));
        out.placed[std::size_t(n)] = true;
        Frame frame { 0, 0, x, y, 0, 0 };
        const int k = shownChildren(node, p.folding);
        if (k == 0) {
            frames.push_back(frame);
            return;
        }
        if (a < 0)
            a += 360;
        if (b < a)
            b += 360;
        double spacing;
        if (k == 1) {
            spacing = 0;
            a = (a + b) / 2;
        } else if (remainder360(a) == remainder360(b)) {
            // A full circle: the last child must not fall on the first.
            spacing = (b - a) / k;
        } else {
            spacing = (b - a) / (k - 1);
        }
        frame.a = a;
        frame.spacing = spacing;
        if (n == 0) {
            const quint8 s = captionSize(p.depth, level);
            frame.rootWithOs = p.fonts.width(node.Legende + TwoOs, s);
            frame.rootAlone = p.fonts.width(node.Legende, s);
        }
        frames.push_back(frame);
    };

    const auto enter = [&](const TreeStep &step) {
        if (step.parent < 0) {
            placeNode(step.node, start, end, x, y, step.level);
            return;
        }
        const Frame frame = frames.back();
        const qint32 parentLevel = step.level - 1;
        const Noeud &child = nodes[step.node];
        const double theta = frame.a + step.slot * frame.spacing;
        const qint32 sector = 90 - 9 * parentLevel;
        double xf;
        double yf;
        if (child.PosForcee) {
            xf = child.X;
            yf = child.Y;
        } else {
            // The angle in radians goes through single precision before its cosine and sine.
            const float radians = float(Pi * (theta / 180.0));
            const double cosine = std::cos(double(radians));
            const double sine = std::sin(double(radians));
            const quint8 s = captionSize(p.depth, parentLevel);
            const double d = placingWidth(p, step.node, child.Legende, s);
            xf = frame.x + cosine * d;
            yf = frame.y - sine * d;
            if (step.parent == 0) {
                xf += cosine * frame.rootWithOs / 2;
                yf -= sine * frame.rootAlone / 2;
            }
        }
        placeNode(step.node, theta - sector / 2.0, theta + sector / 2.0, xf, yf, step.level);
        placeClassicCaption(out, step.parent, step.node, parentLevel);
    };
    walkTree(p.nodes, index, level, p.folding, enter, [&](const TreeStep &) { frames.pop_back(); });
}

struct Drawing {
    const Document &doc;
    Surface &surface;
    const DrawOptions &options;
    qint32 depth;
    double halfWidth;
    double halfHeight;
    // The value drawn; it places the nodes and their captions.
    const MapLayout *layout = nullptr;

    // Where the layout put node `n`; its record's place when the value does not cover it.
    QPoint position(qint32 n) const
    {
        if (layout)
            return layout->positionOf(n, doc.Noeuds);
        const Noeud &node = doc.Noeuds[n];
        return QPoint(node.X, node.Y);
    }
};

Drawing prepareDrawing(const Document &doc, Surface &surface, const DrawOptions &options,
    qint32 depth, const MapLayout *layout)
{
    return Drawing { doc, surface, options, depth, double(surface.width() / 2.0f),
        double(surface.height() / 2.0f), layout };
}

void drawBubble(Drawing &d, qint32 x, qint32 y, qint32 index)
{
    Surface &surface = d.surface;
    const Noeud &node = d.doc.Noeuds[index];
    const qint32 w = roundToInt32(surface.textWidth(node.Legende));
    const qint32 h = roundToInt32(surface.textHeight(node.Legende));
    const double c = w / 2.0;
    const double e = h / 2.0;
    const qint32 rx = roundToInt32(c + surface.textWidth(TwoOs));
    const qint32 ry = roundToInt32(surface.textHeight(QStringLiteral("O")) / 2.0f + e);

    surface.setFillColor(QColor(255, 255, 255));
    surface.setFillStyle(FillStyle::Solid);
    surface.setDrawWidth(2);
    // No outline colour of its own: the outline takes the foreground colour in force.
    // A caption and "OO" that measure nothing give a point, not a division by zero.
    const float aspect = rx != 0 ? float(double(ry) / double(rx)) : 1.0f;
    surface.ellipse(float(d.halfWidth + x), float(d.halfHeight + y), float(rx), aspect);
    surface.setDrawWidth(1);

    if (index == d.doc.NoeudCourant) {
        surface.setForeColor(QColor(0, 0, 0));
        surface.setDrawStyle(DrawStyle::Dot);
        surface.setFillStyle(FillStyle::Transparent);
        surface.box(float(d.halfWidth + x - c - 2), float(d.halfHeight + y - e - 2),
            float(d.halfWidth + x + c + 2), float(d.halfHeight + y + e + 2));
        surface.setDrawStyle(DrawStyle::Solid);
    }

    surface.setCurrentX(float(d.halfWidth + x - c));
    surface.setCurrentY(float(d.halfHeight + y - e));
    surface.setForeColor(QColor(0, 0, 0));
    surface.print(node.Legende + QStringLiteral("\r\n") + node.URL);
}

// One child's forced mark, branch and caption, drawn before the child's own subtree.
void drawBranch(Drawing &d, qint32 parent, const Noeud &child, qint32 index, qint32 level,
    const MapCaption *caption)
{
    Surface &surface = d.surface;
    const QPoint from = d.position(parent);
    const QPoint to = d.position(index);
    const qint32 x0 = from.x();
    const qint32 y0 = from.y();
    const qint32 xc = to.x();
    const qint32 yc = to.y();

    const float px0 = float(d.halfWidth + x0);
    const float py0 = float(d.halfHeight + y0);
    const float pxc = float(d.halfWidth + xc);
    const float pyc = float(d.halfHeight + yc);

    if (child.PosForcee && d.options.showForcedPositions) {
        surface.setFillStyle(FillStyle::Solid);
        surface.setFillColor(QColor(0, 0, 255));
        surface.circle(pxc, pyc, 5, QColor(0, 0, 255));
        surface.setFillStyle(FillStyle::Transparent);
    }

    surface.setForeColor(levelColor(level));
    surface.setDrawWidth(branchWidth(d.depth, level));
    surface.line(px0, py0, pxc, pyc);
    surface.setDrawWidth(1);

    if (!caption)
        return;
    const quint8 s = caption->size;
    const SlantedCaption &place = caption->place;
    // A drawing through a cut of the window skips the captions that cannot show there, before
    // any font is made.
    const std::vector<bool> *shown = d.options.captions;
    if (shown && (std::size_t(index) >= shown->size() || !(*shown)[std::size_t(index)]))
        return;
    // Each caption makes and deletes its own fonts, so that between two captions the
    // window's font is the only one there is.
    if (caption->lines.isEmpty()) {
        // Only on the surface the widths were kept for: a zoomed view measures in its own way.
        CaptionWidthMemo *widths = d.options.widths;
        if (!widths || !widths->keptFor(surface)) {
            modEcriture::EcrireIncline(surface, place.x, place.y, place.alpha, child.Legende, s);
            return;
        }
        const qint32 h = modEcriture::fontHeight(surface.twipsPerPixelY(), s);
        float width;
        if (const float *kept = widths->findAlone(surface, index, child.Legende, h)) {
            width = *kept;
        } else {
            width = modEcriture::LargeurTexteIncline(surface, child.Legende, s);
            widths->keepAlone(surface, index, child.Legende, h, width);
        }
        modEcriture::EcrireIncline(surface, place.x, place.y, place.alpha, child.Legende, s, width);
        return;
    }
    const double spacing = double(caption->lineSpacing);
    const double r = double(place.alpha) * Pi / 180.0;
    for (qsizetype i = 0; i < caption->lines.size(); ++i) {
        const double t = spacing * double(i);
        modEcriture::EcrireIncline(surface, roundToInt32(place.x + t * std::sin(r)),
            roundToInt32(place.y + t * std::cos(r)), place.alpha, caption->lines[i], s);
    }
}

// The window's marks at a node, drawn once its branch is done and before its selection
// disc: a ring when the find bar found it, and on a folded node a disc with a plus and the
// number of nodes its branch hides. The drawing state is left as it was found, so that the
// drawing that follows sees exactly what it would see without the marks.
void drawMarks(Drawing &d, qint32 n, qint32 level, qint32 parent)
{
    Surface &surface = d.surface;
    const Noeud &node = d.doc.Noeuds[n];
    const bool found = d.options.matches && std::size_t(n) < d.options.matches->size()
        && (*d.options.matches)[std::size_t(n)];
    const bool foldMark = d.options.folding && node.folded && node.NbFils > 0;
    const bool note = d.options.noteMarks && node.extras && node.extras->hasNote();
    if (!found && !foldMark && !note)
        return;

    const QColor oldFore = surface.foreColor();
    const QColor oldFill = surface.fillColor();
    const FillStyle oldFillStyle = surface.fillStyle();
    const int oldDrawWidth = surface.drawWidth();
    const DrawStyle oldDrawStyle = surface.drawStyle();
    const float oldX = surface.currentX();
    const float oldY = surface.currentY();

    const QPoint at = d.position(n);
    const float x = float(d.halfWidth + at.x());
    const float y = float(d.halfHeight + at.y());
    // The root's marks go round its bubble, measured as the bubble measures itself.
    const bool isRoot = level == 1;
    float rx = 0;
    float ry = 0;
    if (isRoot) {
        const double c = roundToInt32(surface.textWidth(node.Legende)) / 2.0;
        const double e = roundToInt32(surface.textHeight(node.Legende)) / 2.0;
        rx = float(roundToInt32(c + surface.textWidth(TwoOs)));
        ry = float(roundToInt32(surface.textHeight(QStringLiteral("O")) / 2.0f + e));
    }
    surface.setDrawStyle(DrawStyle::Solid);

    if (found) {
        const QColor orange(255, 140, 0);
        surface.setFillStyle(FillStyle::Transparent);
        surface.setDrawWidth(3);
        if (isRoot)
            surface.ellipse(x, y, rx + 5, (ry + 5) / (rx + 5), orange);
        else
            surface.circle(x, y, 10, orange);
    }

    if (foldMark) {
        const QColor colour = isRoot ? QColor(0, 0, 0) : levelColor(level - 1);
        // Beside the root's bubble, on the node's own point elsewhere.
        const float cx = isRoot ? x + rx + 9 : x;
        const float cy = y;
        surface.setDrawWidth(1);
        surface.setFillStyle(FillStyle::Solid);
        surface.setFillColor(QColor(255, 255, 255));
        surface.circle(cx, cy, 7, colour);
        surface.setForeColor(colour);
        surface.line(cx - 4, cy, cx + 4, cy);
        surface.line(cx, cy - 4, cx, cy + 4);
        // The count goes on the far side of the node from its parent, clear of its branch.
        const QString count = QString::number(Folding::descendantCount(d.doc.Noeuds, n));
        const float w = surface.textWidth(count);
        const float h = surface.textHeight(count);
        const bool onLeft = parent >= 0 && at.x() < d.position(parent).x();
        surface.setCurrentX(onLeft ? cx - 10 - w : cx + 10);
        surface.setCurrentY(cy - h / 2);
        surface.print(count);
    }

    if (note) {
        // A small sheet with a folded corner above the node's point (above the root's bubble),
        // clear of the fold mark and of the caption's start.
        const float gx = isRoot ? x + rx - 4 : x + 6;
        const float hy = isRoot ? y - ry - 12 : y - 16;
        surface.setDrawWidth(1);
        surface.setFillStyle(FillStyle::Solid);
        surface.setFillColor(QColor(255, 240, 140));
        surface.setForeColor(QColor(120, 100, 0));
        surface.box(gx, hy, gx + 8, hy + 10);
        surface.line(gx + 5, hy, gx + 8, hy + 3);
        surface.line(gx + 2, hy + 4, gx + 6, hy + 4);
        surface.line(gx + 2, hy + 7, gx + 6, hy + 7);
    }

    surface.setForeColor(oldFore);
    surface.setFillColor(oldFill);
    surface.setFillStyle(oldFillStyle);
    surface.setDrawWidth(oldDrawWidth);
    surface.setDrawStyle(oldDrawStyle);
    surface.setCurrentX(oldX);
    surface.setCurrentY(oldY);
}

void drawTree(Drawing &d, const MapLayout &layout, qint32 index, qint32 level)
{
    const NoeudList &nodes = d.doc.Noeuds;
    const std::vector<bool> *drawnFlags = d.options.drawn;
    const auto isDrawn = [&](qint32 n) {
        return !drawnFlags || n == 0
            || (std::size_t(n) < drawnFlags->size() && (*drawnFlags)[std::size_t(n)]);
    };
    const auto enter = [&](const TreeStep &step) {
        if (step.parent >= 0 && isDrawn(step.node))
            drawBranch(d, step.parent, nodes[step.node], step.node, step.level - 1,
                layout.caption(step.node));
    };
    // All children done: the bubble covers the starts of the root's branches, and a selection
    // disc covers the ends of the branches it joins.
    const auto leave = [&](const TreeStep &step) {
        if (!isDrawn(step.node))
            return;
        const Noeud &node = nodes[step.node];
        const QPoint at = d.position(step.node);
        if (step.level == 1)
            drawBubble(d, at.x(), at.y(), step.node);
        if (d.options.matches || (d.options.folding && node.folded)
            || (d.options.noteMarks && node.extras))
            drawMarks(d, step.node, step.level, step.parent);
        if (step.node == d.doc.NoeudCourant && step.node != 0) {
            Surface &surface = d.surface;
            surface.setFillColor(QColor(255, 255, 255));
            surface.setForeColor(QColor(255, 0, 0));
            surface.setFillStyle(FillStyle::Solid);
            surface.circle(
                float(d.halfWidth + at.x()), float(d.halfHeight + at.y()), 5, QColor(255, 0, 0));
        }
    };
    if (d.options.order && index == 0 && level == 1) {
        for (const DrawStep &s : *d.options.order) {
            if (!inRange(nodes, s.node) || (s.parent >= 0 && !inRange(nodes, s.parent)))
                continue;
            const TreeStep step { s.node, s.parent, 0, s.level };
            if (s.leave)
                leave(step);
            else
                enter(step);
        }
        return;
    }
    walkTree(nodes, index, level, d.options.folding, enter, leave);
}

}

namespace modMap {

MapLayout emptyLayout(const NoeudList &nodes, Surface &surface, qint32 depth, bool folding)
{
    MapLayout l;
    l.kind = LayoutKind::Classic;
    l.folding = folding;
    l.profondeur = depth;
    l.halfWidth = double(surface.width() / 2.0f);
    l.halfHeight = double(surface.height() / 2.0f);
    // The surface's own font is in force between captions: the letter that moves a caption
    // off its branch is measured in it.
    l.letterHeight = surface.textHeight(QStringLiteral("O"));
    const std::size_t n = std::size_t(nodes.size());
    l.positions.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        l.positions[i] = QPoint(nodes[qsizetype(i)].X, nodes[qsizetype(i)].Y);
    l.placed.assign(n, false);
    l.captions.resize(n);
    return l;
}

SlantedCaption placeCaption(double halfWidth, double halfHeight, const Noeud &parent,
    const Noeud &child, qint32 level, float letterHeight)
{
    return placeCaption(
        halfWidth, halfHeight, parent.X, parent.Y, child.X, child.Y, level, letterHeight);
}

SlantedCaption placeCaption(double halfWidth, double halfHeight, qint32 x0, qint32 y0, qint32 xc,
    qint32 yc, qint32 level, float letterHeight)
{
    // Between -90 and 90 degrees, so that no caption reads upside down.
    const float alpha = xc == x0
        ? 90.0f
        : float(-std::atan((double(yc) - double(y0)) / (double(xc) - double(x0))) * 180.0 / Pi);
    // The root's children are captioned three fifths of the way out, clear of the bubble;
    // deeper captions sit on the middle of their branch.
    qint32 ax;
    qint32 ay;
    if (level == 1) {
        ax = roundToInt32(halfWidth + (3.0 * xc + 2.0 * x0) / 5.0);
        ay = roundToInt32(halfHeight + (3.0 * yc + 2.0 * y0) / 5.0);
    } else {
        ax = roundToInt32(halfWidth + (double(x0) + double(xc)) / 2.0);
        ay = roundToInt32(halfHeight + (double(y0) + double(yc)) / 2.0);
    }
    // Half a letter off the branch, on the side below the caption's baseline.
    const double quarter = double(letterHeight / 4.0f);
    const double normal = double(90.0f - alpha) * Pi / 180.0;
    ax = roundToInt32(quarter * std::cos(normal) * 2.0 + ax);
    ay = roundToInt32(quarter * std::sin(normal) * 2.0 + ay);
    return SlantedCaption { ax, ay, alpha };
}

quint8 captionSize(qint32 depth, qint32 level)
{
    const double t = double(3 * (qint64(depth) - level)) / depth;
    return quint8(std::clamp<qint64>(std::llrint(t * t + 8), 0, 255));
}

int branchWidth(qint32 depth, qint32 level)
{
    const double t = 3.0 * (double(qint64(depth) - level) / depth);
    return int(std::clamp<qint64>(std::llrint(t * t + 1), 0, 1 << 20));
}

QColor levelColor(qint32 level)
{
    const qint64 l = level;
    return QColor(int((64 * l) % 256), int((128 * l) % 256), int((32 * l) % 256));
}

qint32 Profondeur(const NoeudList &nodes, qint32 index, bool folding)
{
    qint32 depth = 0;
    walkTree(
        nodes, index, 1, folding,
        [&](const TreeStep &step) { depth = std::max(depth, step.level); },
        [](const TreeStep &) {});
    return depth;
}

MapLayout layOutMap(const NoeudList &nodes, Surface &surface, LayoutKind kind, bool folding)
{
    return layOutMap(nodes, surface, kind, folding, Profondeur(nodes, 0, folding));
}

MapLayout layOutMap(const NoeudList &nodes, Surface &surface, LayoutKind kind, bool folding,
    qint32 depth, CaptionWidthMemo *memo)
{
    if (kind == LayoutKind::Airy)
        return airyMapLayout(nodes, surface, folding, depth);
    MapLayout layout = emptyLayout(nodes, surface, depth, folding);
    if (nodes.isEmpty())
        return layout;
    modEcriture::CaptionFonts fonts(surface);
    Layout p { nodes, fonts, depth, folding, layout, memo, &surface, surface.twipsPerPixelY() };
    layOut(p, 0, 0, 360, 0, 0, 1);
    return layout;
}

MapLayout storedLayout(
    const NoeudList &nodes, Surface &surface, bool folding, qint32 index, qint32 level)
{
    MapLayout layout = emptyLayout(nodes, surface, Profondeur(nodes, 0, folding), folding);
    walkTree(
        nodes, index, level, folding,
        [&](const TreeStep &step) {
            layout.placed[std::size_t(step.node)] = true;
            if (step.parent >= 0)
                placeClassicCaption(layout, step.parent, step.node, step.level - 1);
        },
        [](const TreeStep &) {});
    return layout;
}

void storePositions(NoeudList &nodes, const MapLayout &layout)
{
    NodePositions::store(nodes, layout.positions, layout.placed);
}

SlantedBox captionBox(
    const MapLayout &layout, const NoeudList &nodes, qint32 index, modEcriture::CaptionFonts &fonts)
{
    const MapCaption *c = layout.caption(index);
    if (!c || index >= nodes.size())
        return SlantedBox { SlantedCaption { 0, 0, 0 }, 0, 0 };
    if (c->width >= 0 && c->height >= 0)
        return SlantedBox { c->place, double(c->width), double(c->height) };
    // One line as the drawing writes it: the text's own measure in the caption's size.
    const QString &text = nodes[index].Legende;
    return SlantedBox { c->place, double(fonts.width(text, c->size)),
        double(fonts.height(text, c->size)) };
}

void drawMap(
    const Document &doc, Surface &surface, const DrawOptions &options, const MapLayout &layout)
{
    if (doc.Noeuds.isEmpty())
        return;
    Drawing d = prepareDrawing(doc, surface, options, layout.profondeur, &layout);
    drawTree(d, layout, 0, 1);
}

void PlacerNoeud(NoeudList &nodes, Surface &surface, qint32 index, double start, double end,
    double x, double y, qint32 level)
{
    if (!inRange(nodes, index))
        return;
    const qint32 depth = Profondeur(nodes, 0);
    MapLayout layout = emptyLayout(nodes, surface, depth, false);
    {
        modEcriture::CaptionFonts fonts(surface);
        Layout p { nodes, fonts, depth, false, layout };
        layOut(p, index, start, end, x, y, level);
    }
    storePositions(nodes, layout);
}

MapLayout CalculerPositions(
    NoeudList &nodes, Surface &surface, bool folding, LayoutKind kind, CaptionWidthMemo *memo)
{
    const qint32 depth = nodes.isEmpty() ? 1 : Profondeur(nodes, 0, folding);
    MapLayout layout = layOutMap(nodes, surface, kind, folding, depth, memo);
    storePositions(nodes, layout);
    return layout;
}

void DessinerArbre(
    const Document &doc, Surface &surface, const DrawOptions &options, qint32 index, qint32 level)
{
    if (!doc.isNode(index))
        return;
    const MapLayout layout = storedLayout(doc.Noeuds, surface, options.folding, index, level);
    Drawing d = prepareDrawing(doc, surface, options, layout.profondeur, &layout);
    drawTree(d, layout, index, level);
}

void DessinerBulle(const Document &doc, Surface &surface, qint32 x, qint32 y, qint32 index)
{
    if (!doc.isNode(index))
        return;
    Drawing d = prepareDrawing(doc, surface, DrawOptions {}, Profondeur(doc.Noeuds, 0), nullptr);
    drawBubble(d, x, y, index);
}

MapLayout Redessiner(Document &doc, Surface &surface, const DrawOptions &options)
{
    surface.clear();
    if (doc.Noeuds.isEmpty())
        return MapLayout {};
    // The tree's shape does not change while it is laid out and drawn: one height serves both.
    const qint32 depth = Profondeur(doc.Noeuds, 0, options.folding);
    MapLayout layout = layOutMap(doc.Noeuds, surface, options.layout, options.folding, depth);
    storePositions(doc.Noeuds, layout);
    drawMap(doc, surface, options, layout);
    return layout;
}

}
