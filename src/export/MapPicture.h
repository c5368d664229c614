// The map drawn as the map window draws it, onto an image or vector canvas of its own size.
#pragma once

#include "display/MapLayout.h"
#include "model/Document.h"

#include <QColor>
#include <QFont>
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

namespace MapPicture {

// Lays the map out on `area` and finds where its branches, captions and marks fall. With
// `fit`, the canvas is that extent plus `margin` on every side (whole pixels, rounded out);
// otherwise it is the area itself. The canvas may come out larger than any device can hold:
// the caller checks it.
MapPlacement place(const Document &doc, QSize area, bool fit, int margin, qreal dpi,
    const QFont &font, LayoutKind layout = LayoutKind::Classic);

// Paints the map on `device` (at least `placement.canvas` large, at `dpi`) over the map
// window's background: the same drawing as the window, without the selection mark, laid out
// as `layout` says (the same as for `place`). False when painting on the device cannot start.
bool paint(const Document &doc, QPaintDevice *device, const MapPlacement &placement,
    const QFont &font, LayoutKind layout = LayoutKind::Classic);

}
