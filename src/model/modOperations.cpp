// Inserting, removing and hit-testing nodes of the map.
#include "model/modOperations.h"

#include "model/TreeWalk.h"

#include <cmath>

namespace modOperations {

std::optional<Message> InsererFils(NoeudList &nodes, qint32 parent)
{
    // Checked before anything is appended, so a refusal leaves the array as it was and a
    // node can never become its own child.
    if (parent < 0 || parent >= nodes.size())
        return Message { QStringLiteral(
                             "Aucun noeud n'est sélectionné : impossible d'insérer un fils."),
            QStringLiteral("Erreur..."), MsgIcon::Warning };
    if (nodes[parent].NbFils >= MaxFils)
        return Message { QStringLiteral(
                             "Ce noeud a déjà 255 fils : impossible d'en insérer un autre."),
            QStringLiteral("Erreur..."), MsgIcon::Warning };

    nodes.append(Noeud {});
    const qint32 added = qint32(nodes.size() - 1);
    Noeud &p = nodes[parent];
    p.Fils.resize(p.NbFils);
    p.Fils.append(added);
    ++p.NbFils;
    return std::nullopt;
}

std::optional<Message> SupprimerNoeud(NoeudList &nodes, qint32 p)
{
    if (p > nodes.size() - 1 || p < 0)
        return Message { QStringLiteral("Tentative de suppression d'un noeud inexistant"),
            QStringLiteral("Erreur..."), MsgIcon::Warning };
    if (p == 0)
        return Message { QStringLiteral("impossible de supprimer le premier noeud !"),
            QStringLiteral("Erreur..."), MsgIcon::Warning };

    // Take the node out of its parent's list: the first list naming it, as every node is
    // listed once.
    for (Noeud &n : nodes) {
        const int pos = int(n.Fils.indexOf(p));
        if (pos >= 0 && pos < n.NbFils) {
            n.Fils.resize(n.NbFils);
            n.Fils.remove(pos);
            --n.NbFils;
            break;
        }
    }

    // The node goes with its whole subtree.
    QVector<bool> removed(nodes.size(), false);
    walkTree(nodes, p, 0, [&](const TreeStep &step) { removed[step.node] = true; });

    // Compact the array in order and renumber every reference to a record that moved.
    QVector<qint32> newIndex(nodes.size(), -1);
    qint32 next = 0;
    for (qint32 i = 0; i < nodes.size(); ++i) {
        if (removed[i])
            continue;
        newIndex[i] = next;
        if (next != i)
            nodes[next] = std::move(nodes[i]);
        ++next;
    }
    nodes.resize(next);
    for (Noeud &n : nodes) {
        n.Fils.resize(n.NbFils);
        for (qint32 &c : n.Fils)
            c = newIndex.value(c, -1);
    }
    return std::nullopt;
}

qint32 NoeudProche(
    const NoeudList &nodes, qint32 x, qint32 y, qint32 radius, const std::vector<bool> *hidden)
{
    qint64 best = radius;
    qint32 result = -1;
    for (qint32 i = 0; i < nodes.size(); ++i) {
        if (hidden && std::size_t(i) < hidden->size() && (*hidden)[std::size_t(i)])
            continue;
        const double dx = double(nodes[i].X) - x;
        const double dy = double(nodes[i].Y) - y;
        const qint64 d = std::llrint(std::sqrt(dy * dy + dx * dx));
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

}
