// The branch edits' history steps.
#include "model/BranchSteps.h"

namespace {

// Measured by capacity rather than size, as it is the allocated storage that takes up memory. The
// ChildList object itself is counted in the sizeof of the step that holds it.
qsizetype childListBytes(const BranchOps::ChildList &l)
{
    return l.fils.capacity() * qsizetype(sizeof(qint32));
}

qsizetype runsBytes(const BranchOps::IndexRuns &runs)
{
    return runs.capacity() * qsizetype(sizeof(std::pair<qint32, qint32>));
}

// Counts the array's storage, spare capacity included, then adds what extraBytes reports for each
// record.
qsizetype branchBytes(const NoeudList &noeuds)
{
    qsizetype total = noeuds.capacity() * qsizetype(sizeof(Noeud));
    for (const Noeud &n : noeuds)
        total += extraBytes(n);
    return total;
}

// Undo and redo are the same operation, so this step must be run alternately in the two
// directions. `up` serves only to choose the text.
class SwapStep : public EditStep {
public:
    BranchOps::Swap change;
    qint32 node = -1;
    bool up = true;

    // A swap is its own revert; the moved node stays selected either way.
    void rewind(Document &doc) override
    {
        BranchOps::revert(doc, change);
        doc.NoeudCourant = node;
    }
    void replay(Document &doc) override { rewind(doc); }
    // The record holds plain numbers and owns no storage of its own.
    qsizetype bytes() const override { return qsizetype(sizeof(*this)); }
    QString text() const override
    {
        return up ? QStringLiteral("la montée du noeud") : QStringLiteral("la descente du noeud");
    }
};

// `node` and `target` are indices from before the move. They are valid again once rewind has put
// the array back, which is why replay can use them as they are even when the move renumbered
// records.
class ReparentStep : public EditStep {
public:
    BranchOps::Reparent change;
    qint32 node = -1;
    qint32 target = -1;

    void rewind(Document &doc) override { BranchOps::revert(doc, change); }
    // Undo gave back the very array and selection the move was made from: making it again
    // gives the same result.
    void replay(Document &doc) override
    {
        // The new record replaces the old one only when the edit was really made; an empty result
        // leaves the old one in place.
        if (auto r = BranchOps::reparent(doc, node, target); r.change)
            change = std::move(*r.change);
    }
    qsizetype bytes() const override
    {
        return qsizetype(sizeof(*this)) + childListBytes(change.oldParent)
            + childListBytes(change.newParent) + runsBytes(change.moved);
    }
    QString text() const override { return QStringLiteral("le déplacement de la branche"); }
};

// Holds its own copy of the branch because the revert cuts the inserted records off the array, and
// redo has nowhere else to take them from.
class InsertionStep : public EditStep {
public:
    InsertionKind kind = InsertionKind::Paste;
    BranchOps::Insertion change;
    qint32 parent = -1;
    int position = -1;
    NoeudList branch;

    void rewind(Document &doc) override { BranchOps::revert(doc, change); }
    void replay(Document &doc) override
    {
        // The position is passed as it was first given, so a negative one means the end of the
        // list again.
        if (auto r = BranchOps::insertBranch(doc, parent, branch, position); r.change)
            change = std::move(*r.change);
    }
    qsizetype bytes() const override
    {
        return qsizetype(sizeof(*this)) + childListBytes(change.parent) + branchBytes(branch);
    }
    QString text() const override
    {
        return kind == InsertionKind::Paste ? QStringLiteral("le collage")
                                            : QStringLiteral("l'insertion");
    }
};

// Each step's indices assume the array left by the steps before it, so the order of the vector is
// part of the data.
class StepsTogether : public EditStep {
public:
    std::vector<std::unique_ptr<EditStep>> steps;

    void rewind(Document &doc) override
    {
        // Backwards: an Insertion revert cuts the array to the size it had before that insertion,
        // so the latest must go first. With insertions at 10 and 12, the array shrinks to 12, then
        // to 10.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            (*it)->rewind(doc);
    }
    void replay(Document &doc) override
    {
        for (auto &s : steps)
            s->replay(doc);
    }
    qsizetype bytes() const override
    {
        // Each inner step adds its own object size and storage through its own bytes().
        qsizetype total = qsizetype(sizeof(*this));
        for (const auto &s : steps)
            total += s->bytes();
        return total;
    }
    // The first step names the whole group; an empty group has an empty text.
    QString text() const override { return steps.empty() ? QString() : steps.front()->text(); }
};

// The removed records live in `change`, so undo needs nothing else. `node` is the index from
// before the cut, valid again after a rewind.
class CutStep : public EditStep {
public:
    BranchOps::Removal change;
    qint32 node = -1;

    void rewind(Document &doc) override { BranchOps::revert(doc, change); }
    void replay(Document &doc) override
    {
        if (auto r = BranchOps::removeBranch(doc, node); r.change)
            change = std::move(*r.change);
    }
    qsizetype bytes() const override
    {
        // The saved records usually weigh most here, so they are counted in full along with the
        // parent's list and the runs.
        return qsizetype(sizeof(*this)) + childListBytes(change.parent) + runsBytes(change.where)
            + branchBytes(change.records);
    }
    QString text() const override { return QStringLiteral("la coupe"); }
};

class RenameStep : public EditStep {
public:
    BranchOps::Rename change;

    void rewind(Document &doc) override
    {
        BranchOps::revert(doc, change);
        // The revert restores only the caption, so the selection is set here to show the node
        // concerned.
        doc.NoeudCourant = change.node;
    }
    void replay(Document &doc) override
    {
        // Written directly from the stored caption, so the record stays as it is and serves for
        // the next undo.
        doc.Noeuds[change.node].Legende = change.after;
        doc.NoeudCourant = change.node;
    }
    qsizetype bytes() const override
    {
        // Capacities are in characters of two bytes each: 10 and 6 give 16 characters, or 32
        // bytes.
        return qsizetype(sizeof(*this))
            + (change.before.capacity() + change.after.capacity()) * qsizetype(sizeof(QChar));
    }
    QString text() const override { return QStringLiteral("le renommage"); }
};

}

// Wraps an edit that has already been carried out; nothing is applied to the document here, nor in
// the other functions below.
std::unique_ptr<EditStep> siblingsSwapped(const BranchOps::Swap &change, qint32 node, bool up)
{
    auto s = std::make_unique<SwapStep>();
    s->change = change;
    s->node = node;
    s->up = up;
    return s;
}

// `node` and `target` must be the indices passed to BranchOps::reparent, not those the records
// have after the move.
std::unique_ptr<EditStep> branchReparented(BranchOps::Reparent change, qint32 node, qint32 target)
{
    auto s = std::make_unique<ReparentStep>();
    s->change = std::move(change);
    s->node = node;
    s->target = target;
    return s;
}

// `parent`, `position` and `branch` must be the arguments given to insertBranch, since redo calls
// it with them again.
std::unique_ptr<EditStep> branchInserted(
    InsertionKind kind, BranchOps::Insertion change, qint32 parent, int position, NoeudList branch)
{
    auto s = std::make_unique<InsertionStep>();
    s->kind = kind;
    s->change = std::move(change);
    s->parent = parent;
    s->position = position;
    s->branch = std::move(branch);
    return s;
}

// Takes ownership of the steps, which must come in the order the insertions were made.
std::unique_ptr<EditStep> branchesPasted(std::vector<std::unique_ptr<EditStep>> steps)
{
    auto s = std::make_unique<StepsTogether>();
    s->steps = std::move(steps);
    return s;
}

// `node` is the index that was given to removeBranch; after the cut it may name another record.
std::unique_ptr<EditStep> branchCut(BranchOps::Removal change, qint32 node)
{
    auto s = std::make_unique<CutStep>();
    s->change = std::move(change);
    s->node = node;
    return s;
}

std::unique_ptr<EditStep> nodeRenamed(BranchOps::Rename change)
{
    auto s = std::make_unique<RenameStep>();
    s->change = std::move(change);
    return s;
}
