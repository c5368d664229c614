// Arrow-key navigation: the nearest node lying in a direction, as seen on the screen.
#pragma once

#include "display/modMap.h"

namespace modDeplacements {

// Direction codes of the search.
enum Direction : qint32 { Left = 0, Right = 1, Down = 2, Up = 3 };

// The index of the node nearest to (x0, y0) by straight-line distance whose bearing lies in
// the sector of `d`, the lowest index winning ties; nodes exactly at (x0, y0) are skipped.
// -1 when none qualifies or `d` is no direction code. Works on the positions as they are.
// Nodes flagged in `hidden` (when given and not empty) are never chosen.
qint32 ChercherVoisin(const NoeudList &nodes, qint32 x0, qint32 y0, qint32 d,
    const std::vector<bool> *hidden = nullptr);

// Lays the map out again (as `kind` says) and stores it, then searches from the place that
// layout gave node `from`. -1 as well when `from` names no node. With `folding`, the
// layout honours folded nodes and the nodes they hide are skipped.
qint32 ChercherVoisin(NoeudList &nodes, Surface &surface, qint32 from, qint32 d,
    bool folding = false, LayoutKind kind = LayoutKind::Classic);

}
