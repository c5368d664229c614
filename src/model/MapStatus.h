// What the status bar under the map says: the map's size, where the selected node sits in the
// tree, and the zoom.
#pragma once

#include "model/Noeud.h"

#include <QString>

namespace MapStatus {

// "12 noeuds" ("1 noeud").
QString nodeCount(const NoeudList &nodes);
// The captions from the root down to node `index`, joined by " › ", shortened in the middle
// with "…" to at most `maxChars` characters; empty when `index` names no node.
QString selectionPath(const NoeudList &nodes, qint32 index, int maxChars = 80);
// "Zoom : 100 %".
QString zoom(double zoom);

}
