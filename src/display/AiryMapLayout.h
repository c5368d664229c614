// The airy layout seen through the layout seam: its nodes and captions as a MapLayout.
#pragma once

#include "display/MapLayout.h"

namespace modMap {

// Lays the map out the airy way on `surface` (whose size is the drawing area's) and gives
// the result in the seam's terms: positions rounded to whole pixels, caption anchors in
// drawing-area pixels, the wrapped lines and their box as the layout measured them.
// `profondeur` is the tree's height, for the branch widths.
MapLayout airyMapLayout(const NoeudList &nodes, Surface &surface, bool folding, qint32 profondeur);

}
