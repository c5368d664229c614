// Folded branches. Every walk is the tree's one walk, so neither a deep map nor a damaged child
// list can overflow the stack or hang.
#include "model/Folding.h"

#include "model/TreeWalk.h"

#include <algorithm>

namespace Folding {

namespace {

    bool inRange(const NoeudList &noeuds, qint32 index)
    {
        return index >= 0 && index < noeuds.size();
    }

    // The children actually listed: NbFils counts, Fils may be shorter in a damaged record.
    int childCount(const Noeud &n)
    {
        return std::min<int>(n.NbFils, int(n.Fils.size()));
    }

    // The parent of every node reached from the root; -1 for the root and the others.
    std::vector<qint32> parents(const NoeudList &noeuds)
    {
        std::vector<qint32> p(std::size_t(noeuds.size()), -1);
        walkTree(
            noeuds, 0, 1, [&](const TreeStep &step) { p[std::size_t(step.node)] = step.parent; });
        return p;
    }

}

bool canFold(const NoeudList &noeuds, qint32 index)
{
    return inRange(noeuds, index) && childCount(noeuds[index]) > 0;
}

bool anyFolded(const NoeudList &noeuds)
{
    // Most maps have nothing folded: a straight pass over the records says so without a walk.
    if (std::none_of(noeuds.begin(), noeuds.end(), [](const Noeud &n) { return n.folded; }))
        return false;
    bool plie = false;
    walkTree(noeuds, 0, 1, [&](const TreeStep &step) { plie = plie || noeuds[step.node].folded; });
    return plie;
}

std::vector<bool> hiddenNodes(const NoeudList &noeuds)
{
    if (!anyFolded(noeuds))
        return {};
    std::vector<bool> cache(std::size_t(noeuds.size()), false);
    walkTree(noeuds, 0, 1, [&](const TreeStep &step) {
        const qint32 parent = step.parent;
        if (parent >= 0 && (cache[std::size_t(parent)] || noeuds[parent].folded))
            cache[std::size_t(step.node)] = true;
    });
    return cache;
}

qint32 descendantCount(const NoeudList &noeuds, qint32 index)
{
    qint32 nombre = -1;
    walkTree(noeuds, index, 1, [&](const TreeStep &) { ++nombre; });
    return std::max(nombre, 0);
}

bool toggle(NoeudList &noeuds, qint32 index)
{
    if (!canFold(noeuds, index))
        return false;
    noeuds[index].folded = !noeuds[index].folded;
    return true;
}

bool foldToLevel(NoeudList &noeuds, qint32 level)
{
    bool change = false;
    // Nodes no walk reaches are unfolded too: nothing is left folded out of sight.
    std::vector<qint32> niveaux(std::size_t(noeuds.size()), 0);
    walkTree(
        noeuds, 0, 1, [&](const TreeStep &step) { niveaux[std::size_t(step.node)] = step.level; });
    for (qint32 i = 0; i < noeuds.size(); ++i) {
        const bool plier = niveaux[std::size_t(i)] == level && canFold(noeuds, i);
        if (noeuds[i].folded != plier) {
            noeuds[i].folded = plier;
            change = true;
        }
    }
    return change;
}

bool unfoldAll(NoeudList &noeuds)
{
    bool change = false;
    for (Noeud &n : noeuds) {
        change = change || n.folded;
        n.folded = false;
    }
    return change;
}

bool unfoldPathTo(NoeudList &noeuds, qint32 index)
{
    if (!inRange(noeuds, index) || !anyFolded(noeuds))
        return false;
    const std::vector<qint32> p = parents(noeuds);
    bool change = false;
    // Parents are only ever set from nodes met earlier in one walk, so the chain ends at the
    // root.
    for (qint32 n = p[std::size_t(index)]; n >= 0; n = p[std::size_t(n)]) {
        change = change || noeuds[n].folded;
        noeuds[n].folded = false;
    }
    return change;
}

qint32 shownAncestor(const NoeudList &noeuds, qint32 index)
{
    if (!inRange(noeuds, index))
        return -1;
    if (!anyFolded(noeuds))
        return index;
    const std::vector<qint32> p = parents(noeuds);
    qint32 montre = index;
    for (qint32 n = p[std::size_t(index)]; n >= 0; n = p[std::size_t(n)])
        if (noeuds[n].folded)
            montre = n;
    return montre;
}

}
