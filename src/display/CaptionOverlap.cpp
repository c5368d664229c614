// Overlaps between caption boxes, found through a grid so that a map of many captions is
// checked in about linear time.
#include "display/CaptionOverlap.h"

#include "display/modEcriture.h"
#include "display/modMap.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace CaptionOverlap {

std::array<QPointF, 4> corners(const SlantedBox &box)
{
    const double r = double(box.place.alpha) * Pi / 180.0;
    // Along the text (right on the screen when unslanted) and down across it.
    const QPointF along(std::cos(r), -std::sin(r));
    const QPointF down(std::sin(r), std::cos(r));
    const QPointF middle(box.place.x, box.place.y);
    const QPointF a = middle - along * (box.width / 2);
    const QPointF b = middle + along * (box.width / 2);
    return { a, b, b + down * box.height, a + down * box.height };
}

namespace {

    // The spread of the four corners along `axis`.
    std::pair<double, double> project(const std::array<QPointF, 4> &p, const QPointF &axis)
    {
        double lo = QPointF::dotProduct(p[0], axis);
        double hi = lo;
        for (int i = 1; i < 4; ++i) {
            const double v = QPointF::dotProduct(p[std::size_t(i)], axis);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return { lo, hi };
    }

    QPointF unit(const QPointF &v)
    {
        const double l = std::hypot(v.x(), v.y());
        return l > 0 ? v / l : QPointF(1, 0);
    }

    QRectF bounds(const std::array<QPointF, 4> &p)
    {
        double x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0;
        for (const QPointF &q : p) {
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        }
        return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }

}

bool overlap(const std::array<QPointF, 4> &a, const std::array<QPointF, 4> &b, double tolerance)
{
    // Rectangles: two edge directions each are all the axes that can separate them.
    const std::array<QPointF, 4> axes { unit(a[1] - a[0]), unit(a[3] - a[0]), unit(b[1] - b[0]),
        unit(b[3] - b[0]) };
    for (const QPointF &axis : axes) {
        const auto [alo, ahi] = project(a, axis);
        const auto [blo, bhi] = project(b, axis);
        if (std::min(ahi, bhi) - std::max(alo, blo) <= tolerance)
            return false;
    }
    return true;
}

std::optional<std::pair<qint32, qint32>> firstOverlap(
    const MapLayout &layout, const NoeudList &nodes, Surface &surface, const QRectF &within)
{
    modEcriture::CaptionFonts fonts(surface);
    const float twips = surface.twipsPerPixelY();
    struct Entry {
        qint32 node;
        std::array<QPointF, 4> p;
        QRectF r;
    };
    const qint32 n
        = qint32(std::min<std::size_t>(std::size_t(nodes.size()), layout.captions.size()));
    // Boxes are measured as they are compared: on a map full of overlaps the first pair comes
    // after a few captions, and the others are neither measured nor held.
    qint32 nextNode = 0;
    const auto nextBox = [&]() -> std::optional<Entry> {
        for (; nextNode < n; ++nextNode) {
            const qint32 i = nextNode;
            const MapCaption *c = layout.caption(i);
            if (!c || nodes[i].Legende.isEmpty())
                continue;
            if (!within.isNull()) {
                // A caption lies within its length of its anchor, and a glyph is at most one
                // and a half of the font's height wide: one far from `within` is left
                // unmeasured.
                const double em = std::abs(double(modEcriture::fontHeight(twips, c->size)));
                const double e = (0.75 * double(nodes[i].Legende.size()) + 2.0) * em + 2.0
                    + double(std::max(0.0f, c->height));
                if (!within.intersects(QRectF(c->place.x - e, c->place.y - e, 2 * e, 2 * e)))
                    continue;
            }
            const SlantedBox box = modMap::captionBox(layout, nodes, i, fonts);
            if (!(box.width > 0 && box.height > 0))
                continue;
            Entry e { i, corners(box), QRectF() };
            e.r = bounds(e.p);
            if (!within.isNull() && !within.intersects(e.r))
                continue;
            ++nextNode;
            return e;
        }
        return std::nullopt;
    };
    std::vector<Entry> boxes;
    // The grid's cells are sized from the first boxes: any size finds every overlap, the size
    // only decides how many boxes share a cell.
    constexpr std::size_t Sample = 256;
    while (boxes.size() < Sample) {
        std::optional<Entry> e = nextBox();
        if (!e)
            break;
        boxes.push_back(*e);
    }
    if (boxes.size() < 2)
        return std::nullopt;

    // Cells about the size of a caption's height and a half: a box meets the few cells its
    // bounds cover, and only the boxes met there are compared.
    double heightSum = 0;
    for (const Entry &e : boxes)
        heightSum += std::min(e.r.width(), e.r.height());
    const double cellSide = std::max(8.0, 1.5 * heightSum / double(boxes.size()));
    std::unordered_map<qint64, std::vector<std::size_t>> grid;
    const auto cell = [cellSide](double v) {
        return qint64(std::floor(std::clamp(v / cellSide, -1.0e9, 1.0e9)));
    };
    // Boxes spread over very many cells (a caption far longer than the others) stay out of
    // the grid: every box is compared with them instead.
    std::vector<std::size_t> wide;
    for (std::size_t k = 0;; ++k) {
        if (k == boxes.size()) {
            std::optional<Entry> more = nextBox();
            if (!more)
                break;
            boxes.push_back(*more);
        }
        const Entry &e = boxes[k];
        for (std::size_t j : wide)
            if (boxes[j].r.intersects(e.r) && overlap(boxes[j].p, e.p))
                return std::pair { boxes[j].node, e.node };
        const qint64 cx0 = cell(e.r.left()), cx1 = cell(e.r.right());
        const qint64 cy0 = cell(e.r.top()), cy1 = cell(e.r.bottom());
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 4096) {
            for (std::size_t j = 0; j < k; ++j)
                if (boxes[j].r.intersects(e.r) && overlap(boxes[j].p, e.p))
                    return std::pair { boxes[j].node, e.node };
            wide.push_back(k);
            continue;
        }
        for (qint64 cx = cx0; cx <= cx1; ++cx)
            for (qint64 cy = cy0; cy <= cy1; ++cy) {
                std::vector<std::size_t> &members = grid[(cx << 32) ^ (cy & 0xffffffff)];
                for (std::size_t j : members)
                    if (boxes[j].r.intersects(e.r) && overlap(boxes[j].p, e.p))
                        return std::pair { boxes[j].node, e.node };
                members.push_back(k);
            }
    }
    return std::nullopt;
}

}
