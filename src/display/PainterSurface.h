// The drawing surface painted by QPainter: the map window's image, image files, SVG, the page.
#pragma once

#include "display/Surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <memory>
#include <unordered_map>

class QPaintDevice;

class PainterSurface : public Surface {
public:
    // Paints on `device`, which must outlive the surface; `size` is the drawing area in
    // pixels (a printer's printable area, say) and `font` the surface's own font.
    PainterSurface(QPaintDevice *device, QSizeF size, const QColor &background, const QFont &font);
    ~PainterSurface() override;

    float width() const override { return float(m_size.width()); }
    float height() const override { return float(m_size.height()); }
    float twipsPerPixelY() const override;

    void clear() override;
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
                 std::optional<QColor> outline = std::nullopt) override;
    void print(const QString &text) override;
    float textWidth(const QString &text) override;
    float textHeight(const QString &text) override;

    FontHandle createFont(const FontDesc &desc) override;
    FontHandle selectFont(FontHandle font) override;
    void deleteFont(FontHandle font) override;
    FontHandle currentFont() const override { return m_current; }

    QColor background() const { return m_background; }
    QFont ownFont() const { return m_ownFont; }
    QPainter *painter() { return m_painter.get(); }
    // Ends painting on the device (a printer sends its document); begin() starts again.
    void end();
    bool begin();

protected:
    void restart(QPaintDevice *device, QSizeF size);

private:
    struct Font {
        QFont font;
        QFontMetricsF metrics;
        qint32 escapement = 0;
    };
    const Font &current() const;
    QPen pen(const QColor &color) const;
    QBrush brush() const;

    QPaintDevice *m_device;
    QSizeF m_size;
    QColor m_background;
    QFont m_ownFont;
    std::unique_ptr<QPainter> m_painter;
    std::unordered_map<FontHandle, Font> m_fonts;
    FontHandle m_current = 0;
    FontHandle m_nextHandle = 1;
};

// Holds the image so that it exists before the painting base class begins on it.
struct ImageSurfaceStorage {
    std::unique_ptr<QImage> m_image;
};

// A surface that owns its image: the map window's persistent picture, or a PNG to be saved.
class ImageSurface : private ImageSurfaceStorage, public PainterSurface {
public:
    ImageSurface(QSize size, qreal dpi, const QColor &background, const QFont &font);
    ~ImageSurface() override;

    const QImage &image() const { return *m_image; }
    // A new, cleared image of the given size; the drawing state and the fonts stay.
    void resize(QSize size);

private:
    static std::unique_ptr<QImage> makeImage(QSize size, qreal dpi);
    qreal m_dpi;
};
