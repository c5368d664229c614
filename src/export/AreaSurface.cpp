// Positions moved onto the canvas, the drawing state handed down with each call.
#include "export/AreaSurface.h"

#include <QStringList>

// Draws on another surface with each position shifted by `offset`, so that callers work in the
// area's own coordinates. Colours, styles and the text cursor are kept on this object; state()
// copies the drawing settings to the inner surface before each shape or text, replacing those it
// had.
AreaSurface::AreaSurface(Surface &inner, QSizeF area, QPointF offset)
    : m_inner(inner)
    , m_area(area)
    , m_offset(offset)
{
}

void AreaSurface::state()
{
    m_inner.setForeColor(foreColor());
    m_inner.setFillColor(fillColor());
    m_inner.setFillStyle(fillStyle());
    m_inner.setDrawWidth(drawWidth());
    m_inner.setDrawStyle(drawStyle());
    m_inner.setTransparentText(transparentText());
}

void AreaSurface::clear()
{
    // The area's rectangle in the background: the canvas around it was painted already.
    m_inner.clear();
}

void AreaSurface::line(float x1, float y1, float x2, float y2)
{
    state();
    const float dx = float(m_offset.x());
    const float dy = float(m_offset.y());
    m_inner.line(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

void AreaSurface::box(float x1, float y1, float x2, float y2)
{
    state();
    const float dx = float(m_offset.x());
    const float dy = float(m_offset.y());
    m_inner.box(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

void AreaSurface::ellipse(
    float cx, float cy, float radius, float aspect, std::optional<QColor> outline)
{
    state();
    // Only the centre moves: a shift leaves radius and aspect as they are.
    m_inner.ellipse(float(cx + m_offset.x()), float(cy + m_offset.y()), radius, aspect, outline);
}

void AreaSurface::print(const QString &text)
{
    state();
    const float lineHeight = m_inner.textHeight(QString());
    float x = currentX();
    float y = currentY();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Split here so that each new line returns to the area's left edge, not the canvas's. With
    // offset (100, 20), cursor (50, 10) and line height 12, "A\r\nB" puts A at (150, 30) and B at
    // (100, 42). An empty line prints nothing but still moves down.
    for (const QString &textLine : lines) {
        if (!textLine.isEmpty()) {
            m_inner.setCurrentX(float(x + m_offset.x()));
            m_inner.setCurrentY(float(y + m_offset.y()));
            m_inner.print(textLine);
        }
        x = 0;
        y += lineHeight;
    }
    // Stored without the offset, which the next print adds again; the example ends at (0, 34).
    setCurrentX(x);
    setCurrentY(y);
}
