// The caption widths a layout, and then the drawing of its value, will ask a surface for,
// listed beforehand: a surface that keeps widths may measure them side by side first.
#pragma once

#include "display/MapLayout.h"
#include "model/Noeud.h"

#include <QString>

#include <vector>

class CaptionWidthMemo;
class Surface;

// A text in an unrotated font `height` pixels high, as a FontDesc gives the height.
struct WidthRequest {
    qint32 height = 0;
    QString text;
    // The node whose caption it is, for a width a CaptionWidthMemo keeps by node; -1 for the
    // others.
    qint32 node = -1;
};

namespace modMap {

// What laying the map out the way `kind` says measures on `surface`, for a tree `depth` high,
// folds honoured as `folding` says: in the classic layout the root's caption with and without
// "OO" and each child's caption with "OO" (a forced child's is not measured; its node is
// given), all but what `memo` keeps for that surface; in the airy layout each shown caption's
// lines.
std::vector<WidthRequest> layoutWidths(const NoeudList &nodes, const Surface &surface,
    LayoutKind kind, qint32 depth, bool folding, const CaptionWidthMemo *memo = nullptr);
// What drawing `layout` on `surface` measures: each caption written on one line, in its size
// (all but those `memo` keeps for that surface; its node is given), and each line of the
// others; only for the nodes `drawn` flags, when given.
std::vector<WidthRequest> drawingWidths(const MapLayout &layout, const NoeudList &nodes,
    const Surface &surface, const CaptionWidthMemo *memo = nullptr,
    const std::vector<bool> *drawn = nullptr);

}
