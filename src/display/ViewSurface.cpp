// The view's surface: coordinates and sizes through the zoom, fonts made at the zoomed height.
#include "display/ViewSurface.h"

#include "model/Geometry.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

ViewSurface::ViewSurface(
    Surface &inner, const MapView &view, const FontDesc &ownFont, const QRegion &cut)
    : m_inner(inner)
    , m_view(view)
    , m_area(inner.width(), inner.height())
    , m_zoom(view.zoom())
    , m_cut(cut)
{
    // The drawing state carries over from drawing to drawing, as on the surface itself.
    setForeColor(inner.foreColor());
    setFillColor(inner.fillColor());
    setFillStyle(inner.fillStyle());
    setDrawStyle(inner.drawStyle());
    setTransparentText(inner.transparentText());
    m_own = m_inner.createFont(scaledFont(ownFont));
    m_previousFont = m_inner.selectFont(m_own);
}

ViewSurface::~ViewSurface()
{
    // The surface below is left in the state this drawing ended in, unscaled, as if it had
    // been drawn on directly: the next drawing, through a view or not, starts from there.
    m_inner.setForeColor(foreColor());
    m_inner.setFillColor(fillColor());
    m_inner.setFillStyle(fillStyle());
    m_inner.setDrawStyle(drawStyle());
    m_inner.setTransparentText(transparentText());
    m_inner.setDrawWidth(drawWidth());
    m_inner.setCurrentX(currentX());
    m_inner.setCurrentY(currentY());
    m_inner.selectFont(m_previousFont);
    for (const auto &[handle, made] : m_fonts)
        m_inner.deleteFont(made.below);
    for (const auto &[fontHeight, below] : m_fullFonts)
        m_inner.deleteFont(below);
    m_inner.deleteFont(m_own);
}

QPointF ViewSurface::windowPoint(float x, float y) const
{
    return m_view.toWindow(QPointF(x, y), m_area);
}

FontDesc ViewSurface::scaledFont(const FontDesc &desc) const
{
    FontDesc d = desc;
    if (desc.height != 0) {
        const double h = std::nearbyint(double(desc.height) * m_zoom);
        // A font too small to be made still takes a pixel: 0 would be the own font.
        d.height = h == 0 ? (desc.height < 0 ? -1 : 1) : qint32(std::clamp(h, -1e6, 1e6));
    }
    return d;
}

void ViewSurface::applyState()
{
    m_inner.setForeColor(foreColor());
    m_inner.setFillColor(fillColor());
    m_inner.setFillStyle(fillStyle());
    m_inner.setDrawStyle(drawStyle());
    m_inner.setTransparentText(transparentText());
    m_inner.setDrawWidth(std::max(1, int(std::lrint(drawWidth() * m_zoom))));
}

bool ViewSurface::outside(const QRectF &r) const
{
    if (m_cut.isEmpty())
        return false;
    // Coordinates beyond what a rectangle holds are far outside any window.
    constexpr double limit = 1 << 29;
    const QRectF bounded = r.intersected(QRectF(-limit, -limit, 2 * limit, 2 * limit));
    return bounded.isEmpty() || !m_cut.intersects(bounded.toAlignedRect());
}

bool ViewSurface::mayShow(const QRectF &area) const
{
    if (m_cut.isEmpty())
        return true;
    const QPointF a = windowPoint(float(area.left()), float(area.top()));
    const QPointF b = windowPoint(float(area.right()), float(area.bottom()));
    return !outside(QRectF(a, b).normalized().adjusted(-2, -2, 2, 2));
}

bool ViewSurface::penOutside(QPointF a, QPointF b) const
{
    const double w = drawWidth() * m_zoom + 2;
    return outside(QRectF(a, b).normalized().adjusted(-w, -w, w, w));
}

void ViewSurface::line(float x1, float y1, float x2, float y2)
{
    const QPointF a = windowPoint(x1, y1);
    const QPointF b = windowPoint(x2, y2);
    if (penOutside(a, b))
        return;
    applyState();
    m_inner.line(float(a.x()), float(a.y()), float(b.x()), float(b.y()));
}

void ViewSurface::box(float x1, float y1, float x2, float y2)
{
    const QPointF a = windowPoint(x1, y1);
    const QPointF b = windowPoint(x2, y2);
    if (penOutside(a, b))
        return;
    applyState();
    m_inner.box(float(a.x()), float(a.y()), float(b.x()), float(b.y()));
}

void ViewSurface::ellipse(
    float cx, float cy, float radius, float aspect, std::optional<QColor> outline)
{
    const QPointF c = windowPoint(cx, cy);
    const double r = double(radius) * m_zoom;
    const double reach
        = std::abs(r) * std::max(1.0, aspect > 0 ? 1.0 / aspect : 1.0) + drawWidth() * m_zoom + 2;
    if (outside(QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach)))
        return;
    applyState();
    m_inner.ellipse(float(c.x()), float(c.y()), float(r), aspect, outline);
}

void ViewSurface::print(const QString &text)
{
    if (greeked() && !text.contains(QLatin1Char('\r'))) {
        // A line of the text's colour and length, through the middle of where it would be.
        const FontDesc &desc = m_fonts.at(m_current).desc;
        const double length = double(fullWidth(text)) * m_zoom;
        const double angle = desc.escapement / 10.0 * Pi / 180.0;
        const QPointF along(std::cos(angle), -std::sin(angle));
        const QPointF across(std::sin(angle), std::cos(angle));
        const QPointF a
            = windowPoint(currentX(), currentY()) + across * (std::abs(desc.height) * m_zoom / 2.0);
        const QPointF b = a + along * length;
        if (length <= 0 || penOutside(a, b))
            return;
        applyState();
        m_inner.setDrawWidth(1);
        m_inner.line(float(a.x()), float(a.y()), float(b.x()), float(b.y()));
        return;
    }
    const double lineHeight = m_inner.textHeight(QStringLiteral("O"));
    const QPointF start = windowPoint(currentX(), currentY());
    // Whatever the slant, a line lies within its length and a line height of its start; no
    // glyph is wider than two line heights, which bounds the length without measuring it.
    if (!m_cut.isEmpty() && !text.contains(QLatin1Char('\r'))) {
        const double e = (double(text.size()) * 2 + 1) * lineHeight;
        if (outside(QRectF(start.x() - e, start.y() - e, 2 * e, 2 * e)))
            return;
    }
    applyState();
    // One line, the common case, goes on as the same string: a cache key below shares it.
    if (!text.contains(QStringLiteral("\r\n"))) {
        if (text.isEmpty())
            return;
        if (!m_cut.isEmpty() && lineOutside(start, m_inner.textWidth(text), lineHeight))
            return;
        m_inner.setCurrentX(float(start.x()));
        m_inner.setCurrentY(float(start.y()));
        m_inner.print(text);
        return;
    }
    // Each line is written on its own, so that the lines after a CR LF start at the drawing
    // area's left edge as seen through the view.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QPointF p = start;
    const double left = windowPoint(0, 0).x();
    for (const QString &textLine : lines) {
        if (!textLine.isEmpty()) {
            bool hidden = false;
            if (!m_cut.isEmpty()) {
                const double e = m_inner.textWidth(textLine) + lineHeight;
                hidden = outside(QRectF(p.x() - e, p.y() - e, 2 * e, 2 * e));
            }
            if (!hidden) {
                m_inner.setCurrentX(float(p.x()));
                m_inner.setCurrentY(float(p.y()));
                m_inner.print(textLine);
            }
        }
        p = QPointF(left, p.y() + lineHeight);
    }
}

bool ViewSurface::lineOutside(QPointF start, double width, double lineHeight) const
{
    // The line's box turned with its font, a line height wider all round: a strip across the
    // window meets far fewer slanted captions than the squares about their starts would.
    const auto it = m_fonts.find(m_current);
    const double angle = it == m_fonts.end() ? 0.0 : it->second.desc.escapement / 10.0 * Pi / 180.0;
    const QPointF along(std::cos(angle), -std::sin(angle));
    const QPointF across(std::sin(angle), std::cos(angle));
    double left = start.x();
    double right = left;
    double top = start.y();
    double bottom = top;
    for (const double u : { -lineHeight, width + lineHeight })
        for (const double v : { -lineHeight, 2 * lineHeight }) {
            const QPointF p = start + along * u + across * v;
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    return outside(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

bool ViewSurface::greeked() const
{
    if (m_current == 0)
        return false;
    const auto it = m_fonts.find(m_current);
    return it != m_fonts.end() && greeks(it->second.desc.height);
}

float ViewSurface::fullWidth(const QString &text)
{
    const FontDesc &desc = m_fonts.at(m_current).desc;
    auto it = m_fullFonts.find(desc.height);
    if (it == m_fullFonts.end())
        it = m_fullFonts.emplace(desc.height, m_inner.createFont(FontDesc { desc.height, 0 }))
                 .first;
    const FontHandle previous = m_inner.selectFont(it->second);
    const float measured = m_inner.textWidth(text);
    m_inner.selectFont(previous);
    return measured;
}

float ViewSurface::textWidth(const QString &text)
{
    // Greeked text measures what it would at 100 %, so that its line stands where the text
    // would: a font a pixel high measures nothing like its share of the full size.
    if (greeked())
        return fullWidth(text);
    return float(m_inner.textWidth(text) / m_zoom);
}

float ViewSurface::textHeight(const QString &text)
{
    return float(m_inner.textHeight(text) / m_zoom);
}

FontHandle ViewSurface::createFont(const FontDesc &desc)
{
    const FontHandle below = m_inner.createFont(scaledFont(desc));
    const FontHandle handle = m_nextHandle++;
    m_fonts.emplace(handle, Made { below, desc });
    return handle;
}

FontHandle ViewSurface::selectFont(FontHandle font)
{
    FontHandle below = m_own;
    if (font != 0) {
        const auto it = m_fonts.find(font);
        if (it == m_fonts.end())
            return 0;
        below = it->second.below;
    }
    m_inner.selectFont(below);
    const FontHandle previous = m_current;
    m_current = font;
    return previous;
}

void ViewSurface::deleteFont(FontHandle font)
{
    const auto it = m_fonts.find(font);
    if (it == m_fonts.end())
        return;
    m_inner.deleteFont(it->second.below);
    m_fonts.erase(it);
    if (m_current == font) {
        m_current = 0;
        m_inner.selectFont(m_own);
    }
}
