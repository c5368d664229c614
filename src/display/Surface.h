// The drawing surface shared by the map window, image files and the printed page.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

enum class FillStyle { Solid = 0, Transparent = 1 };
enum class DrawStyle { Solid = 0, Dot = 2 };

// What a caption font is made from: only the height and the escapement are ever set.
struct FontDesc {
    // Pixels; negative asks for the character height, positive for the cell height.
    qint32 height = 0;
    // Rotation of the text line in tenths of a degree, counter-clockwise.
    qint32 escapement = 0;

    bool operator==(const FontDesc &) const = default;
};

// 0 is the surface's own font; created fonts get positive handles.
using FontHandle = quintptr;

// Coordinates are pixels from the top-left corner, y downwards. The drawing state set here
// stays in force until set again, across drawings: callers rely on that.
class Surface {
public:
    virtual ~Surface() = default;

    // The drawing area's size in pixels.
    virtual float width() const = 0;
    virtual float height() const = 0;
    // Vertical twips per pixel: 1440 / vertical dots per inch.
    virtual float twipsPerPixelY() const = 0;

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &c) { m_foreColor = c; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &c) { m_fillColor = c; }
    FillStyle fillStyle() const { return m_fillStyle; }
    void setFillStyle(FillStyle s) { m_fillStyle = s; }
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int w) { m_drawWidth = w; }
    DrawStyle drawStyle() const { return m_drawStyle; }
    void setDrawStyle(DrawStyle s) { m_drawStyle = s; }
    float currentX() const { return m_currentX; }
    float currentY() const { return m_currentY; }
    void setCurrentX(float x) { m_currentX = x; }
    void setCurrentY(float y) { m_currentY = y; }
    // Text never paints a background box on the map; the page asks for it explicitly.
    bool transparentText() const { return m_transparentText; }
    void setTransparentText(bool on) { m_transparentText = on; }

    // Paints the whole area in the background colour.
    virtual void clear() = 0;
    virtual void line(float x1, float y1, float x2, float y2) = 0;
    // Outline in the foreground colour; filled with the fill colour when the style is solid.
    virtual void box(float x1, float y1, float x2, float y2) = 0;
    // Aspect at most 1: horizontal semi-axis = radius, vertical = radius * aspect; above 1:
    // vertical = radius, horizontal = radius / aspect. Outline in `outline`, else the
    // foreground colour, in the draw width.
    virtual void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt)
        = 0;
    void circle(float cx, float cy, float radius, const QColor &outline)
    {
        ellipse(cx, cy, radius, 1.0f, outline);
    }
    // Writes the text in the foreground colour with its top-left corner at the current
    // position; a CR LF pair starts the next line at x = 0, one line height lower.
    virtual void print(const QString &text) = 0;
    // Size of a (single-line) text in the current font.
    virtual float textWidth(const QString &text) = 0;
    virtual float textHeight(const QString &text) = 0;
    // What textWidth gave for this text in the current font, kept by the caller: a surface
    // that would measure the text again to draw it may take this instead.
    virtual void knownWidth(const QString &text, float width)
    {
        (void)text;
        (void)width;
    }

    // The font layer: a created font stays until deleted; selecting returns the font that
    // was current. Selecting an unknown handle changes nothing and returns 0.
    virtual FontHandle createFont(const FontDesc &desc) = 0;
    virtual FontHandle selectFont(FontHandle font) = 0;
    virtual void deleteFont(FontHandle font) = 0;
    virtual FontHandle currentFont() const = 0;

private:
    QColor m_foreColor = Qt::black;
    QColor m_fillColor = Qt::black;
    FillStyle m_fillStyle = FillStyle::Transparent;
    int m_drawWidth = 1;
    DrawStyle m_drawStyle = DrawStyle::Solid;
    float m_currentX = 0;
    float m_currentY = 0;
    bool m_transparentText = true;
};
