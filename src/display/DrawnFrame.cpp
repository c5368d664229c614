// The boxes a node's drawing keeps to, and the comparison of one drawing with the next.
#include "display/DrawnFrame.h"

#include "display/modEcriture.h"
#include "model/Folding.h"
#include "model/NodeExtras.h"
#include "model/TreeWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
enum Flag : quint8 {
    Drawn = 1,
    Selected = 2,
    Forced = 4,
    ForcedMark = 8,
    Match = 16,
    FoldMark = 32,
    // A caption of several lines: its later lines start at the drawing area's left edge.
    Anywhere = 64,
    // The sheet of a node's note.
    NoteMark = 128,
};
// Beyond this many changed nodes, or this share of the picture, the whole is drawn again: a
// region of many more rectangles costs more to build and to test each node against than the
// drawing it saves (a find-bar letter marking thousands of nodes).
constexpr std::size_t MaxChanged = 256;
constexpr double MaxShare = 0.5;
constexpr float Far = 1e9f;
// Window pixels added all round a box: antialiasing, pens and marks a pixel wide whatever the
// zoom.
constexpr double WindowMargin = 4;

}

// Everything but the texts, and the flags only when asked.
bool DrawnFrame::sameFields(const Node &a, const Node &b, bool flags)
{
    return a.x == b.x && a.y == b.y && a.px == b.px && a.py == b.py && a.parent == b.parent
        && a.level == b.level && a.foldCount == b.foldCount && a.cx == b.cx && a.cy == b.cy
        && a.alpha == b.alpha && a.cw == b.cw && a.ch == b.ch && a.size == b.size
        && (!flags || a.flags == b.flags);
}

namespace {
bool severalLines(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}
}

std::size_t DrawnFrame::bytes() const
{
    return m_nodes.capacity() * sizeof(Node) + m_boxes.capacity() * sizeof(Box)
        + m_ranks.capacity() * sizeof(qint64);
}

DrawnFrame::Setting DrawnFrame::settingOf(const Document &doc, const MapLayout &layout,
    Surface &measure, const DrawOptions &options, const MapView &view, QSize image)
{
    const NoeudList &records = doc.Noeuds;
    Setting s;
    s.image = image;
    s.area = QSizeF(measure.width(), measure.height());
    s.zoom = view.zoom();
    s.centre = view.centre();
    s.profondeur = records.isEmpty() ? 0 : layout.profondeur;
    s.kind = layout.kind;
    s.heightO = measure.textHeight(QStringLiteral("O"));
    s.twips = measure.twipsPerPixelY();
    s.showForced = options.showForcedPositions;
    s.folding = options.folding;
    s.rootUrl = records.isEmpty() ? QString() : records[0].URL;
    return s;
}

std::optional<QRegion> DrawnFrame::change(const Document &doc, const MapLayout &layout,
    Surface &measure, const DrawOptions &options, const MapView &view, QSize image, bool sameMap)
{
    const NoeudList &records = doc.Noeuds;
    const FontHandle previousFont = measure.selectFont(0);
    Setting s = settingOf(doc, layout, measure, options, view, image);
    if (sameMap && m_valid && s == m_setting && m_nodes.size() == std::size_t(records.size())) {
        measure.selectFont(previousFont);
        return marksChange(doc, options);
    }

    const std::size_t count = std::size_t(records.size());
    // The records are written over the last ones, each compared first: most did not change,
    // and a map's worth of new strings and lists costs more than the comparison. Nodes are
    // told apart by index: an insert adds one at the end, the others keep theirs.
    const std::size_t before = m_valid ? m_nodes.size() : 0;
    std::vector<Node> nodes;
    nodes.swap(m_nodes);
    nodes.resize(std::max(count, before));
    // Changed nodes with their boxes before; those whose marks alone changed (the selection,
    // the find bar's rings, a forced mark) are told apart: only the pixels round their point
    // change. Past MaxChanged, nothing more is noted: the whole picture is drawn.
    struct Changed {
        std::size_t node;
        Box before;
        bool marksOnly;
    };
    std::vector<Changed> changed;
    const auto note = [&](std::size_t i, bool marksOnly) {
        if (changed.size() <= MaxChanged)
            changed.push_back({ i, i < m_boxes.size() ? m_boxes[i] : Box {}, marksOnly });
    };
    // The drawing of the nodes that did not change must come in the same order as before (a
    // node draws its branch and caption as the walk enters it, its marks as it leaves), so
    // that where they overlap outside what is drawn again, the one on top stays on top. Each
    // node's entry and exit are ranked in the order of the drawing; the ranks of the last
    // drawing are read as this one is ranked.
    m_ranks.resize(2 * count, -1);
    // The nodes whose branch and caption are drawn as before: whose order counts.
    std::vector<bool> kept(count, false);
    std::vector<bool> reached(count, false);
    qint64 rank = 0;
    qint64 lastRank = -1;
    bool sameOrder = m_valid;
    const auto ranked = [&](std::size_t slot) {
        const qint64 old = m_ranks[slot];
        m_ranks[slot] = rank++;
        return old;
    };
    walkTree(
        records, 0, 1, options.folding,
        [&](const TreeStep &step) {
            const std::size_t i = std::size_t(step.node);
            const Noeud &n = records[step.node];
            // The texts are compared where they stand and copied only when they changed.
            static const QStringList noLines;
            const QStringList *lines = &noLines;
            Node r;
            // Where the value drawn puts the node and its parent.
            const QPoint at = layout.positionOf(step.node, records);
            r.x = at.x();
            r.y = at.y();
            r.parent = step.parent;
            if (step.parent >= 0) {
                const QPoint from = layout.positionOf(step.parent, records);
                r.px = from.x();
                r.py = from.y();
            }
            r.level = step.level;
            if (const auto *c = layout.caption(step.node)) {
                r.cx = c->place.x;
                r.cy = c->place.y;
                r.alpha = c->place.alpha;
                r.cw = c->width;
                r.ch = c->height;
                lines = &c->lines;
                r.size = c->size;
            }
            quint8 f = Drawn;
            if (step.node == doc.NoeudCourant)
                f |= Selected;
            if (n.PosForcee)
                f |= options.showForcedPositions ? Forced | ForcedMark : Forced;
            if (options.matches && i < options.matches->size() && (*options.matches)[i])
                f |= Match;
            if (options.noteMarks && n.extras && n.extras->hasNote())
                f |= NoteMark;
            if (options.folding && n.folded && n.NbFils > 0) {
                f |= FoldMark;
                r.foldCount = Folding::descendantCount(records, step.node);
            }
            const bool known = i < before;
            const bool sameText = known && nodes[i].caption == n.Legende;
            const bool sameTexts = sameText && nodes[i].lines == *lines;
            // Lines of its own the layout did not make start at the drawing area's left edge.
            if (sameText)
                f |= nodes[i].flags & Anywhere;
            else if (severalLines(n.Legende))
                f |= Anywhere;
            if (!lines->isEmpty())
                f &= quint8(~Anywhere);
            r.flags = f;
            reached[i] = true;
            const qint64 old = ranked(2 * i);
            const Node &b = nodes[i];
            constexpr quint8 marks = Selected | Match | Forced | ForcedMark | NoteMark;
            const bool marksOnly
                = sameTexts && sameFields(r, b, false) && ((r.flags ^ b.flags) & ~marks) == 0;
            if (marksOnly) {
                kept[i] = true;
                sameOrder = sameOrder && old > lastRank;
                lastRank = old;
            }
            if (marksOnly && r.flags == b.flags)
                return;
            note(i, marksOnly);
            r.caption = n.Legende;
            r.lines = *lines;
            nodes[i] = std::move(r);
        },
        [&](const TreeStep &step) {
            const std::size_t i = std::size_t(step.node);
            const qint64 old = ranked(2 * i + 1);
            if (kept[i]) {
                sameOrder = sameOrder && old > lastRank;
                lastRank = old;
            }
        });
    // Nodes no longer reached (hidden by a fold, cut off) or no longer there (removed) were
    // drawn where their boxes were.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i < count && reached[i])
            continue;
        if (i < count) {
            m_ranks[2 * i] = -1;
            m_ranks[2 * i + 1] = -1;
        }
        if (nodes[i] == Node {})
            continue;
        note(i, false);
        nodes[i] = Node {};
    }
    nodes.resize(count);
    m_ranks.resize(2 * count);

    const bool comparable = m_valid && s == m_setting && sameOrder;
    const Box rootBefore = m_root;
    // The boxes of the nodes that did not change stay as they were, when they were made for
    // the same setting.
    const bool keepBoxes = comparable && changed.size() <= MaxChanged;
    m_nodes.swap(nodes);
    m_setting = s;
    m_view = view;
    m_valid = true;
    m_em.assign(256, 0);
    for (std::size_t t = 0; t < m_em.size(); ++t)
        m_em[t] = float(std::abs(modEcriture::fontHeight(s.twips, quint8(t))));
    m_pen.assign(std::size_t(std::max(s.profondeur, 1)) + 1, 0);
    for (std::size_t l = 1; l < m_pen.size(); ++l)
        m_pen[l] = float(modMap::branchWidth(s.profondeur, qint32(l)));
    m_root = records.isEmpty() ? Box {} : rootBox(doc, measure);
    measure.selectFont(previousFont);
    if (keepBoxes) {
        m_boxes.resize(m_nodes.size());
        for (const Changed &c : changed)
            if (c.node < m_boxes.size())
                m_boxes[c.node] = boxOf(m_nodes[c.node]);
        if (!m_boxes.empty())
            m_boxes[0] = m_root;
    } else {
        // New records: every box made again.
        m_boxSlack = 0;
        makeBoxes();
    }

    noteMarks(doc, options);
    if (!comparable || changed.size() > MaxChanged)
        return std::nullopt;
    QRegion damage;
    double pixels = 0;
    const QRect whole(QPoint(0, 0), image);
    const auto add = [&](const Box &b) {
        const QRect r = toWindow(b) & whole;
        if (r.isEmpty())
            return;
        pixels += double(r.width()) * r.height();
        damage += r;
    };
    for (const Changed &c : changed) {
        const std::size_t i = c.node;
        if (i == 0) {
            add(rootBefore);
            add(m_root);
        } else if (c.marksOnly) {
            add(marksBox(m_nodes[i]));
        } else {
            add(c.before);
            if (i < m_boxes.size())
                add(m_boxes[i]);
        }
        // The boxes overlap: their sum is a bound to stop at, the region's own area decides.
        if (pixels > 2 * MaxShare * double(whole.width()) * whole.height())
            return std::nullopt;
    }
    double area = 0;
    for (const QRect &r : damage)
        area += double(r.width()) * r.height();
    if (area > MaxShare * double(whole.width()) * whole.height())
        return std::nullopt;
    return damage;
}

void DrawnFrame::noteMarks(const Document &doc, const DrawOptions &options)
{
    m_selected = doc.NoeudCourant;
    if (options.matches)
        m_matches = *options.matches;
    else
        m_matches.clear();
}

std::optional<QRegion> DrawnFrame::marksChange(const Document &doc, const DrawOptions &options)
{
    // Only the nodes selected before and now, and those whose find-bar ring came or went.
    std::vector<std::size_t> candidates;
    for (const qint32 i : { m_selected, doc.NoeudCourant })
        if (i >= 0 && std::size_t(i) < m_nodes.size())
            candidates.push_back(std::size_t(i));
    static const std::vector<bool> none;
    const std::vector<bool> &matches = options.matches ? *options.matches : none;
    if (matches != m_matches) {
        const std::size_t n = std::max(matches.size(), m_matches.size());
        // Every one, past the bound too: a record left with a ring it no longer has would
        // hide the ring when it comes back.
        for (std::size_t i = 0; i < n; ++i) {
            const bool now = i < matches.size() && matches[i];
            const bool before = i < m_matches.size() && m_matches[i];
            if (now != before && i < m_nodes.size())
                candidates.push_back(i);
        }
    }
    noteMarks(doc, options);
    QRegion damage;
    std::size_t count = 0;
    bool whole = false;
    for (const std::size_t i : candidates) {
        Node &r = m_nodes[i];
        if (!(r.flags & Drawn))
            continue;
        quint8 f = quint8(r.flags & ~(Selected | Match));
        if (qint32(i) == doc.NoeudCourant)
            f |= Selected;
        if (i < matches.size() && matches[i])
            f |= Match;
        if (f == r.flags)
            continue;
        r.flags = f;
        // Past the bound the records are still brought up to date; the picture is drawn whole.
        if (++count > MaxChanged) {
            whole = true;
            continue;
        }
        damage += toWindow(i == 0 ? m_root : marksBox(r)) & QRect(QPoint(0, 0), m_setting.image);
    }
    if (whole)
        return std::nullopt;
    double area = 0;
    for (const QRect &r : damage)
        area += double(r.width()) * r.height();
    if (area > MaxShare * double(m_setting.image.width()) * m_setting.image.height())
        return std::nullopt;
    return damage;
}

void DrawnFrame::shown(const MapView &view)
{
    if (!m_valid)
        return;
    m_view = view;
    m_setting.zoom = view.zoom();
    m_setting.centre = view.centre();
    makeBoxes();
}

void DrawnFrame::makeBoxes()
{
    // Fonts made at another height than the layout's measure a little differently, down to a
    // pixel high: captions get twice their width's room then.
    const float slack = m_view.zoom() == 1.0 ? 1.1f : 2.0f;
    if (slack == m_boxSlack && m_boxes.size() == m_nodes.size())
        return;
    m_boxSlack = slack;
    m_boxes.resize(m_nodes.size());
    for (std::size_t i = 1; i < m_nodes.size(); ++i)
        m_boxes[i] = boxOf(m_nodes[i]);
    if (!m_boxes.empty())
        m_boxes[0] = m_root;
}

DrawnFrame::Box DrawnFrame::boxOf(const Node &n) const
{
    if (!(n.flags & Drawn) || n.parent < 0)
        return Box {};
    if (n.flags & Anywhere)
        return Box { -Far, -Far, Far, Far };
    const double ax = m_setting.area.width() / 2.0;
    const double ay = m_setting.area.height() / 2.0;
    const double px = ax + n.px;
    const double py = ay + n.py;
    const double nx = ax + n.x;
    const double ny = ay + n.y;
    const std::size_t level = std::min(std::size_t(std::max(n.level - 1, 1)), m_pen.size() - 1);
    const double pen = m_pen[level] / 2.0 + 3;
    double left = std::min({ px - pen, nx - pen, nx - 16 });
    double right = std::max({ px + pen, nx + pen, nx + 16 });
    double top = std::min({ py - pen, ny - pen, ny - 16 });
    double bottom = std::max({ py + pen, ny + pen, ny + 16 });
    if (n.size > 0) {
        const double em = m_em[n.size];
        // The box the layout measured; else, laid out from its parent the classic way, a
        // child stands the width of its caption and "OO" away from it, which bounds its
        // caption's width; else its glyphs do, none wider than one and a half of the font's
        // height.
        double w = double(n.cw);
        if (w < 0) {
            const bool classic
                = m_setting.kind == LayoutKind::Classic && !(n.flags & Forced) && n.lines.isEmpty();
            w = classic ? std::hypot(nx - px, ny - py) + 2
                        : (1.5 * double(n.caption.size()) + 1) * em;
        }
        const double h = n.ch >= 0 ? double(n.ch) : 1.5 * em;
        // Whatever the slant, the lines lie within half their length along it and their height
        // across it from the anchor.
        const double rc = (w / 2 + h) * double(m_boxSlack) + 2 * em + 6;
        left = std::min(left, n.cx - rc);
        right = std::max(right, n.cx + rc);
        top = std::min(top, n.cy - rc);
        bottom = std::max(bottom, n.cy + rc);
    }
    if (n.flags & FoldMark) {
        // The disc with its plus, and the count beside it in the window's own font.
        const double h = double(m_setting.heightO);
        left = std::min(left, nx - 26 - 16 * h);
        right = std::max(right, nx + 26 + 16 * h);
        top = std::min(top, ny - 10 - h);
        bottom = std::max(bottom, ny + 10 + h);
    }
    return Box { float(left), float(top), float(right), float(bottom) };
}

DrawnFrame::Box DrawnFrame::marksBox(const Node &n) const
{
    // The selection disc, the find bar's ring and the forced mark, with their pens.
    const float x = float(m_setting.area.width() / 2.0) + float(n.x);
    const float y = float(m_setting.area.height() / 2.0) + float(n.y);
    return Box { x - 16, y - 16, x + 16, y + 16 };
}

DrawnFrame::Box DrawnFrame::rootBox(const Document &doc, Surface &measure) const
{
    const Noeud &r = doc.Noeuds[0];
    if (severalLines(r.Legende))
        return Box { -Far, -Far, Far, Far };
    // Measured as the bubble measures itself, with room for fonts made at another height.
    const double k = 2.0;
    const double w = measure.textWidth(r.Legende) * k;
    const double h = measure.textHeight(r.Legende) * k;
    const double oo = measure.textWidth(QStringLiteral("OO")) * k;
    const double o = double(m_setting.heightO) * k;
    const double url = r.URL.isEmpty() ? 0 : measure.textWidth(r.URL) * k;
    const double x = m_setting.area.width() / 2.0 + r.X;
    const double y = m_setting.area.height() / 2.0 + r.Y;
    const double rx = w / 2 + oo + 12;
    const double ry = o / 2 + h / 2 + 12;
    // The bubble, the rings round it, the fold mark and its count beside it.
    double left = x - rx - 10;
    double right = x + rx + 30 + 8 * o;
    double top = y - ry - 10;
    double bottom = y + ry + 10;
    if (url > 0) {
        // The URL's line starts at the drawing area's left edge, one line down.
        left = std::min(left, -4.0);
        right = std::max(right, url + 4);
        bottom = std::max(bottom, y + h / 2 + 2 * o + 4);
    }
    return Box { float(left), float(top), float(right), float(bottom) };
}

QRect DrawnFrame::toWindow(const Box &b) const
{
    if (b.right < b.left)
        return QRect();
    const QPointF a = m_view.toWindow(QPointF(b.left, b.top), m_setting.area);
    const QPointF c = m_view.toWindow(QPointF(b.right, b.bottom), m_setting.area);
    const auto bounded = [](double v) { return std::clamp(v, -double(1 << 29), double(1 << 29)); };
    const QRectF r(QPointF(bounded(a.x() - WindowMargin), bounded(a.y() - WindowMargin)),
        QPointF(bounded(c.x() + WindowMargin), bounded(c.y() + WindowMargin)));
    return r.normalized().toAlignedRect();
}

qint32 DrawnFrame::parentOf(qint32 index) const
{
    if (!m_valid || index < 0 || std::size_t(index) >= m_nodes.size()
        || !(m_nodes[std::size_t(index)].flags & Drawn))
        return -2;
    return m_nodes[std::size_t(index)].parent;
}

void DrawnFrame::cull(
    const QRegion &area, std::vector<bool> &drawn, std::vector<DrawStep> *order) const
{
    if (order)
        order->clear();
    if (!m_valid) {
        drawn.clear();
        return;
    }
    drawn.assign(m_nodes.size(), false);
    // The box of each node through the view, compared in floating point with the area's
    // bounding rectangle first.
    const QRect bound = area.boundingRect();
    const double z = m_view.zoom();
    const QPointF o = m_view.toWindow(QPointF(0, 0), m_setting.area);
    const double l = bound.left() - WindowMargin;
    const double t = bound.top() - WindowMargin;
    const double r = bound.right() + 1 + WindowMargin;
    const double b = bound.bottom() + 1 + WindowMargin;
    const bool several = area.rectCount() > 1;
    const std::size_t limit = m_nodes.size() / 8 + 1;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const Box &x = m_boxes[i];
        if (x.right < x.left)
            continue;
        const double left = o.x() + double(x.left) * z;
        const double right = o.x() + double(x.right) * z;
        const double top = o.y() + double(x.top) * z;
        const double bottom = o.y() + double(x.bottom) * z;
        if (right < l || left > r || bottom < t || top > b)
            continue;
        drawn[i] = !several || area.intersects(toWindow(x));
        if (drawn[i] && order && order->size() < limit)
            order->push_back(DrawStep { qint32(i), 0, 0, false });
    }
    if (!order)
        return;
    // Past an eighth of the map, walking the tree costs less than sorting the steps.
    if (order->size() >= limit || m_ranks.size() != 2 * m_nodes.size() || m_nodes.empty()) {
        order->clear();
        return;
    }
    std::vector<std::pair<qint64, DrawStep>> steps;
    steps.reserve(2 * order->size() + 2);
    const auto add = [&](std::size_t i) {
        const Node &n = m_nodes[i];
        steps.push_back({ m_ranks[2 * i], DrawStep { qint32(i), n.parent, n.level, false } });
        steps.push_back({ m_ranks[2 * i + 1], DrawStep { qint32(i), n.parent, n.level, true } });
        return m_ranks[2 * i] >= 0 && m_ranks[2 * i + 1] >= 0;
    };
    // The root is always drawn: the drawing ends in the state its bubble leaves.
    bool ranked = add(0);
    for (const DrawStep &s : *order)
        if (s.node != 0)
            ranked = add(std::size_t(s.node)) && ranked;
    order->clear();
    if (!ranked)
        return;
    std::sort(
        steps.begin(), steps.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &s : steps)
        order->push_back(s.second);
}
