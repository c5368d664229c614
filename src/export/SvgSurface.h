// A drawing surface that writes SVG as it is drawn on, to a sink, a piece at a time.
#pragma once

#include "display/PainterSurface.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <functional>
#include <unordered_map>

// Holds the one-pixel image the fonts are measured on, so that it exists before the painting
// base class begins on it.
struct SvgMeasureDevice {
    QImage m_measureDevice;
};

// Captions are measured in the fonts a PainterSurface at the same resolution would use, so they
// take the room the picture and the window give them, and are written as text elements. Only
// a small buffer is held: a map of any size costs the same memory. The canvas has no size
// limit, since nothing is rasterised.
class SvgSurface : private SvgMeasureDevice, public PainterSurface {
public:
    // Takes the bytes as they are made; false stops the drawing's output for good.
    using Sink = std::function<bool(const char *data, qint64 size)>;

    // `area` is the drawing area the map is laid out on; it lies at `offset` on the canvas.
    SvgSurface(Sink sink, QSizeF area, qreal dpi, const QColor &background, const QFont &font);
    ~SvgSurface() override;

    // The document's start: its size, title and description, and the whole canvas painted in
    // `canvasColor` (none when invalid); what is drawn next is moved by `offset`.
    void beginDocument(QSize canvas, QPointF offset, const QString &title,
        const QString &description, const QColor &canvasColor);
    // Closes the document and hands the last bytes over; false when the sink refused any.
    bool finishDocument();
    bool failed() const { return m_failed; }
    // Text measured on `measure` from now on, in fonts of the same heights: a surface that
    // keeps what it measured (the one the map was laid out on) saves measuring every caption
    // again. It must measure as this surface would, and outlive it.
    void measureWith(Surface &measure);

    FontHandle createFont(const FontDesc &desc) override;

    void clear() override;
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override;

protected:
    void drawLine(const Font &f, const QString &text, double x, double y) override;
    float advance(const Face &face, const QString &text) override;

private:
    void number(double v);
    void color(const QColor &c);
    void text(const QString &s);
    void stroke(const QColor &c);
    void fill();
    void flushIfFull();
    // The family the platform gives a face, which a viewer can find (not an alias).
    const QByteArray &family(const Face &face);

    Sink m_sink;
    QSizeF m_area;
    QByteArray m_out;
    std::unordered_map<int, QByteArray> m_families;
    bool m_failed = false;
    bool m_open = false;
    Surface *m_measure = nullptr;
    // The height each face was made for, and the font of that height on the measuring surface.
    std::unordered_map<int, qint32> m_heights;
    std::unordered_map<qint32, FontHandle> m_measureFonts;
};
