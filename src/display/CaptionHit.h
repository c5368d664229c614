// Which node's drawn caption lies under a point of the drawing area.
#pragma once

#include "display/MapLayout.h"
#include "display/Surface.h"
#include "model/Document.h"

namespace modMap {

// The node whose caption, as the last drawing placed it, covers the drawing-area pixel
// (x, y): a child's slanted caption box, or the root's bubble. Where captions overlap, the
// one drawn last (on top) wins. -1 when no caption is there. Uses the stored positions, so
// the map must have been laid out; measures on `surface`, whose current font stays. With
// `folding`, the map is the one the window shows: nodes below a folded node are never found.
qint32 captionUnder(
    const Document &doc, Surface &surface, double x, double y, bool folding = false);
// The same against the captions `layout` placed, as the drawing of that layout covers them.
qint32 captionUnder(
    const Document &doc, const MapLayout &layout, Surface &surface, double x, double y);

}
