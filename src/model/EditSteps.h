// The steps of the edit history: each one keeps only what its change altered, and can take
// the document back and forth across it.
#pragma once

#include "model/Document.h"
#include "model/Message.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class EditStep {
public:
    virtual ~EditStep() = default;
    // The step was just carried out: rewind() takes the document back to before it, replay()
    // forth again. The history calls them on undo and redo.
    virtual void rewind(Document &doc) = 0;
    virtual void replay(Document &doc) = 0;
    // About how much memory the step holds, for the history's budget.
    virtual qsizetype bytes() const = 0;
    // What the step did, as the Edit menu names it after "&Annuler " ("la suppression").
    virtual QString text() const = 0;
};

// Bytes held by a node record outside its own struct.
qsizetype extraBytes(const Noeud &n);

// Deletes node `p` and its branch as modOperations::SupprimerNoeud does, keeping what undo
// needs to rebuild the very same array. A refusal changes nothing and gives the message.
struct DeleteResult {
    std::optional<Message> refusal;
    std::unique_ptr<EditStep> step;
};
DeleteResult deleteBranch(Document &doc, qint32 p);

// A child appended under `parent` as modOperations::InsererFils does, then edited: `before`
// is the parent as it was.
std::unique_ptr<EditStep> insertedChild(const Document &doc, qint32 parent, const Noeud &before);

// One node's caption, address, position and forced flag, and the selection, changed.
enum class FieldsChange { Properties, Move, Pin, Unpin };
std::unique_ptr<EditStep> nodeFieldsChanged(FieldsChange kind, qint32 index, const Noeud &before,
    const Noeud &after, qint32 selectionBefore, qint32 selectionAfter);

// Every forced node freed: the nodes that were forced, with the place each one had.
struct PinnedNode {
    qint32 index;
    qint32 x;
    qint32 y;
};
// Frees every forced node of `doc` and returns the step; none when no node was forced.
std::unique_ptr<EditStep> unforceEveryNode(Document &doc);

// The whole map replaced (an import): both maps and both selections are kept.
std::unique_ptr<EditStep> mapReplaced(
    NoeudList before, qint32 selectionBefore, const Document &after);
