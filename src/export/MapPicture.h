// The map drawn as the map window draws it, onto an image or vector canvas of its own size.
#pragma once

#include "display/MapLayout.h"
#include "display/Surface.h"
#include "model/Document.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <memory>

class QPaintDevice;
class CachedImageSurface;

// Where the map's drawing area lies on a canvas.
struct MapPlacement {
    // The drawing area the layout centres the root in and reads forced positions against.
    QSize area;
    // The whole canvas, and where the area's top-left corner falls on it.
    QSize canvas;
    QPointF offset;
};

// How a PNG picture is drawn, as the user chose it.
struct PictureChoice {
    // Percent of the map's own size.
    int scale = 100;
    // No background: only the map is opaque.
    bool transparent = false;
};

// The map laid out once, on the map window's cached surface, which keeps every width it
// measures: where the map falls and its picture are then found without measuring any caption
// twice, and with the widths measured side by side on the pool's threads.
class PictureDrawing {
public:
    PictureDrawing(const Document &doc, QSize area, qreal dpi, const QFont &font,
        LayoutKind layout = LayoutKind::Classic);
    ~PictureDrawing();
    PictureDrawing(const PictureDrawing &) = delete;
    PictureDrawing &operator=(const PictureDrawing &) = delete;

    // What MapPicture::place gives for this map, area and font.
    MapPlacement place(bool fit, int margin);
    // What MapPicture::render gives for a placement of this area.
    QImage render(const MapPlacement &placement, int percent = 100);
    // Clears `surface` and draws the map on it as laid out, as MapPicture::draw does; the
    // surface must measure as the cached one does, on an area of the same size.
    void draw(Surface &surface);
    // The surface the layout measured on, which keeps its widths: to measure the drawing with.
    Surface &measure();

private:
    Document m_doc;
    QSize m_area;
    QFont m_font;
    LayoutKind m_kind;
    std::unique_ptr<CachedImageSurface> m_surface;
    MapLayout m_layout;
};

namespace MapPicture {

// Lays the map out on `area` and finds where its branches, captions and marks fall. With
// `fit`, the canvas is that extent plus `margin` on every side (whole pixels, rounded out);
// otherwise it is the area itself. The canvas may come out larger than any device can hold:
// the caller checks it.
MapPlacement place(const Document &doc, QSize area, bool fit, int margin, qreal dpi,
    const QFont &font, LayoutKind layout = LayoutKind::Classic);

// Draws the map on `surface` as the map window draws it, without the selection mark, laid out
// as `layout` says: the one drawing every picture and drawing file is made of.
void draw(const Document &doc, Surface &surface, LayoutKind layout = LayoutKind::Classic);

// The canvas drawn at `percent` of the map's own size, in whole pixels (at least one each way).
QSize scaledSize(QSize canvas, int percent);
// The largest whole percentage up to `upTo` at which the canvas fits in `limit` pixels each
// way; 0 when not even 1 % does.
int largestScaleThatFits(QSize canvas, int limit, int upTo = 100);

// The map drawn as the map window draws it, with its cached surface: captions from the glyph
// rasteriser on the pool's threads, through the window's view at `percent`. The same picture
// as paint() on the map's background, within the window's own tolerance, many times faster.
// A null image when memory for it is lacking.
QImage render(const Document &doc, const MapPlacement &placement, qreal dpi, const QFont &font,
    int percent = 100, LayoutKind layout = LayoutKind::Classic);

// Paints the map on `device` (at least the canvas at `percent`, at `dpi`) over the map
// window's background, or over nothing when `transparent`: the same drawing as the window,
// without the selection mark, scaled as a whole, laid out as `layout` says (the same as for
// `place`). False when painting on the device cannot start.
bool paint(const Document &doc, QPaintDevice *device, const MapPlacement &placement,
    const QFont &font, int percent = 100, bool transparent = false,
    LayoutKind layout = LayoutKind::Classic);

}
