// A surface that paints nothing and records the rectangle its drawing would cover.
#pragma once

#include "display/PainterSurface.h"

#include <QImage>
#include <QRectF>

#include <memory>
#include <unordered_map>

// Text is measured in the fonts a PainterSurface at the same resolution would use, so the
// extent found here is the one the real drawing covers; slanted captions count by their
// rotated box.
class BoundsSurface : public Surface {
public:
    BoundsSurface(QSizeF area, qreal dpi, const QFont &font);
    // Text measured and fonts made on `measure` instead, which must outlive this surface and
    // measure as a PainterSurface does: one that keeps the widths it measured (the map
    // window's cached surface) measures a map it has just laid out at no cost.
    BoundsSurface(QSizeF area, Surface &measure);

    float width() const override { return float(m_area.width()); }
    float height() const override { return float(m_area.height()); }
    float twipsPerPixelY() const override { return m_measure.twipsPerPixelY(); }

    // The background is not part of the drawing.
    void clear() override { }
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override;
    void print(const QString &text) override;
    float textWidth(const QString &text) override { return m_measure.textWidth(text); }
    float textHeight(const QString &text) override { return m_measure.textHeight(text); }

    FontHandle createFont(const FontDesc &desc) override;
    FontHandle selectFont(FontHandle font) override { return m_measure.selectFont(font); }
    void deleteFont(FontHandle font) override;
    FontHandle currentFont() const override { return m_measure.currentFont(); }

    // What was drawn since construction or reset(); a null rectangle when nothing was.
    QRectF bounds() const { return m_bounds; }
    void reset() { m_bounds = QRectF(); }

private:
    void add(const QRectF &r);

    QSizeF m_area;
    // The own measuring surface paints on a one-pixel image that carries the resolution.
    QImage m_device;
    std::unique_ptr<PainterSurface> m_own;
    Surface &m_measure;
    std::unordered_map<FontHandle, qint32> m_escapements;
    QRectF m_bounds;
};
