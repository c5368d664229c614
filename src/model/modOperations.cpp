// Inserting, removing and hit-testing nodes of the map.
#include "model/modOperations.h"

#include "model/TreeWalk.h"

#include <cmath>

namespace modOperations {

std::optional<Message> InsererFils(NoeudList &noeuds, qint32 parent)
{
    // Checked before anything is appended, so a refusal leaves the array as it was and a
    // node can never become its own child.
    if (parent < 0 || parent >= noeuds.size())
        return Message { QStringLiteral(
                             "Aucun noeud n'est sélectionné : impossible d'insérer un fils."),
            QStringLiteral("Erreur..."), MsgIcon::Warning };
    if (noeuds[parent].NbFils >= MaxFils)
        return Message { QStringLiteral(
                             "Ce noeud a déjà 255 fils : impossible d'en insérer un autre."),
            QStringLiteral("Erreur..."), MsgIcon::Warning };

    noeuds.append(Noeud {});
    const qint32 nouveau = qint32(noeuds.size() - 1);
    Noeud &p = noeuds[parent];
    p.Fils.resize(p.NbFils);
    p.Fils.append(nouveau);
    ++p.NbFils;
    return std::nullopt;
}

std::optional<Message> SupprimerNoeud(NoeudList &noeuds, qint32 p)
{
    if (p > noeuds.size() - 1 || p < 0)
        return Message { QStringLiteral("Tentative de suppression d'un noeud inexistant"),
            QStringLiteral("Erreur..."), MsgIcon::Warning };
    if (p == 0)
        return Message { QStringLiteral("impossible de supprimer le premier noeud !"),
            QStringLiteral("Erreur..."), MsgIcon::Warning };

    // Take the node out of its parent's list: the first list naming it, as every node is
    // listed once.
    for (Noeud &n : noeuds) {
        const int pos = int(n.Fils.indexOf(p));
        if (pos >= 0 && pos < n.NbFils) {
            n.Fils.resize(n.NbFils);
            n.Fils.remove(pos);
            --n.NbFils;
            break;
        }
    }

    // The node goes with its whole subtree.
    QVector<bool> supprime(noeuds.size(), false);
    walkTree(noeuds, p, 0, [&](const TreeStep &step) { supprime[step.node] = true; });

    // Compact the array in order and renumber every reference to a record that moved.
    QVector<qint32> nouvelIndice(noeuds.size(), -1);
    qint32 suivant = 0;
    for (qint32 i = 0; i < noeuds.size(); ++i) {
        if (supprime[i])
            continue;
        nouvelIndice[i] = suivant;
        if (suivant != i)
            noeuds[suivant] = std::move(noeuds[i]);
        ++suivant;
    }
    noeuds.resize(suivant);
    for (Noeud &n : noeuds) {
        n.Fils.resize(n.NbFils);
        for (qint32 &c : n.Fils)
            c = nouvelIndice.value(c, -1);
    }
    return std::nullopt;
}

qint32 NoeudProche(
    const NoeudList &noeuds, qint32 x, qint32 y, qint32 rayon, const std::vector<bool> *hidden)
{
    qint64 meilleur = rayon;
    qint32 resultat = -1;
    for (qint32 i = 0; i < noeuds.size(); ++i) {
        if (hidden && std::size_t(i) < hidden->size() && (*hidden)[std::size_t(i)])
            continue;
        const double dx = double(noeuds[i].X) - x;
        const double dy = double(noeuds[i].Y) - y;
        const qint64 d = std::llrint(std::sqrt(dy * dy + dx * dx));
        if (d < meilleur) {
            meilleur = d;
            resultat = i;
        }
    }
    return resultat;
}

}
