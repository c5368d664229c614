// A surface that draws on another one through the map window's view: scaled and moved.
#pragma once

#include "display/MapView.h"
#include "display/Surface.h"

#include <QRegion>

#include <cmath>

#include <unordered_map>

// Callers draw in drawing-area pixels as always; every position, radius, line width and font
// height reaches the surface below in window pixels. Fonts are made at the zoomed height, so
// captions are written at their zoomed size and stay sharp; measures come back in
// drawing-area pixels. With a cut region, what lies wholly outside it is not drawn at all, so
// that a strip can be redrawn cheaply. A created font that would be under GreekHeight pixels
// high is not rasterised: its text is measured at 100 % and drawn as a thin line of its
// colour and length (greeking), since no one reads it at that size.
class ViewSurface : public Surface {
public:
    // `ownFont` is the surface's own font at 100 %, as a created font's description.
    ViewSurface(Surface &inner, const MapView &view, const FontDesc &ownFont,
        const QRegion &cut = QRegion());
    ~ViewSurface() override;
    ViewSurface(const ViewSurface &) = delete;
    ViewSurface &operator=(const ViewSurface &) = delete;

    static constexpr double GreekHeight = 3.0;

    float width() const override { return m_inner.width(); }
    float height() const override { return m_inner.height(); }
    float twipsPerPixelY() const override
    {
        return m_twips > 0 ? m_twips : m_inner.twipsPerPixelY();
    }
    // Caption fonts sized for a device of `twips` per pixel, as the layout measured them,
    // whatever the surface below: a map laid out for the screen drawn on a page.
    void measureAs(float twips) { m_twips = twips; }

    void clear() override { m_inner.clear(); }
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override;
    void print(const QString &text) override;
    // Whether anything drawn within `area` (drawing-area pixels) can show through the cut:
    // what lies wholly outside it cannot (CacheSchedule::captionsInView asks, for captions).
    bool mayShow(const QRectF &area) const;
    // The height a font `height` high (as a FontDesc gives it) is made at below, and whether
    // text in it is drawn as a line rather than written.
    qint32 heightBelow(qint32 height) const { return scaledFont(FontDesc { height, 0 }).height; }
    bool greeks(qint32 height) const
    {
        return height != 0 && std::abs(double(height) * m_zoom) < GreekHeight;
    }
    float textWidth(const QString &text) override;
    float textHeight(const QString &text) override;

    FontHandle createFont(const FontDesc &desc) override;
    FontHandle selectFont(FontHandle font) override;
    void deleteFont(FontHandle font) override;
    FontHandle currentFont() const override { return m_current; }

private:
    QPointF windowPoint(float x, float y) const;
    FontDesc scaledFont(const FontDesc &desc) const;
    // Copies the drawing state to the surface below, the line width zoomed.
    void applyState();
    bool outside(const QRectF &r) const;
    // Whether a pen stroke from a to b (window pixels), widened by the pen, misses the strip.
    bool penOutside(QPointF a, QPointF b) const;
    // Whether a line of text in the current font, starting at `start` (window pixels), `width`
    // long, misses the strip.
    bool lineOutside(QPointF start, double width, double lineHeight) const;

    Surface &m_inner;
    MapView m_view;
    QSizeF m_area;
    double m_zoom;
    QRegion m_cut;
    float m_twips = 0;
    // The own font at the zoomed height, made below for as long as this surface lives.
    FontHandle m_own = 0;
    FontHandle m_previousFont = 0;
    FontHandle m_current = 0;
    // Whether text in the current font is drawn as a line rather than written.
    bool greeked() const;
    // The current font's text width in drawing-area pixels, measured at 100 %.
    float fullWidth(const QString &text);
    struct Made {
        FontHandle below = 0;
        FontDesc desc;
    };
    // Handles given out here: the font below and what it was made from.
    std::unordered_map<FontHandle, Made> m_fonts;
    // Fonts below at 100 %, by height, made for measuring greeked text.
    std::unordered_map<qint32, FontHandle> m_fullFonts;
    FontHandle m_nextHandle = 1;
};
