// Where a layout put the nodes, kept in their records: the files write it, the hit tests and
// the arrow keys read it, and a forced child's next layout starts from it.
#pragma once

#include "model/Noeud.h"

#include <QPoint>

#include <vector>

namespace NodePositions {

// Writes `positions[i]` into record i wherever `placed[i]` is set; the other records keep the
// places they had (a folded branch keeps those of the layout that last reached it).
void store(NoeudList &nodes, const std::vector<QPoint> &positions, const std::vector<bool> &placed);

}
