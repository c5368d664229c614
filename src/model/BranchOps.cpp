// Branch edits and their reverts. Only the entries below a node's child count are references;
// a stale entry past it is left exactly as it is, so that a revert restores it too.
#include "model/BranchOps.h"

#include <algorithm>

namespace BranchOps {

namespace {

    const QString TitreErreur = QStringLiteral("Erreur...");

    Message warning(const QString &texte)
    {
        return Message { texte, TitreErreur, MsgIcon::Warning };
    }

    Message fullRefusal(const Noeud &n)
    {
        return warning(
            QStringLiteral("Le noeud « %1 » a déjà 255 fils : impossible d'en ajouter un autre.")
                .arg(n.Legende));
    }

    ChildList keepList(const NoeudList &noeuds, qint32 i)
    {
        return ChildList { i, noeuds[i].Fils, noeuds[i].NbFils };
    }

    void restoreList(NoeudList &noeuds, const ChildList &liste)
    {
        noeuds[liste.node].Fils = liste.fils;
        noeuds[liste.node].NbFils = liste.nbFils;
    }

    int childCount(const Noeud &n)
    {
        return std::min<int>(n.NbFils, int(n.Fils.size()));
    }

    // The records of the branch of `top`, ascending; a node listed twice is taken once.
    QVector<qint32> branchRecords(const NoeudList &noeuds, qint32 top)
    {
        QVector<bool> vu(noeuds.size(), false);
        QVector<qint32> pile { top };
        QVector<qint32> out;
        vu[top] = true;
        while (!pile.isEmpty()) {
            const qint32 i = pile.takeLast();
            out.append(i);
            const Noeud &n = noeuds[i];
            for (int k = 0; k < childCount(n); ++k) {
                const qint32 c = n.Fils[k];
                if (c >= 0 && c < noeuds.size() && !vu[c]) {
                    vu[c] = true;
                    pile.append(c);
                }
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    IndexRuns toRuns(const QVector<qint32> &indices)
    {
        IndexRuns plages;
        for (const qint32 i : indices) {
            if (!plages.isEmpty() && plages.last().first + plages.last().second == i)
                ++plages.last().second;
            else
                plages.append({ i, 1 });
        }
        return plages;
    }

    // For each index of an array of `taille` records, whether the runs hold it.
    QVector<bool> inRuns(const IndexRuns &plages, qsizetype taille)
    {
        QVector<bool> dedans(taille, false);
        for (const auto &[debut, nombre] : plages)
            std::fill(dedans.begin() + debut, dedans.begin() + debut + nombre, true);
        return dedans;
    }

    qint32 renumbered(qint32 i, const QVector<qint32> &vers)
    {
        return i >= 0 && i < vers.size() ? vers[i] : i;
    }

    // Puts record i at index vers[i] (a permutation) and renumbers the references held by the
    // first `aRenumeroter` records (all of them when negative).
    void permute(NoeudList &noeuds, const QVector<qint32> &vers, qsizetype aRenumeroter = -1)
    {
        if (aRenumeroter < 0)
            aRenumeroter = noeuds.size();
        NoeudList nouveaux(noeuds.size());
        for (qint32 i = 0; i < noeuds.size(); ++i) {
            Noeud &n = noeuds[i];
            if (i < aRenumeroter)
                for (int k = 0; k < childCount(n); ++k)
                    n.Fils[k] = renumbered(n.Fils[k], vers);
            nouveaux[vers[i]] = std::move(n);
        }
        noeuds = std::move(nouveaux);
    }

    // The permutation that sends the records of the runs to the end, in their order, and
    // closes up the others in theirs.
    QVector<qint32> toEnd(const IndexRuns &plages, qsizetype taille)
    {
        const QVector<bool> dedans = inRuns(plages, taille);
        qint32 nombre = 0;
        for (const auto &plage : plages)
            nombre += plage.second;
        QVector<qint32> vers(taille);
        qint32 reste = 0;
        qint32 fin = qint32(taille) - nombre;
        for (qint32 i = 0; i < taille; ++i)
            vers[i] = dedans[i] ? fin++ : reste++;
        return vers;
    }

    QVector<qint32> inverted(const QVector<qint32> &vers)
    {
        QVector<qint32> retour(vers.size());
        for (qint32 i = 0; i < vers.size(); ++i)
            retour[vers[i]] = i;
        return retour;
    }

    Result<Swap> swapWithSibling(Document &doc, qint32 node, int sens)
    {
        if (!doc.isNode(node))
            return {};
        const auto [parent, position] = parentOf(doc.Noeuds, node);
        if (parent < 0)
            return {};
        const int autre = position + sens;
        if (autre < 0 || autre >= childCount(doc.Noeuds[parent]))
            return {};
        const Swap s { parent, std::min(position, autre) };
        revert(doc, s); // a swap is its own revert
        return { s, {} };
    }

}

std::pair<qint32, int> parentOf(const NoeudList &noeuds, qint32 node)
{
    if (node <= 0)
        return { -1, -1 };
    for (qint32 i = 0; i < noeuds.size(); ++i) {
        const Noeud &n = noeuds[i];
        for (int k = 0; k < childCount(n); ++k)
            if (n.Fils[k] == node)
                return { i, k };
    }
    return { -1, -1 };
}

bool inBranch(const NoeudList &noeuds, qint32 top, qint32 node)
{
    if (top < 0 || top >= noeuds.size())
        return false;
    const QVector<qint32> b = branchRecords(noeuds, top);
    return std::binary_search(b.begin(), b.end(), node);
}

Result<Swap> moveBefore(Document &doc, qint32 node)
{
    return swapWithSibling(doc, node, -1);
}

Result<Swap> moveAfter(Document &doc, qint32 node)
{
    return swapWithSibling(doc, node, +1);
}

void revert(Document &doc, const Swap &s)
{
    QVector<qint32> &fils = doc.Noeuds[s.parent].Fils;
    std::swap(fils[s.position], fils[s.position + 1]);
}

Result<Reparent> reparent(Document &doc, qint32 node, qint32 target)
{
    NoeudList &noeuds = doc.Noeuds;
    if (node == 0)
        return { {}, warning(QStringLiteral("impossible de déplacer le premier noeud !")) };
    if (!doc.isNode(node) || !doc.isNode(target))
        return { {}, warning(QStringLiteral("Tentative de déplacement d'un noeud inexistant")) };
    const auto [parent, position] = parentOf(noeuds, node);
    if (parent < 0)
        return { {}, warning(QStringLiteral("Tentative de déplacement d'un noeud inexistant")) };
    const QVector<qint32> b = branchRecords(noeuds, node);
    if (std::binary_search(b.begin(), b.end(), target))
        return { {},
            warning(QStringLiteral("Impossible de déplacer le noeud « %1 » dans sa propre branche.")
                        .arg(noeuds[node].Legende)) };
    if (target == parent && position == noeuds[parent].NbFils - 1)
        return {};
    if (target != parent && noeuds[target].NbFils >= MaxFils)
        return { {}, fullRefusal(noeuds[target]) };

    Reparent r { keepList(noeuds, parent), keepList(noeuds, target), {}, doc.NoeudCourant };
    Noeud &ancien = noeuds[parent];
    ancien.Fils.resize(ancien.NbFils);
    ancien.Fils.remove(position);
    --ancien.NbFils;
    Noeud &nouveau = noeuds[target];
    nouveau.Fils.resize(nouveau.NbFils);
    nouveau.Fils.append(node);
    ++nouveau.NbFils;
    doc.NoeudCourant = node;
    // A parent must come before its children: a branch placed under a later node goes to the
    // end of the array.
    if (target > node) {
        r.moved = toRuns(b);
        const QVector<qint32> vers = toEnd(r.moved, noeuds.size());
        permute(noeuds, vers);
        doc.NoeudCourant = vers[node];
    }
    return { std::move(r), {} };
}

void revert(Document &doc, const Reparent &r)
{
    if (!r.moved.isEmpty())
        permute(doc.Noeuds, inverted(toEnd(r.moved, doc.Noeuds.size())));
    restoreList(doc.Noeuds, r.newParent);
    restoreList(doc.Noeuds, r.oldParent);
    doc.NoeudCourant = r.selection;
}

NoeudList extractBranch(const NoeudList &noeuds, qint32 node)
{
    NoeudList out;
    if (node < 0 || node >= noeuds.size())
        return out;
    // Depth-first, children in list order, so that the copy reads like a map file.
    QVector<bool> vu(noeuds.size(), false);
    QVector<std::pair<qint32, qint32>> pile { { node, -1 } }; // record, parent in the copy
    vu[node] = true;
    while (!pile.isEmpty()) {
        const auto [i, pere] = pile.takeLast();
        const Noeud &source = noeuds[i];
        Noeud copie;
        copie.Legende = source.Legende;
        copie.URL = source.URL;
        copie.X = source.X;
        copie.Y = source.Y;
        copie.PosForcee = source.PosForcee;
        copie.extras = source.extras;
        const qint32 q = qint32(out.size());
        out.append(std::move(copie));
        if (pere >= 0) {
            out[pere].Fils.append(q);
            ++out[pere].NbFils;
        }
        for (int k = childCount(source) - 1; k >= 0; --k) {
            const qint32 c = source.Fils[k];
            if (c >= 0 && c < noeuds.size() && !vu[c]) {
                vu[c] = true;
                pile.append({ c, q });
            }
        }
    }
    return out;
}

Result<Insertion> insertBranch(Document &doc, qint32 parent, const NoeudList &branch, int position)
{
    NoeudList &noeuds = doc.Noeuds;
    if (!doc.isNode(parent))
        return { {},
            warning(QStringLiteral(
                "Aucun noeud n'est sélectionné : impossible d'y ajouter une branche.")) };
    if (branch.isEmpty())
        return {};
    if (noeuds[parent].NbFils >= MaxFils)
        return { {}, fullRefusal(noeuds[parent]) };
    // A copy in the shape extractBranch gives, whatever the list handed in.
    const NoeudList propre = extractBranch(branch, 0);
    for (const Noeud &n : propre)
        if (n.NbFils > MaxFils)
            return { {}, fullRefusal(n) };

    Insertion ins { keepList(noeuds, parent), qint32(noeuds.size()), doc.NoeudCourant };
    noeuds.reserve(noeuds.size() + propre.size());
    for (Noeud n : propre) {
        for (qint32 &c : n.Fils)
            c += ins.first;
        noeuds.append(std::move(n));
    }
    Noeud &p = noeuds[parent];
    p.Fils.resize(p.NbFils);
    if (position < 0 || position > p.NbFils)
        position = p.NbFils;
    p.Fils.insert(position, ins.first);
    ++p.NbFils;
    doc.NoeudCourant = ins.first;
    return { std::move(ins), {} };
}

void revert(Document &doc, const Insertion &ins)
{
    doc.Noeuds.resize(ins.first);
    restoreList(doc.Noeuds, ins.parent);
    doc.NoeudCourant = ins.selection;
}

Result<Removal> removeBranch(Document &doc, qint32 node)
{
    NoeudList &noeuds = doc.Noeuds;
    if (node == 0)
        return { {}, warning(QStringLiteral("impossible de couper le premier noeud !")) };
    const auto [parent, position]
        = doc.isNode(node) ? parentOf(noeuds, node) : std::pair { -1, -1 };
    if (parent < 0)
        return { {}, warning(QStringLiteral("Tentative de suppression d'un noeud inexistant")) };

    const QVector<qint32> b = branchRecords(noeuds, node);
    Removal r { keepList(noeuds, parent), toRuns(b), {}, doc.NoeudCourant };
    r.records.reserve(b.size());
    for (const qint32 i : b)
        r.records.append(noeuds[i]);
    Noeud &p = noeuds[parent];
    p.Fils.resize(p.NbFils);
    p.Fils.remove(position);
    --p.NbFils;

    // The others close up in order; no reference to the branch is left to renumber.
    const QVector<qint32> vers = toEnd(r.where, noeuds.size());
    permute(noeuds, vers);
    noeuds.resize(noeuds.size() - b.size());
    doc.NoeudCourant = vers[parent];
    return { std::move(r), {} };
}

void revert(Document &doc, const Removal &r)
{
    NoeudList &noeuds = doc.Noeuds;
    const qsizetype restes = noeuds.size();
    noeuds.append(r.records);
    // The stored records kept their own numbering: only the others are renumbered.
    permute(noeuds, inverted(toEnd(r.where, noeuds.size())), restes);
    restoreList(noeuds, r.parent);
    doc.NoeudCourant = r.selection;
}

Result<Rename> rename(Document &doc, qint32 node, const QString &caption)
{
    if (!doc.isNode(node) || doc.Noeuds[node].Legende == caption)
        return {};
    Rename r { node, doc.Noeuds[node].Legende, caption };
    doc.Noeuds[node].Legende = caption;
    return { std::move(r), {} };
}

void revert(Document &doc, const Rename &r)
{
    doc.Noeuds[r.node].Legende = r.before;
}

}
