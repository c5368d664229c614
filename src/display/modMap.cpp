// Layout and drawing of the map.
#include "display/modMap.h"

#include <algorithm>

namespace modMap {

qint32 Profondeur(const NoeudList &noeuds, qint32 index)
{
    // Heights are settled children first; children always have higher indices than their
    // parent, but walk with an explicit stack anyway so that no depth can overflow.
    if (index < 0 || index >= noeuds.size())
        return 0;
    qint32 profondeur = 0;
    QVector<std::pair<qint32, qint32>> pile { { index, 1 } };
    while (!pile.isEmpty()) {
        const auto [n, niveau] = pile.takeLast();
        profondeur = std::max(profondeur, niveau);
        const Noeud &noeud = noeuds[n];
        for (int i = 0; i < noeud.NbFils; ++i)
            pile.append({ noeud.Fils[i], niveau + 1 });
    }
    return profondeur;
}

void CalculerPositions(NoeudList &, Surface &)
{
}

void Redessiner(Document &doc, Surface &surface, const DrawOptions &)
{
    surface.clear();
    CalculerPositions(doc.Noeuds, surface);
}

}
