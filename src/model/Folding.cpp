// Folded branches. Every walk goes from the root with an explicit stack and visits a node once,
// so neither a deep map nor a damaged child list can overflow the stack or hang.
#include "model/Folding.h"

#include <algorithm>

namespace Folding {

namespace {

    bool valide(const NoeudList &noeuds, qint32 index)
    {
        return index >= 0 && index < noeuds.size();
    }

    // The children actually listed: NbFils counts, Fils may be shorter in a damaged record.
    int nombreFils(const Noeud &n)
    {
        return std::min<int>(n.NbFils, int(n.Fils.size()));
    }

    // Calls f(node, level, parent) for every node reached from `depart`, parents first.
    template <typename F> void parcourir(const NoeudList &noeuds, qint32 depart, F &&f)
    {
        if (!valide(noeuds, depart))
            return;
        struct Etape {
            qint32 n;
            qint32 niveau;
            qint32 parent;
        };
        std::vector<bool> vu(std::size_t(noeuds.size()), false);
        std::vector<Etape> pile { { depart, 1, -1 } };
        vu[std::size_t(depart)] = true;
        while (!pile.empty()) {
            const Etape e = pile.back();
            pile.pop_back();
            if (!f(e.n, e.niveau, e.parent))
                continue;
            const Noeud &noeud = noeuds[e.n];
            for (int i = nombreFils(noeud) - 1; i >= 0; --i) {
                const qint32 c = noeud.Fils[i];
                if (valide(noeuds, c) && !vu[std::size_t(c)]) {
                    vu[std::size_t(c)] = true;
                    pile.push_back({ c, e.niveau + 1, e.n });
                }
            }
        }
    }

    // The parent of every node reached from the root; -1 for the root and the others.
    std::vector<qint32> parents(const NoeudList &noeuds)
    {
        std::vector<qint32> p(std::size_t(noeuds.size()), -1);
        parcourir(noeuds, 0, [&](qint32 n, qint32, qint32 parent) {
            p[std::size_t(n)] = parent;
            return true;
        });
        return p;
    }

}

bool canFold(const NoeudList &noeuds, qint32 index)
{
    return valide(noeuds, index) && nombreFils(noeuds[index]) > 0;
}

bool anyFolded(const NoeudList &noeuds)
{
    // Most maps have nothing folded: a straight pass over the records says so without a walk.
    if (std::none_of(noeuds.begin(), noeuds.end(), [](const Noeud &n) { return n.folded; }))
        return false;
    bool plie = false;
    parcourir(noeuds, 0, [&](qint32 n, qint32, qint32) {
        plie = plie || noeuds[n].folded;
        return !plie;
    });
    return plie;
}

std::vector<bool> hiddenNodes(const NoeudList &noeuds)
{
    if (!anyFolded(noeuds))
        return {};
    std::vector<bool> cache(std::size_t(noeuds.size()), false);
    parcourir(noeuds, 0, [&](qint32 n, qint32, qint32 parent) {
        if (parent >= 0 && (cache[std::size_t(parent)] || noeuds[parent].folded))
            cache[std::size_t(n)] = true;
        return true;
    });
    return cache;
}

qint32 descendantCount(const NoeudList &noeuds, qint32 index)
{
    qint32 nombre = -1;
    parcourir(noeuds, index, [&](qint32, qint32, qint32) {
        ++nombre;
        return true;
    });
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
    parcourir(noeuds, 0, [&](qint32 n, qint32 niveau, qint32) {
        niveaux[std::size_t(n)] = niveau;
        return true;
    });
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
    if (!valide(noeuds, index) || !anyFolded(noeuds))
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
    if (!valide(noeuds, index))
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
