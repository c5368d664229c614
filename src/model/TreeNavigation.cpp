// Tree moves of the selection.
#include "model/TreeNavigation.h"

#include "model/BranchOps.h"

#include <algorithm>

namespace TreeNavigation {

namespace {

    // Bounded by both counts so that indexing Fils stays in range: NbFils 3 with two entries gives
    // 2.
    int shownChildren(const Noeud &n)
    {
        return std::min<int>(n.NbFils, int(n.Fils.size()));
    }

    bool isNode(const NoeudList &nodes, qint32 i)
    {
        return i >= 0 && i < nodes.size();
    }

}

qint32 target(const NoeudList &nodes, qint32 from, Move move)
{
    if (nodes.isEmpty())
        return -1;
    if (!isNode(nodes, from))
        return 0;
    const Noeud &n = nodes[from];
    if (move == Move::FirstChild) {
        // The children of a folded node do not show: nothing to move to.
        if (n.folded || shownChildren(n) == 0)
            return -1;
        const qint32 firstChild = n.Fils[0];
        return isNode(nodes, firstChild) ? firstChild : -1;
    }
    const auto [parent, position] = BranchOps::parentOf(nodes, from);
    if (parent < 0)
        return -1;
    if (move == Move::Parent)
        return parent;
    const int count = shownChildren(nodes[parent]);
    // A lone child would otherwise reach itself, as (0 + 1) % 1 is 0, and a count of 0 would
    // divide by zero.
    if (count < 2)
        return -1;
    // Going back is count - 1 steps forward, which keeps the remainder from going negative: among
    // 3 children, previous from position 0 gives (0 + 2) % 3 = 2, the last.
    const int step = move == Move::NextSibling ? 1 : count - 1;
    const qint32 sibling = nodes[parent].Fils[(position + step) % count];
    return isNode(nodes, sibling) ? sibling : -1;
}

}
