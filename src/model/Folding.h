// Folded branches: which nodes the map window hides, and the commands that fold and unfold.
#pragma once

#include "model/Noeud.h"

#include <vector>

namespace Folding {

// Whether node `index` has a branch that can be folded: a node with at least one child.
bool canFold(const NoeudList &nodes, qint32 index);

// Whether any node reached from the root is folded.
bool anyFolded(const NoeudList &nodes);

// One flag per node, true for the nodes below a folded node reached from the root. Empty when
// nothing is folded, so callers can tell at once that every node shows.
std::vector<bool> hiddenNodes(const NoeudList &nodes);

// The number of nodes below `index`, its whole branch, folded or not.
qint32 descendantCount(const NoeudList &nodes, qint32 index);

// Folds or unfolds the branch of `index`; false, with nothing changed, for a leaf or an index
// that names no node.
bool toggle(NoeudList &nodes, qint32 index);

// Shows the map down to `level` (the root is level 1): every node at that level with children
// is folded, every other node unfolded. False when nothing changed.
bool foldToLevel(NoeudList &nodes, qint32 level);

// Unfolds every node; false when nothing was folded.
bool unfoldAll(NoeudList &nodes);

// Unfolds every node on the path from the root down to `index`, so that it shows; false when
// nothing changed. The node's own branch keeps its state.
bool unfoldPathTo(NoeudList &nodes, qint32 index);

// The node that shows in the place of `index`: the highest folded node above it, or `index`
// itself when it is not hidden. -1 for an index that names no node.
qint32 shownAncestor(const NoeudList &nodes, qint32 index);

}
