/*
 * Copies computed points into the X and Y of the node records, matching them by index.
 */
#include "model/NodePositions.h"

#include <algorithm>

namespace NodePositions {

void store(NoeudList &nodes, const std::vector<QPoint> &positions, const std::vector<bool> &placed)
{
    // The shortest list bounds the loop: 5 nodes with 3 positions touch records 0 to 2 at most.
    const qsizetype n
        = std::min({ nodes.size(), qsizetype(positions.size()), qsizetype(placed.size()) });
    // Written through once detached, and only where a node was placed.
    Noeud *records = nodes.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (!placed[std::size_t(i)])
            continue;
        const QPoint p = positions[std::size_t(i)];
        records[i].X = p.x();
        records[i].Y = p.y();
    }
}

}
