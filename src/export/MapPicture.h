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

class QPaintDevice;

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
