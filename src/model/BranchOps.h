// Reversible edits of whole branches: reordering siblings, moving a branch under another node,
// copying a branch out, inserting and removing one. Each edit returns a record of what it
// changed, and `revert` with that record gives back the very same array and selection.
#pragma once

#include "model/Document.h"
#include "model/Message.h"

#include <QVector>

#include <optional>
#include <utility>

namespace BranchOps {

// What an edit gives back: the record of the change when it was made, or why it was refused;
// both are empty when there was nothing to do (moving the first child up, for instance).
template <typename Change> struct Result {
    std::optional<Change> change;
    std::optional<Message> refusal;
};

// Ascending runs of record indices, (first, count): a branch read from a file is one run.
using IndexRuns = QVector<std::pair<qint32, qint32>>;

// A child list as it was: the entries (a stale one past the count included) and the count.
struct ChildList {
    qint32 node = -1;
    QVector<qint32> fils;
    quint8 nbFils = 0;
};

// Entries `position` and `position + 1` of `parent`'s child list were swapped.
struct Swap {
    qint32 parent = -1;
    int position = 0;
};

// A branch taken from one parent and made the last child of another. When the new parent lay
// after the branch in the array, the branch's records moved to the end (the runs say from
// where), so that every node still comes after its parent.
struct Reparent {
    ChildList oldParent;
    ChildList newParent;
    IndexRuns moved;
    qint32 selection = -1;
};

// A branch appended at the end of the array and listed by `parent`.
struct Insertion {
    ChildList parent;
    qint32 first = 0; // the old size of the array: the branch's root
    qint32 selection = -1;
};

// A branch taken out of the array: its records as they were and where they stood.
struct Removal {
    ChildList parent;
    IndexRuns where;
    NoeudList records;
    qint32 selection = -1;
};

// A caption replaced.
struct Rename {
    qint32 node = -1;
    QString before;
    QString after;
};

// The parent of `node` and its place in the parent's child list; (-1, -1) for the root or a
// node that no list names.
std::pair<qint32, int> parentOf(const NoeudList &noeuds, qint32 node);
// Whether `node` lies in the branch of `top` (itself included).
bool inBranch(const NoeudList &noeuds, qint32 top, qint32 node);

// Moves `node` before its previous sibling, or after its next one. The selection stays on it.
Result<Swap> moveBefore(Document &doc, qint32 node);
Result<Swap> moveAfter(Document &doc, qint32 node);

// Makes the branch of `node` the last child of `target`, forced positions kept; the moved node
// is selected. Refused for the root, onto the branch itself, and under a node that already has
// 255 other children; the refusal names the node.
Result<Reparent> reparent(Document &doc, qint32 node, qint32 target);

// A copy of the branch of `node` as a map of its own: its root at index 0, every record after
// its parent, captions, URLs, positions and forced flags kept. Empty for an invalid index.
NoeudList extractBranch(const NoeudList &noeuds, qint32 node);

// Appends `branch` (as extractBranch gives it) as a child of `parent`, at `position` in its
// child list (the end when negative or past it), and selects the branch's root. Refused when
// `parent` names no node or already has 255 children.
Result<Insertion> insertBranch(
    Document &doc, qint32 parent, const NoeudList &branch, int position = -1);

// Removes the branch of `node`, renumbering every reference, and selects its parent. Refused
// for the root and for an index that names no node.
Result<Removal> removeBranch(Document &doc, qint32 node);

// Sets the caption of `node`; nothing to do when it is the same.
Result<Rename> rename(Document &doc, qint32 node, const QString &caption);

void revert(Document &doc, const Swap &change);
void revert(Document &doc, const Reparent &change);
void revert(Document &doc, const Insertion &change);
void revert(Document &doc, const Removal &change);
void revert(Document &doc, const Rename &change);

}
