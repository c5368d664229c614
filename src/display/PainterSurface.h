// The drawing surface painted by QPainter: printers, PDF, SVG, image files and measuring.
#pragma once

#include "display/Surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <unordered_map>

class QPaintDevice;

// Everything goes straight to QPainter: text is measured and drawn by it each time.
class PainterSurface : public Surface {
public:
    // Paints on `device`, which must outlive the surface; `size` is the drawing area in
    // pixels (a printer's printable area, say) and `font` the surface's own font.
    PainterSurface(QPaintDevice *device, QSizeF size, const QColor &background, const QFont &font);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface &) = delete;
    PainterSurface &operator=(const PainterSurface &) = delete;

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

    // Whether the painting on the device is under way (a refused device never starts).
    bool isActive() const { return m_painter && m_painter->isActive(); }
    // Ends painting on the device (a printer sends its document); false when it was not
    // painting or the device refused. beginPainting() starts again.
    bool endPainting();
    bool beginPainting();
    // Moves what is drawn next by `offset`, on top of any shift before: a picture whose canvas
    // reaches beyond the drawing area on its left or top.
    void shiftOrigin(QPointF offset);
    // Draws what comes next `factor` times larger, about the canvas's top-left corner, before
    // any shift asked for afterwards: a picture at another scale than the map's own.
    void scaleDrawing(qreal factor);
    // Paints `area` in `color` whatever the origin shift: the canvas around the drawing area.
    void fillCanvas(const QRectF &area, const QColor &color);
    // Keeps what is drawn next inside `area` (device pixels), so that strips of the device can
    // be drawn again alone; an empty region lifts the limit.
    virtual void setClip(const QRegion &area);

protected:
    // A font as built for one height, shared by every handle of that height.
    struct Face {
        QFont font;
        QFontMetricsF metrics;
        int id = 0;
    };
    struct Font {
        std::shared_ptr<Face> face;
        qint32 escapement = 0;
    };

    void restart(QPaintDevice *device, QSizeF size);
    // Work kept back (blends in a cached surface) reaches the device before QPainter draws,
    // before the painting ends and before the pixels are read.
    virtual void settle() const { }
    // Draws one line of text with its top-left corner at (x, y) in the current colour.
    virtual void drawLine(const Font &f, const QString &text, double x, double y);
    // The width of a line of text in a face.
    virtual float advance(const Face &face, const QString &text);
    const Font &current() const;
    // The face of a created font, which must exist; the device painted on.
    const Face &faceOf(FontHandle font) const { return *m_fonts.at(font).face; }
    QPaintDevice *device() const { return m_device; }
    QPainter &painter() { return *m_painter; }
    QPen pen(const QColor &color) const;

private:
    std::shared_ptr<Face> makeFace(qint32 height);

    QPaintDevice *m_device;
    QSizeF m_size;
    QColor m_background;
    QFont m_ownFont;
    std::unique_ptr<QPainter> m_painter;
    // The shifts and scales asked for, kept for a new painter when painting starts again.
    QTransform m_world;
    std::unordered_map<FontHandle, Font> m_fonts;
    // Faces by requested height: fonts of one height differ only by their rotation, which is
    // applied when drawing.
    std::unordered_map<qint32, std::shared_ptr<Face>> m_faces;
    FontHandle m_current = 0;
    FontHandle m_nextHandle = 1;
};

// Holds the image so that it exists before the painting base class begins on it.
struct ImageSurfaceStorage {
    std::unique_ptr<QImage> m_image;
};

// A surface that owns its RGB32 image, painted by QPainter alone.
class ImageSurface : private ImageSurfaceStorage, public PainterSurface {
public:
    ImageSurface(QSize size, qreal dpi, const QColor &background, const QFont &font);
    ~ImageSurface() override;

    const QImage &image() const
    {
        settle();
        return *m_image;
    }
    // A new, cleared image of the given size; the drawing state and the fonts stay.
    void resize(QSize size);
    // Moves the image's pixels by `offset` in place; what it uncovers keeps old pixels until
    // drawn again: what a pan keeps in view.
    void scrollPixels(QPoint offset);

protected:
    // The pixels painted into, for a subclass that writes them itself.
    QImage &pixels() const { return *m_image; }

private:
    static std::unique_ptr<QImage> makeImage(QSize size, qreal dpi);
    qreal m_dpi;
};
