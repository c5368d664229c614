// Folded branches. Every walk is the tree's one walk, so neither a deep map nor a damaged child
// list can overflow the stack or hang.
#include "model/Folding.h"

#include "model/TreeWalk.h"

#include <algorithm>

namespace Folding {

namespace {

    bool inRange(const NoeudList &nodes, qint32 index)
    {
        return index >= 0 && index < nodes.size();
    }

    // The children actually listed: NbFils counts, Fils may be shorter in a damaged record.
    int childCount(const Noeud &n)
    {
        return std::min<int>(n.NbFils, int(n.Fils.size()));
    }

    // The parent of every node reached from the root; -1 for the root and the others.
    std::vector<qint32> parents(const NoeudList &nodes)
    {
        std::vector<qint32> p(std::size_t(nodes.size()), -1);
        walkTree(
            nodes, 0, 1, [&](const TreeStep &step) { p[std::size_t(step.node)] = step.parent; });
        return p;
    }

}

bool canFold(const NoeudList &nodes, qint32 index)
{
    return inRange(nodes, index) && childCount(nodes[index]) > 0;
}

bool anyFolded(const NoeudList &nodes)
{
    // Most maps have nothing folded: a straight pass over the records says so without a walk.
    if (std::none_of(nodes.begin(), nodes.end(), [](const Noeud &n) { return n.folded; }))
        return false;
    bool found = false;
    walkTree(nodes, 0, 1, [&](const TreeStep &step) { found = found || nodes[step.node].folded; });
    return found;
}

std::vector<bool> hiddenNodes(const NoeudList &nodes)
{
    if (!anyFolded(nodes))
        return {};
    std::vector<bool> hidden(std::size_t(nodes.size()), false);
    walkTree(nodes, 0, 1, [&](const TreeStep &step) {
        const qint32 parent = step.parent;
        if (parent >= 0 && (hidden[std::size_t(parent)] || nodes[parent].folded))
            hidden[std::size_t(step.node)] = true;
    });
    return hidden;
}

qint32 descendantCount(const NoeudList &nodes, qint32 index)
{
    qint32 count = -1;
    walkTree(nodes, index, 1, [&](const TreeStep &) { ++count; });
    return std::max(count, 0);
}

bool toggle(NoeudList &nodes, qint32 index)
{
    if (!canFold(nodes, index))
        return false;
    nodes[index].folded = !nodes[index].folded;
    return true;
}

bool foldToLevel(NoeudList &nodes, qint32 level)
{
    bool changed = false;
    // Nodes no walk reaches are unfolded too: nothing is left folded out of sight.
    std::vector<qint32> levels(std::size_t(nodes.size()), 0);
    walkTree(
        nodes, 0, 1, [&](const TreeStep &step) { levels[std::size_t(step.node)] = step.level; });
    for (qint32 i = 0; i < nodes.size(); ++i) {
        const bool fold = levels[std::size_t(i)] == level && canFold(nodes, i);
        if (nodes[i].folded != fold) {
            nodes[i].folded = fold;
            changed = true;
        }
    }
    return changed;
}

bool unfoldAll(NoeudList &nodes)
{
    bool changed = false;
    for (Noeud &n : nodes) {
        changed = changed || n.folded;
        n.folded = false;
    }
    return changed;
}

bool unfoldPathTo(NoeudList &nodes, qint32 index)
{
    if (!inRange(nodes, index) || !anyFolded(nodes))
        return false;
    const std::vector<qint32> p = parents(nodes);
    bool changed = false;
    // Parents are only ever set from nodes met earlier in one walk, so the chain ends at the
    // root.
    for (qint32 n = p[std::size_t(index)]; n >= 0; n = p[std::size_t(n)]) {
        changed = changed || nodes[n].folded;
        nodes[n].folded = false;
    }
    return changed;
}

qint32 shownAncestor(const NoeudList &nodes, qint32 index)
{
    if (!inRange(nodes, index))
        return -1;
    if (!anyFolded(nodes))
        return index;
    const std::vector<qint32> p = parents(nodes);
    qint32 shown = index;
    for (qint32 n = p[std::size_t(index)]; n >= 0; n = p[std::size_t(n)])
        if (nodes[n].folded)
            shown = n;
    return shown;
}

}
