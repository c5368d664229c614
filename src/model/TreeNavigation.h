// Moving the selection along the tree rather than across the map: to the parent, the first
// child, the previous or next sibling.
#pragma once

#include "model/Noeud.h"

namespace TreeNavigation {

enum class Move { Parent, FirstChild, PreviousSibling, NextSibling };

// The node a tree move from `from` reaches, or -1 when there is none: the root has no parent
// and no sibling, a leaf or a folded node shows no child, an only child no other sibling.
// Siblings wrap round the ends of their parent's list. From no node, every move reaches the
// root, so that the keyboard alone never gets stuck.
qint32 target(const NoeudList &nodes, qint32 from, Move move);

}
