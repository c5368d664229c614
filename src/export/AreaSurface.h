// A surface that shows a drawing area at a place on a larger canvas surface.
#pragma once

#include "display/Surface.h"

#include <QPointF>
#include <QSizeF>

// The drawing sees an area of its own size, as the layout needs it; every position reaches the
// surface below moved by `offset`, and a text's next line starts at the area's left edge.
class AreaSurface : public Surface {
public:
    AreaSurface(Surface &inner, QSizeF area, QPointF offset);

    float width() const override { return float(m_area.width()); }
    float height() const override { return float(m_area.height()); }
    float twipsPerPixelY() const override { return m_inner.twipsPerPixelY(); }

    void clear() override;
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override;
    void print(const QString &text) override;
    float textWidth(const QString &text) override { return m_inner.textWidth(text); }
    float textHeight(const QString &text) override { return m_inner.textHeight(text); }
    FontHandle createFont(const FontDesc &desc) override { return m_inner.createFont(desc); }
    FontHandle selectFont(FontHandle font) override { return m_inner.selectFont(font); }
    void deleteFont(FontHandle font) override { m_inner.deleteFont(font); }
    FontHandle currentFont() const override { return m_inner.currentFont(); }

private:
    void state();

    Surface &m_inner;
    QSizeF m_area;
    QPointF m_offset;
};
