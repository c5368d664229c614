// Glyph outlines flattened once, placed by kerned advances, filled by signed-area accumulation.
#include "display/cache/GlyphRasteriser.h"
#include "display/cache/ThreadFont.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {
// Summed advances further than this from the shaped width mean shaping did more than kern.
constexpr double WidthSlack = 0.05;

// std::floor and std::ceil of coordinates well within int's range, by truncation: the same
// results, without the library's slow path on processors it cannot assume round instructions
// on. The scan converter takes several for every edge of every glyph.
int floorOfNonNegative(float v)
{
    return int(v);
}

int ceilOf(float v)
{
    // Truncation goes towards zero: already the ceiling below zero, one short of it above.
    const int t = int(v);
    return t + int(float(t) < v);
}
}

bool GlyphRasteriser::suits(const QFont &font, const QString &text)
{
    if (font.pixelSize() <= 0)
        return false;
    QChar before;
    for (const QChar c : text) {
        // Latin letters, digits and punctuation: one glyph a character, nothing combines.
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u >= 0x0250)
            return false;
        // Ligatures that fonts make by default.
        if (before == u'f' && (u == u'f' || u == u'i' || u == u'l' || u == u'j' || u == u't'))
            return false;
        before = c;
    }
    return true;
}

GlyphRasteriser::Face &GlyphRasteriser::faceFor(const CaptionRun &caption)
{
    const auto it = m_faces.find(caption.face);
    if (it != m_faces.end())
        return it->second;
    if (m_faces.size() > 64)
        m_faces.clear();
    Face &face = m_faces[caption.face];
    face.raw = QRawFont::fromFont(threadFont(caption.face, caption.font));
    return face;
}

void GlyphRasteriser::addLine(float x0, float y0, float x1, float y1)
{
    if (y0 == y1)
        return;
    const float dir = y0 < y1 ? 1.0f : -1.0f;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // Left of the box counts as its first column, so that a cut caption keeps its winding;
    // right of it falls in the spare column past the end.
    const float w = float(m_width);
    const float dxdy = (x1 - x0) / (y1 - y0);
    float x = x0;
    if (y0 < 0) {
        x -= y0 * dxdy;
        y0 = 0;
    }
    const int rowEnd = std::min(m_height, ceilOf(y1));
    const int stride = m_width + 2;
    for (int y = int(y0); y < rowEnd; ++y) {
        float *row = m_area.data() + std::size_t(y) * std::size_t(stride);
        const float dy = std::min(float(y + 1), y1) - std::max(float(y), y0);
        const float xnext = x + dxdy * dy;
        const float d = dy * dir;
        const float xa = std::clamp(x, 0.0f, w);
        const float xb = std::clamp(xnext, 0.0f, w);
        const float a = std::min(xa, xb);
        const float b = std::max(xa, xb);
        const int ai = floorOfNonNegative(a);
        const float aFloor = float(ai);
        const int bi = ceilOf(b);
        Reach &reach = m_reach[std::size_t(y)];
        reach.first = std::min(reach.first, ai);
        reach.last = std::max(reach.last, std::max(bi, ai + 1));
        if (bi <= ai + 1) {
            // Within one column: the part right of the crossing goes to the next one.
            const float mid = 0.5f * (xa + xb) - aFloor;
            row[ai] += d - d * mid;
            row[ai + 1] += d * mid;
        } else {
            const float s = 1.0f / (b - a);
            const float af = a - aFloor;
            const float a0 = 0.5f * s * (1.0f - af) * (1.0f - af);
            const float bf = b - float(bi) + 1.0f;
            const float am = 0.5f * s * bf * bf;
            row[ai] += d * a0;
            if (bi == ai + 2) {
                row[ai + 1] += d * (1.0f - a0 - am);
            } else {
                const float a1 = s * (1.5f - af);
                row[ai + 1] += d * (a1 - a0);
                for (int xi = ai + 2; xi < bi - 1; ++xi)
                    row[xi] += d * s;
                const float a2 = a1 + float(bi - ai - 3) * s;
                row[bi - 1] += d * (1.0f - a2 - am);
            }
            row[bi] += d * am;
        }
        x = xnext;
    }
}

bool GlyphRasteriser::run(const CaptionRun &caption, const QRect &box, Sprite &out)
{
    Face &face = faceFor(caption);
    if (!face.raw.isValid())
        return false;
    const QList<quint32> indexes = face.raw.glyphIndexesForString(caption.text);
    if (indexes.size() != caption.text.size()
        || std::find(indexes.begin(), indexes.end(), 0u) != indexes.end())
        return false;
    const QList<QPointF> advances
        = face.raw.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances);
    double total = 0;
    for (const QPointF &a : advances)
        total += a.x();
    if (std::abs(total - caption.width) > WidthSlack)
        return false;

    start(box);
    // The pen's start in the box, and the turn of the baseline (y down, angles counter-clockwise).
    const double angle = caption.escapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = -std::sin(angle);
    const double ox = caption.phaseX - box.left();
    const double oy = caption.phaseY - box.top();
    double pen = 0;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        auto it = face.glyphs.find(indexes[i]);
        if (it == face.glyphs.end())
            it = face.glyphs
                     .emplace(indexes[i], glyphOutline(caption.face, caption.font, indexes[i]))
                     .first;
        // Glyph point (gx, gy) lies at (pen + gx, ascent + gy) on the unturned line.
        for (const OutlineEdge &e : *it->second) {
            const double ux0 = pen + e.x0, uy0 = caption.ascent + e.y0;
            const double ux1 = pen + e.x1, uy1 = caption.ascent + e.y1;
            addLine(float(ox + ux0 * c - uy0 * s), float(oy + ux0 * s + uy0 * c),
                float(ox + ux1 * c - uy1 * s), float(oy + ux1 * s + uy1 * c));
        }
        pen += advances[i].x();
    }

    finish(box, out);
    return true;
}

void GlyphRasteriser::start(const QRect &box)
{
    m_width = box.width();
    m_height = box.height();
    // finish() leaves the buffer zeroed where it read it, so only growth costs a clear.
    const std::size_t cells = std::size_t(m_width + 2) * std::size_t(m_height);
    if (m_area.size() < cells)
        m_area.resize(cells, 0.0f);
    m_reach.assign(std::size_t(m_height), Reach {});
}

void GlyphRasteriser::segment(const SegmentRun &segment, const QRect &box, Sprite &out)
{
    // The outline of a pen stroke with round caps: both sides, then a half circle round each
    // end, in one direction so that the winding stays one.
    const QPointF from = segment.from - QPointF(box.topLeft());
    const QPointF to = segment.to - QPointF(box.topLeft());
    const double r = segment.width / 2.0;
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const double angle = length > 0 ? std::atan2(d.y(), d.x()) : 0;
    const int steps = std::clamp(int(std::ceil(r * 4)), 4, 32);
    std::vector<QPointF> points;
    points.reserve(2 * std::size_t(steps) + 2);
    for (int end = 0; end < 2; ++end) {
        const QPointF centre = end == 0 ? to : from;
        const double first = angle - M_PI / 2 + end * M_PI;
        for (int k = 0; k <= steps; ++k) {
            const double a = first + M_PI * k / steps;
            points.emplace_back(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        }
    }
    start(box);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const QPointF &p = points[k];
        const QPointF &q = points[(k + 1) % points.size()];
        addLine(float(p.x()), float(p.y()), float(q.x()), float(q.y()));
    }
    finish(box, out);
}

void GlyphRasteriser::finish(const QRect &box, Sprite &out)
{
    const int stride = m_width + 2;
    // Running sums give the coverage. Left of the first cell an edge reached a row is empty;
    // past the last one the sum is back to zero, the outlines being closed. Each row is then
    // kept as one run, as masks are, and its cells are zeroed for the next caption.
    out = Sprite();
    m_rows.clear();
    m_coverage.clear();
    out.box = box;
    int first = -1;
    for (int y = 0; y < m_height; ++y) {
        const Reach reach = m_reach[std::size_t(y)];
        float *row = m_area.data() + std::size_t(y) * std::size_t(stride);
        int a = -1;
        int b = -1;
        const std::size_t start = m_coverage.size();
        if (reach.first <= reach.last) {
            const int end = std::min(reach.last + 1, m_width);
            // Written for the whole reach, then cut down to the inked run.
            m_coverage.resize(start + std::size_t(std::max(0, end - reach.first)));
            std::uint8_t *cells = m_coverage.data() + start;
            float acc = 0;
            for (int x = reach.first; x < end; ++x) {
                acc += row[x];
                // Rounded half up, as floor(255 c + 1/2) = (floor(510 c) + 1) / 2 for c >= 0.
                const int v = (int(std::min(1.0f, std::abs(acc)) * 510.0f) + 1) / 2;
                cells[x - reach.first] = std::uint8_t(v);
                if (v != 0) {
                    if (a < 0)
                        a = x;
                    b = x + 1;
                }
            }
            std::fill(row + reach.first, row + reach.last + 1, 0.0f);
            if (a > reach.first)
                std::copy(cells + (a - reach.first), cells + (b - reach.first), cells);
        }
        if (a < 0) {
            m_coverage.resize(start);
            if (first >= 0)
                m_rows.push_back({ 0, 0 });
            continue;
        }
        m_coverage.resize(start + std::size_t(b - a));
        if (first < 0) {
            first = y;
            out.top = box.top() + y;
        }
        m_rows.push_back({ std::int16_t(a), std::int16_t(b - a) });
    }
    // Trailing empty rows cost nothing to blend but bytes: drop them.
    while (!m_rows.empty() && m_rows.back().length == 0)
        m_rows.pop_back();
    // Copied at their size: a kept sprite costs its bytes, not a growing vector's spare room;
    // narrow at once where they fit, as Sprite::narrow() would make them.
    if (box.width() <= 255 && !m_rows.empty()) {
        out.narrowRows.reserve(m_rows.size());
        for (const Sprite::Row &r : m_rows)
            out.narrowRows.push_back({ std::uint8_t(r.x0), std::uint8_t(r.length) });
    } else {
        out.rows.assign(m_rows.begin(), m_rows.end());
    }
    out.coverage.assign(m_coverage.begin(), m_coverage.end());
}
