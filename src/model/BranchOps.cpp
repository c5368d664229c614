// Branch edits and their reverts. Only the entries below a node's child count are references;
// a stale entry past it is left exactly as it is, so that a revert restores it too.
#include "model/BranchOps.h"

#include <algorithm>

namespace BranchOps {

namespace {

    // Title given to every refusal, since all of them go through warning().
    const QString ErrorTitle = QStringLiteral("Erreur...");

    Message warning(const QString &text)
    {
        return Message { text, ErrorTitle, MsgIcon::Warning };
    }

    // The name in the text is the caption of the full node, so a refused insertion may name a node
    // inside the pasted branch rather than the chosen parent.
    Message fullRefusal(const Noeud &n)
    {
        return warning(
            QStringLiteral("Le noeud « %1 » a déjà 255 fils : impossible d'en ajouter un autre.")
                .arg(n.Legende));
    }

    // Takes the whole Fils array, not just the counted part, and must run before the list is
    // touched: the edits trim the stale entries away with resize().
    ChildList keepList(const NoeudList &nodes, qint32 i)
    {
        return ChildList { i, nodes[i].Fils, nodes[i].NbFils };
    }

    // The index and the entries are in the numbering of the moment keepList ran, so any
    // renumbering of the array must be undone before this is called.
    void restoreList(NoeudList &nodes, const ChildList &list)
    {
        nodes[list.node].Fils = list.fils;
        nodes[list.node].NbFils = list.nbFils;
    }

    // The smaller of the count and the real list length, so a count larger than the list never
    // leads to a read past its end. With NbFils 3 and two entries, two are visited.
    int childCount(const Noeud &n)
    {
        return std::min<int>(n.NbFils, int(n.Fils.size()));
    }

    // The records of the branch of `top`, ascending; a node listed twice is taken once.
    QVector<qint32> branchRecords(const NoeudList &nodes, qint32 top)
    {
        // A record is marked when it is pushed, not when it is popped, so it can be on the stack
        // only once and a looping reference cannot keep the walk going. `top` must be a valid
        // index.
        QVector<bool> seen(nodes.size(), false);
        QVector<qint32> stack { top };
        QVector<qint32> out;
        seen[top] = true;
        while (!stack.isEmpty()) {
            const qint32 i = stack.takeLast();
            out.append(i);
            const Noeud &n = nodes[i];
            for (int k = 0; k < childCount(n); ++k) {
                const qint32 c = n.Fils[k];
                // Entries that point outside the array are passed over.
                if (c >= 0 && c < nodes.size() && !seen[c]) {
                    seen[c] = true;
                    stack.append(c);
                }
            }
        }
        // The walk yields stack order; toRuns and the binary searches of the callers need
        // ascending indices.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Extends the last run when the index follows it directly, else opens a new one: 2, 3, 4, 7
    // gives (2, 3) and (7, 1). The input must be ascending and without duplicates.
    IndexRuns toRuns(const QVector<qint32> &indices)
    {
        IndexRuns runs;
        for (const qint32 i : indices) {
            if (!runs.isEmpty() && runs.last().first + runs.last().second == i)
                ++runs.last().second;
            else
                runs.append({ i, 1 });
        }
        return runs;
    }

    // For each index of an array of `size` records, whether the runs hold it.
    QVector<bool> inRuns(const IndexRuns &runs, qsizetype size)
    {
        QVector<bool> inside(size, false);
        for (const auto &[start, count] : runs)
            std::fill(inside.begin() + start, inside.begin() + start + count, true);
        return inside;
    }

    // A reference outside the table is returned unchanged, as it names no record that moves.
    qint32 renumbered(qint32 i, const QVector<qint32> &newIndex)
    {
        return i >= 0 && i < newIndex.size() ? newIndex[i] : i;
    }

    // Puts record i at index newIndex[i] (a permutation) and renumbers the references held by the
    // first `renumberUpTo` records (all of them when negative).
    void permute(NoeudList &nodes, const QVector<qint32> &newIndex, qsizetype renumberUpTo = -1)
    {
        if (renumberUpTo < 0)
            renumberUpTo = nodes.size();
        // A second array is filled because writing in place would overwrite records not yet moved.
        // `newIndex` must have one entry per record and no repeats, or a slot would stay blank.
        NoeudList reordered(nodes.size());
        for (qint32 i = 0; i < nodes.size(); ++i) {
            Noeud &n = nodes[i];
            // The renumbering limit applies to the old index, before the record takes its new
            // place.
            if (i < renumberUpTo)
                for (int k = 0; k < childCount(n); ++k)
                    n.Fils[k] = renumbered(n.Fils[k], newIndex);
            reordered[newIndex[i]] = std::move(n);
        }
        nodes = std::move(reordered);
    }

    // The permutation that sends the records of the runs to the end, in their order, and
    // closes up the others in theirs.
    QVector<qint32> toEnd(const IndexRuns &runs, qsizetype size)
    {
        const QVector<bool> inside = inRuns(runs, size);
        qint32 count = 0;
        for (const auto &run : runs)
            count += run.second;
        QVector<qint32> newIndex(size);
        qint32 kept = 0;
        // The moved records start right after the kept ones. For 6 records and the run (1, 2),
        // count is 2 and atEnd starts at 4, which gives 0, 4, 5, 1, 2, 3.
        qint32 atEnd = qint32(size) - count;
        for (qint32 i = 0; i < size; ++i)
            newIndex[i] = inside[i] ? atEnd++ : kept++;
        return newIndex;
    }

    // Turns "old index to new" into "new index to old", which is what a revert needs: 0, 4, 5, 1,
    // 2, 3 becomes 0, 3, 4, 5, 1, 2.
    QVector<qint32> inverted(const QVector<qint32> &newIndex)
    {
        QVector<qint32> inverse(newIndex.size());
        for (qint32 i = 0; i < newIndex.size(); ++i)
            inverse[newIndex[i]] = i;
        return inverse;
    }

    // Only two entries of the parent's list change places; the records stay where they are, so no
    // index changes and the selection needs no update.
    Result<Swap> swapWithSibling(Document &doc, qint32 node, int direction)
    {
        if (!doc.isNode(node))
            return {};
        const auto [parent, position] = parentOf(doc.Noeuds, node);
        if (parent < 0)
            return {};
        const int other = position + direction;
        // The first child cannot go up nor the last one down: both give an empty result, without a
        // refusal.
        if (other < 0 || other >= childCount(doc.Noeuds[parent]))
            return {};
        // The record names the lower of the two places. Moving the child at 2 up gives other = 1
        // and position 1; moving it down gives other = 3 and position 2.
        const Swap s { parent, std::min(position, other) };
        revert(doc, s); // a swap is its own revert
        return { s, {} };
    }

}

// Nodes hold no link to their parent, so this scans the child lists from the start of the array
// and stops at the first one that names the node.
std::pair<qint32, int> parentOf(const NoeudList &nodes, qint32 node)
{
    if (node <= 0)
        return { -1, -1 };
    for (qint32 i = 0; i < nodes.size(); ++i) {
        const Noeud &n = nodes[i];
        for (int k = 0; k < childCount(n); ++k)
            if (n.Fils[k] == node)
                return { i, k };
    }
    return { -1, -1 };
}

bool inBranch(const NoeudList &nodes, qint32 top, qint32 node)
{
    // branchRecords indexes with `top` unchecked, so the range is tested here; an invalid `node`
    // is simply not found.
    if (top < 0 || top >= nodes.size())
        return false;
    const QVector<qint32> b = branchRecords(nodes, top);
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
    QVector<qint32> &children = doc.Noeuds[s.parent].Fils;
    std::swap(children[s.position], children[s.position + 1]);
}

Result<Reparent> reparent(Document &doc, qint32 node, qint32 target)
{
    NoeudList &nodes = doc.Noeuds;
    if (node == 0)
        return { {}, warning(QStringLiteral("impossible de déplacer le premier noeud !")) };
    if (!doc.isNode(node) || !doc.isNode(target))
        return { {}, warning(QStringLiteral("Tentative de déplacement d'un noeud inexistant")) };
    const auto [parent, position] = parentOf(nodes, node);
    if (parent < 0)
        return { {}, warning(QStringLiteral("Tentative de déplacement d'un noeud inexistant")) };
    const QVector<qint32> b = branchRecords(nodes, node);
    // The branch includes the node itself, so this also refuses a node as its own parent.
    // Attaching it below itself would cut the branch off from the root.
    if (std::binary_search(b.begin(), b.end(), target))
        return { {},
            warning(QStringLiteral("Impossible de déplacer le noeud « %1 » dans sa propre branche.")
                        .arg(nodes[node].Legende)) };
    // Already the last child of that parent: the move would change nothing, so no record is made.
    if (target == parent && position == nodes[parent].NbFils - 1)
        return {};
    // A move within the same parent takes one entry out before adding one, so a full parent is no
    // obstacle there.
    if (target != parent && nodes[target].NbFils >= MaxFils)
        return { {}, fullRefusal(nodes[target]) };

    // Both lists are copied before either changes. When the two parents are the same node, both
    // copies hold the same list.
    Reparent r { keepList(nodes, parent), keepList(nodes, target), {}, doc.NoeudCourant };
    Noeud &from = nodes[parent];
    // Stale entries are dropped first, so that the append below lands at index NbFils and is
    // counted.
    from.Fils.resize(from.NbFils);
    from.Fils.remove(position);
    --from.NbFils;
    Noeud &to = nodes[target];
    to.Fils.resize(to.NbFils);
    to.Fils.append(node);
    ++to.NbFils;
    doc.NoeudCourant = node;
    // A parent must come before its children: a branch placed under a later node goes to the
    // end of the array.
    if (target > node) {
        r.moved = toRuns(b);
        // The lists were edited in the old numbering, and permute now renumbers them with
        // everything else. The target itself may shift down, as in 0, 4, 5, 1, 2, 3 where record 3
        // becomes 1.
        const QVector<qint32> newIndex = toEnd(r.moved, nodes.size());
        permute(nodes, newIndex);
        doc.NoeudCourant = newIndex[node];
    }
    return { std::move(r), {} };
}

void revert(Document &doc, const Reparent &r)
{
    // The array goes back to its old order first, because the kept lists and their node indices
    // use the old numbering. The size has not changed, so toEnd rebuilds the same permutation from
    // the runs.
    if (!r.moved.isEmpty())
        permute(doc.Noeuds, inverted(toEnd(r.moved, doc.Noeuds.size())));
    restoreList(doc.Noeuds, r.newParent);
    restoreList(doc.Noeuds, r.oldParent);
    doc.NoeudCourant = r.selection;
}

NoeudList extractBranch(const NoeudList &nodes, qint32 node)
{
    NoeudList out;
    if (node < 0 || node >= nodes.size())
        return out;
    // Depth-first, children in list order, so that the copy reads like a map file.
    QVector<bool> seen(nodes.size(), false);
    QVector<std::pair<qint32, qint32>> stack { { node, -1 } }; // record, parent in the copy
    seen[node] = true;
    while (!stack.isEmpty()) {
        const auto [i, parentCopy] = stack.takeLast();
        const Noeud &source = nodes[i];
        // Fils and NbFils are not copied from the source: they are filled again as the children
        // come out, with the copy's own indices and no stale entries.
        Noeud copy;
        copy.Legende = source.Legende;
        copy.URL = source.URL;
        copy.X = source.X;
        copy.Y = source.Y;
        copy.PosForcee = source.PosForcee;
        copy.extras = source.extras;
        const qint32 q = qint32(out.size());
        out.append(std::move(copy));
        if (parentCopy >= 0) {
            out[parentCopy].Fils.append(q);
            ++out[parentCopy].NbFils;
        }
        // Pushed last to first, so the first child is popped first: for children 4 and 7, the
        // whole subtree of 4 is copied before 7.
        for (int k = childCount(source) - 1; k >= 0; --k) {
            const qint32 c = source.Fils[k];
            if (c >= 0 && c < nodes.size() && !seen[c]) {
                seen[c] = true;
                stack.append({ c, q });
            }
        }
    }
    return out;
}

Result<Insertion> insertBranch(Document &doc, qint32 parent, const NoeudList &branch, int position)
{
    NoeudList &nodes = doc.Noeuds;
    if (!doc.isNode(parent))
        return { {},
            warning(QStringLiteral(
                "Aucun noeud n'est sélectionné : impossible d'y ajouter une branche.")) };
    if (branch.isEmpty())
        return {};
    if (nodes[parent].NbFils >= MaxFils)
        return { {}, fullRefusal(nodes[parent]) };
    // A copy in the shape extractBranch gives, whatever the list handed in.
    const NoeudList clean = extractBranch(branch, 0);
    for (const Noeud &n : clean)
        if (n.NbFils > MaxFils)
            return { {}, fullRefusal(n) };

    Insertion ins { keepList(nodes, parent), qint32(nodes.size()), doc.NoeudCourant };
    nodes.reserve(nodes.size() + clean.size());
    for (Noeud n : clean) {
        // The copy counts from 0, so its references are shifted by the old array size: appended to
        // 10 records, its root becomes 10 and a reference to 1 becomes 11.
        for (qint32 &c : n.Fils)
            c += ins.first;
        nodes.append(std::move(n));
    }
    // Taken only after the appends, which may move the array's storage and leave an earlier
    // reference dangling.
    Noeud &p = nodes[parent];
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
    // The inserted records are the tail of the array, so cutting back to the old size removes
    // exactly those. The other records kept their indices.
    doc.Noeuds.resize(ins.first);
    restoreList(doc.Noeuds, ins.parent);
    doc.NoeudCourant = ins.selection;
}

Result<Removal> removeBranch(Document &doc, qint32 node)
{
    NoeudList &nodes = doc.Noeuds;
    if (node == 0)
        return { {}, warning(QStringLiteral("impossible de couper le premier noeud !")) };
    const auto [parent, position] = doc.isNode(node) ? parentOf(nodes, node) : std::pair { -1, -1 };
    if (parent < 0)
        return { {}, warning(QStringLiteral("Tentative de suppression d'un noeud inexistant")) };

    // The records are copied before the parent's list and the numbering change, so the revert gets
    // them with their original references.
    const QVector<qint32> b = branchRecords(nodes, node);
    Removal r { keepList(nodes, parent), toRuns(b), {}, doc.NoeudCourant };
    r.records.reserve(b.size());
    for (const qint32 i : b)
        r.records.append(nodes[i]);
    Noeud &p = nodes[parent];
    p.Fils.resize(p.NbFils);
    p.Fils.remove(position);
    --p.NbFils;

    // The others close up in order; no reference to the branch is left to renumber.
    const QVector<qint32> newIndex = toEnd(r.where, nodes.size());
    permute(nodes, newIndex);
    // permute has put the branch in the last b.size() places, so the resize drops the branch and
    // nothing else.
    nodes.resize(nodes.size() - b.size());
    // The parent may have shifted down when the gap closed, hence the lookup.
    doc.NoeudCourant = newIndex[parent];
    return { std::move(r), {} };
}

void revert(Document &doc, const Removal &r)
{
    NoeudList &nodes = doc.Noeuds;
    const qsizetype remaining = nodes.size();
    // Appending the records rebuilds the layout toEnd had produced just before the cut, which is
    // the one the inverse permutation starts from.
    nodes.append(r.records);
    // The stored records kept their own numbering: only the others are renumbered.
    permute(nodes, inverted(toEnd(r.where, nodes.size())), remaining);
    restoreList(nodes, r.parent);
    doc.NoeudCourant = r.selection;
}

Result<Rename> rename(Document &doc, qint32 node, const QString &caption)
{
    if (!doc.isNode(node) || doc.Noeuds[node].Legende == caption)
        return {};
    // Both captions are kept: `before` for the revert, `after` for making the change again. The
    // selection is not touched here.
    Rename r { node, doc.Noeuds[node].Legende, caption };
    doc.Noeuds[node].Legende = caption;
    return { std::move(r), {} };
}

void revert(Document &doc, const Rename &r)
{
    doc.Noeuds[r.node].Legende = r.before;
}

}
