// The steps of the edit history.
#include "model/EditSteps.h"

#include "model/modOperations.h"

#include <algorithm>

// Records each edit of the map as a step holding what undo and redo need. The builders at the end
// differ: deleteBranch and unforceEveryNode change the document themselves, while insertedChild,
// nodeFieldsChanged and mapReplaced describe a change already made. Steps address records by
// index, so a rewind fits only the document as the step left it, and a replay only the document as
// it was before; steps must therefore be undone in reverse order. The byte counts add heap memory,
// such as texts and child lists, to the size of the structs.
qsizetype extraBytes(const Noeud &n)
{
    return (n.Legende.capacity() + n.URL.capacity()) * qsizetype(sizeof(QChar))
        + n.Fils.capacity() * qsizetype(sizeof(qint32))
        // Shared with the map's own record, but kept alive by the step all the same.
        + (n.extras ? n.extras->bytes() + qsizetype(sizeof(NodeExtras)) : 0);
}

namespace {

qsizetype listBytes(const NoeudList &nodes)
{
    // Allocated slots count, not used ones: 3 records in room for 4 give 4 * sizeof(Noeud), plus
    // the outside bytes of the 3.
    qsizetype total = nodes.capacity() * qsizetype(sizeof(Noeud));
    for (const Noeud &n : nodes)
        total += extraBytes(n);
    return total;
}

// A deleted branch. The surviving records are only moved and renumbered, which undo can
// reverse from the deleted indices alone; what it cannot rebuild is kept: the deleted records
// themselves and the child lists that lost more than a renumbering (the parent's, and any
// damaged list holding stale or dangling entries).
class DeleteStep : public EditStep {
public:
    struct KeptList {
        qint32 index; // before the deletion
        QVector<qint32> fils;
        quint8 nbFils;
    };

    qint32 p = -1;
    qint32 selection = -1;
    // Must equal the survivors plus the removed records: rewind() fills this many slots and takes
    // each one from one list or the other.
    qint32 oldSize = 0;
    QVector<qint32> removedIndices; // ascending
    NoeudList removed; // in the same order
    QVector<KeptList> keptLists;

    // Merges survivors and removed records back by old index. With oldSize 5 and removedIndices
    // {2, 4}, slots 2 and 4 come from removed, the three survivors go to 0, 1 and 3, and
    // oldIndexOf ends as {0, 1, 3}.
    void rewind(Document &doc) override
    {
        NoeudList kept = std::move(doc.Noeuds);
        NoeudList out;
        out.reserve(oldSize);
        QVector<qint32> oldIndexOf; // kept records: new index -> old index
        oldIndexOf.reserve(kept.size());
        qsizetype r = 0;
        qsizetype k = 0;
        for (qint32 i = 0; i < oldSize; ++i) {
            if (r < removedIndices.size() && removedIndices[r] == i) {
                out.append(removed[r++]);
            } else {
                oldIndexOf.append(i);
                out.append(std::move(kept[k++]));
            }
        }
        // Survivors still name their children by the numbers used after the deletion: with
        // oldIndexOf {0, 1, 3}, child 2 becomes 3 again. The removed records are skipped because
        // they were saved with their old numbers, which a second mapping would spoil.
        for (const qint32 i : std::as_const(oldIndexOf))
            for (qint32 &c : out[i].Fils)
                if (c >= 0 && c < oldIndexOf.size())
                    c = oldIndexOf[c];
        // Must come after the renumbering: these lists already hold old indices and would
        // otherwise be mapped a second time.
        for (const KeptList &l : std::as_const(keptLists)) {
            out[l.index].Fils = l.fils;
            out[l.index].NbFils = l.nbFils;
        }
        doc.Noeuds = std::move(out);
        doc.NoeudCourant = selection;
    }

    // Runs the deletion again rather than storing its outcome. This relies on rewind() having
    // rebuilt the same array, so that p names the same node.
    void replay(Document &doc) override
    {
        modOperations::SupprimerNoeud(doc.Noeuds, p);
        doc.NoeudCourant = selection;
    }

    qsizetype bytes() const override
    {
        qsizetype total = qsizetype(sizeof(*this)) + listBytes(removed)
            + removedIndices.capacity() * qsizetype(sizeof(qint32));
        for (const KeptList &l : keptLists)
            total += qsizetype(sizeof(l)) + l.fils.capacity() * qsizetype(sizeof(qint32));
        return total;
    }

    QString text() const override { return QStringLiteral("la suppression"); }
};

// The parent's child list is kept whole, so undo puts it back as it was instead of working out
// which entry the insertion added.
class InsertStep : public EditStep {
public:
    qint32 parent = -1;
    QVector<qint32> parentFils;
    quint8 parentNbFils = 0;
    Noeud child;

    void rewind(Document &doc) override
    {
        // insertedChild() took the child from the end of the array, so dropping the last record
        // shifts no other index.
        doc.Noeuds.removeLast();
        doc.Noeuds[parent].Fils = parentFils;
        doc.Noeuds[parent].NbFils = parentNbFils;
    }
    void replay(Document &doc) override
    {
        // The insertion makes the record and links it to the parent; the saved child then
        // overwrites it, bringing back the content it was given after being inserted.
        modOperations::InsererFils(doc.Noeuds, parent);
        doc.Noeuds.last() = child;
    }
    qsizetype bytes() const override
    {
        return qsizetype(sizeof(*this)) + extraBytes(child)
            + parentFils.capacity() * qsizetype(sizeof(qint32));
    }
    QString text() const override { return QStringLiteral("l'insertion"); }
};

// Two snapshots of one record's fields and of the selection: undo and redo differ only in which
// one put() writes. The kind serves text() alone.
class FieldsStep : public EditStep {
public:
    struct Fields {
        QString caption;
        QString url;
        qint32 x = 0;
        qint32 y = 0;
        bool forced = false;
        qint32 selection = -1;
        // The note lives there: shared with the record, so it costs one pointer here.
        NodeExtrasRef extras;
    };
    FieldsChange kind = FieldsChange::Properties;
    qint32 index = -1;
    Fields before;
    Fields after;

    static Fields of(const Noeud &n, qint32 selection)
    {
        // The values follow the declaration order of Fields; x and y share a type, so swapping
        // them would still compile.
        return { n.Legende, n.URL, n.X, n.Y, n.PosForcee, selection, n.extras };
    }
    // Child list, child count and fold state are not part of the snapshot and stay as the document
    // has them.
    static void put(Document &doc, qint32 index, const Fields &f)
    {
        Noeud &n = doc.Noeuds[index];
        n.Legende = f.caption;
        n.URL = f.url;
        n.X = f.x;
        n.Y = f.y;
        n.PosForcee = f.forced;
        n.extras = f.extras;
        doc.NoeudCourant = f.selection;
    }

    void rewind(Document &doc) override { put(doc, index, before); }
    void replay(Document &doc) override { put(doc, index, after); }
    qsizetype bytes() const override
    {
        return qsizetype(sizeof(*this))
            + (before.caption.capacity() + before.url.capacity() + after.caption.capacity()
                  + after.url.capacity())
            * qsizetype(sizeof(QChar));
    }
    QString text() const override
    {
        switch (kind) {
        case FieldsChange::Move:
            return QStringLiteral("le déplacement");
        case FieldsChange::Pin:
            return QStringLiteral("le forçage de la position");
        case FieldsChange::Unpin:
            return QStringLiteral("le déforçage de la position");
        case FieldsChange::Properties:
            break;
        }
        return QStringLiteral("la modification du noeud");
    }
};

// Undo restores the position along with the flag, so a node that moved after being freed returns
// to its forced place. Redo only clears the flag and leaves positions alone.
class UnforceAllStep : public EditStep {
public:
    QVector<PinnedNode> pinned;

    void rewind(Document &doc) override
    {
        for (const PinnedNode &p : std::as_const(pinned)) {
            Noeud &n = doc.Noeuds[p.index];
            n.X = p.x;
            n.Y = p.y;
            n.PosForcee = true;
        }
    }
    void replay(Document &doc) override
    {
        for (const PinnedNode &p : std::as_const(pinned))
            doc.Noeuds[p.index].PosForcee = false;
    }
    qsizetype bytes() const override
    {
        return qsizetype(sizeof(*this)) + pinned.capacity() * qsizetype(sizeof(PinnedNode));
    }
    QString text() const override { return QStringLiteral("le déforçage de toutes les positions"); }
};

// Both maps are copied into the document, not moved, so the step still holds them for the next
// undo or redo.
class ReplaceStep : public EditStep {
public:
    NoeudList before;
    NoeudList after;
    qint32 selectionBefore = -1;
    qint32 selectionAfter = -1;
    // Worked out once by mapReplaced(), which spares bytes() a pass over two whole maps at each
    // call.
    qsizetype size = 0;

    void rewind(Document &doc) override
    {
        doc.Noeuds = before;
        doc.NoeudCourant = selectionBefore;
    }
    void replay(Document &doc) override
    {
        doc.Noeuds = after;
        doc.NoeudCourant = selectionAfter;
    }
    qsizetype bytes() const override { return size; }
    QString text() const override { return QStringLiteral("l'importation"); }
};

}

// Everything undo needs is copied before the deletion runs, since the deletion renumbers the
// records. On a refusal the step stays null.
DeleteResult deleteBranch(Document &doc, qint32 p)
{
    NoeudList &nodes = doc.Noeuds;
    DeleteResult result;
    if (p < 0 || p >= nodes.size() || p == 0) {
        // Refused: the message is the program's own.
        result.refusal = modOperations::SupprimerNoeud(nodes, p);
        return result;
    }
    auto step = std::make_unique<DeleteStep>();
    step->p = p;
    step->selection = doc.NoeudCourant;
    step->oldSize = qint32(nodes.size());

    // The branch, walked by the rule the deletion follows: children within NbFils, in range,
    // the root never, each node once.
    QVector<bool> removed(nodes.size(), false);
    // An explicit stack keeps a deep branch from exhausting the call stack, and the removed flags
    // end the walk when damaged lists form a loop.
    QVector<qint32> stack { p };
    while (!stack.isEmpty()) {
        const qint32 i = stack.takeLast();
        if (removed[i])
            continue;
        removed[i] = true;
        const Noeud &n = nodes[i];
        for (int k = 0; k < n.NbFils && k < n.Fils.size(); ++k) {
            const qint32 c = n.Fils[k];
            if (c > 0 && c < nodes.size())
                stack.append(c);
        }
    }
    // The first record listing p among its counted children. It stays -1 when there is none, and
    // then no list is kept on the parent's account.
    qint32 parent = -1;
    for (qint32 i = 0; i < nodes.size() && parent < 0; ++i) {
        const int pos = int(nodes[i].Fils.indexOf(p));
        if (pos >= 0 && pos < nodes[i].NbFils)
            parent = i;
    }
    // Going up by index gives removedIndices and removed the matching ascending order that
    // rewind() merges by.
    for (qint32 i = 0; i < nodes.size(); ++i) {
        const Noeud &n = nodes[i];
        if (removed[i]) {
            step->removedIndices.append(i);
            step->removed.append(n);
            continue;
        }
        // A list is kept whole when renumbering alone could not restore it: entries beyond NbFils,
        // an index out of range, or a child that is going away. Other lists cost the step nothing.
        bool damaged = i == parent || n.Fils.size() != n.NbFils;
        for (qsizetype k = 0; k < n.Fils.size() && !damaged; ++k) {
            const qint32 c = n.Fils[k];
            damaged = c < 0 || c >= nodes.size() || removed[c];
        }
        if (damaged)
            step->keptLists.append({ i, n.Fils, n.NbFils });
    }
    modOperations::SupprimerNoeud(nodes, p);
    result.step = std::move(step);
    return result;
}

// Call it once the child is appended and edited, while it is still the last record: its final
// content is read from there.
std::unique_ptr<EditStep> insertedChild(const Document &doc, qint32 parent, const Noeud &before)
{
    auto step = std::make_unique<InsertStep>();
    step->parent = parent;
    step->parentFils = before.Fils;
    step->parentNbFils = before.NbFils;
    step->child = doc.Noeuds.last();
    return step;
}

std::unique_ptr<EditStep> nodeFieldsChanged(FieldsChange kind, qint32 index, const Noeud &before,
    const Noeud &after, qint32 selectionBefore, qint32 selectionAfter)
{
    auto step = std::make_unique<FieldsStep>();
    step->kind = kind;
    step->index = index;
    step->before = FieldsStep::of(before, selectionBefore);
    step->after = FieldsStep::of(after, selectionAfter);
    return step;
}

// Makes the change and records it in one pass. Each position is saved before its flag is cleared,
// and a null result means there is nothing to add to the history.
std::unique_ptr<EditStep> unforceEveryNode(Document &doc)
{
    auto step = std::make_unique<UnforceAllStep>();
    for (qint32 i = 0; i < doc.Noeuds.size(); ++i) {
        Noeud &n = doc.Noeuds[i];
        if (n.PosForcee)
            step->pinned.append({ i, n.X, n.Y });
        n.PosForcee = false;
    }
    if (step->pinned.isEmpty())
        return nullptr;
    return step;
}

// Call it after the replacement: the new map and selection are read from the document, while the
// old ones must be handed in.
std::unique_ptr<EditStep> mapReplaced(
    NoeudList before, qint32 selectionBefore, const Document &after)
{
    auto step = std::make_unique<ReplaceStep>();
    step->before = std::move(before);
    step->after = after.Noeuds;
    step->selectionBefore = selectionBefore;
    step->selectionAfter = after.NoeudCourant;
    // Needs both lists in place, so it comes last.
    step->size = qsizetype(sizeof(ReplaceStep)) + listBytes(step->before) + listBytes(step->after);
    return step;
}
