// Tree moves of the selection.
#include "model/TreeNavigation.h"

#include "model/BranchOps.h"

#include <algorithm>

namespace TreeNavigation {

namespace {

    int shownChildren(const Noeud &n)
    {
        return std::min<int>(n.NbFils, int(n.Fils.size()));
    }

    bool isNode(const NoeudList &noeuds, qint32 i)
    {
        return i >= 0 && i < noeuds.size();
    }

}

qint32 target(const NoeudList &noeuds, qint32 from, Move move)
{
    if (noeuds.isEmpty())
        return -1;
    if (!isNode(noeuds, from))
        return 0;
    const Noeud &n = noeuds[from];
    if (move == Move::FirstChild) {
        // The children of a folded node do not show: nothing to move to.
        if (n.folded || shownChildren(n) == 0)
            return -1;
        const qint32 premier = n.Fils[0];
        return isNode(noeuds, premier) ? premier : -1;
    }
    const auto [parent, rang] = BranchOps::parentOf(noeuds, from);
    if (parent < 0)
        return -1;
    if (move == Move::Parent)
        return parent;
    const int nombre = shownChildren(noeuds[parent]);
    if (nombre < 2)
        return -1;
    const int pas = move == Move::NextSibling ? 1 : nombre - 1;
    const qint32 frere = noeuds[parent].Fils[(rang + pas) % nombre];
    return isNode(noeuds, frere) ? frere : -1;
}

}
