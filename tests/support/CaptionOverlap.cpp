// Caption overlap counts for tests and benchmarks.
#include "CaptionOverlap.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Whether some edge normal of `a` separates the two boxes' projections.
bool separatedByEdgesOf(const CaptionQuad &a, const CaptionQuad &b)
{
    for (std::size_t k = 0; k < 4; ++k) {
        const QPointF e = a[(k + 1) % 4] - a[k];
        const QPointF n(-e.y(), e.x());
        // A zero-length edge has no direction. Its null normal would project every corner to 0,
        // and the test below would then read 0 <= 0 and call any pair separated.
        if (n.x() == 0 && n.y() == 0)
            continue;
        double a0 = 1e300;
        double a1 = -1e300;
        double b0 = 1e300;
        double b1 = -1e300;
        for (std::size_t j = 0; j < 4; ++j) {
            const double pa = QPointF::dotProduct(a[j], n);
            const double pb = QPointF::dotProduct(b[j], n);
            a0 = std::min(a0, pa);
            a1 = std::max(a1, pa);
            b0 = std::min(b0, pb);
            b1 = std::max(b1, pb);
        }
        // Equality counts as separated, so boxes that only share an edge do not meet: [0, 10] and
        // [10, 20] are apart. The normal needs no unit length, as both boxes are scaled alike.
        if (a1 <= b0 || b1 <= a0)
            return true;
    }
    return false;
}

}

bool boxesMeet(const CaptionQuad &a, const CaptionQuad &b)
{
    // Both calls are needed: the separating axis of two slanted boxes may be normal to an edge of
    // only one of them.
    return !separatedByEdgesOf(a, b) && !separatedByEdgesOf(b, a);
}

bool boxMeetsEllipse(const CaptionQuad &box, const QPointF &centre, double rx, double ry)
{
    if (rx <= 0 || ry <= 0)
        return false;
    // In the frame where the ellipse is the unit circle the box is still a convex polygon.
    std::array<QPointF, 4> p;
    for (std::size_t k = 0; k < 4; ++k) {
        const QPointF d = box[k] - centre;
        p[k] = QPointF(d.x() / rx, d.y() / ry);
    }
    int positive = 0;
    int negative = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const QPointF e = p[(k + 1) % 4] - p[k];
        // The cross product of the edge with the vector from its start to the origin tells on
        // which side the centre lies. Signs that never disagree mean inside, whichever way the
        // corners turn.
        const double c = e.x() * (-p[k].y()) - e.y() * (-p[k].x());
        positive += c > 0;
        negative += c < 0;
    }
    if (positive == 0 || negative == 0)
        return true; // the centre is inside
    for (std::size_t k = 0; k < 4; ++k) {
        const QPointF s = p[k];
        const QPointF e = p[(k + 1) % 4] - s;
        const double ll = QPointF::dotProduct(e, e);
        // Nearest point of the edge to the origin, clamped to its ends. From s = (2, -1) with e =
        // (0, 2), f is 2 / 4 = 0.5 and q is (2, 0), at distance 2: no contact.
        const double f = ll > 0 ? std::clamp(-QPointF::dotProduct(s, e) / ll, 0.0, 1.0) : 0.0;
        const QPointF q = s + f * e;
        if (std::hypot(q.x(), q.y()) < 1.0)
            return true;
    }
    return false;
}

std::vector<bool> coveringAnother(
    const std::vector<CaptionQuad> &boxes, const std::vector<bool> &counted)
{
    struct Bounds {
        double x0, x1, y0, y1;
    };
    std::vector<Bounds> bounds(boxes.size());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Bounds b { 1e300, -1e300, 1e300, -1e300 };
        for (const QPointF &q : boxes[i]) {
            b.x0 = std::min(b.x0, q.x());
            b.x1 = std::max(b.x1, q.x());
            b.y0 = std::min(b.y0, q.y());
            b.y1 = std::max(b.y1, q.y());
        }
        bounds[i] = b;
        // `counted` is read at every box's index, so it must be at least as long as `boxes`.
        if (counted[i])
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return bounds[a].x0 < bounds[b].x0; });
    std::vector<bool> covers(boxes.size(), false);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        for (std::size_t m = k + 1; m < order.size(); ++m) {
            const std::size_t j = order[m];
            // The order rises by left edge, so once one box starts at or past the right edge of
            // `i`, the later ones do too.
            if (bounds[j].x0 >= bounds[i].x1)
                break;
            if (bounds[j].y0 >= bounds[i].y1 || bounds[i].y0 >= bounds[j].y1)
                continue;
            if (boxesMeet(boxes[i], boxes[j])) {
                covers[i] = true;
                covers[j] = true;
            }
        }
    }
    return covers;
}
