// What the status bar under the map says: the map's size, where the selected node sits in the
// tree, and the zoom.
#pragma once

#include "model/Noeud.h"

#include <QString>

#include <functional>

namespace MapStatus {

// "12 noeuds" ("1 noeud").
QString nodeCount(const NoeudList &nodes);
// The captions from the root down to node `index`, joined by " › ", shortened in the middle
// with "…" to at most `maxChars` characters; empty when `index` names no node.
QString selectionPath(const NoeudList &nodes, qint32 index, int maxChars = 80);
// The same, climbing by `parentOf` (a node's parent, -1 for the root, -2 when it is not known)
// as long as each parent it names lists the node as a child; else by a walk of the tree.
QString selectionPath(const NoeudList &nodes, qint32 index,
    const std::function<qint32(qint32)> &parentOf, int maxChars = 80);
// "Zoom : 100 %".
QString zoom(double zoom);

}
