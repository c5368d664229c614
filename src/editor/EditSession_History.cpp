// The session's undo and redo, and the change under way: a drag or a node added in place still
// under way ends as a step first, and the map shows the step it went back or forward to.
#include "editor/EditSession.h"

#include "model/BranchSteps.h"

#include <QUndoStack>

#include <utility>

void EditSession::clearHistory()
{
    m_dragging = false;
    m_inPlace.reset();
    m_steps.clear();
    emit historyChanged();
}

bool EditSession::canUndo() const
{
    return m_dragging || m_inPlace || m_steps.stack().canUndo();
}

bool EditSession::canRedo() const
{
    return !m_dragging && !m_inPlace && m_steps.stack().canRedo();
}

QString EditSession::undoText() const
{
    if (m_dragging)
        return QStringLiteral("le déplacement");
    if (m_inPlace)
        return QStringLiteral("l'insertion");
    return m_steps.stack().undoText();
}

QString EditSession::redoText() const
{
    return canRedo() ? m_steps.stack().redoText() : QString();
}

void EditSession::push(std::unique_ptr<EditStep> step)
{
    commitDrag();
    m_steps.push(std::move(step));
}

bool EditSession::commitDrag()
{
    // Every command calls this before it changes anything: a node added in place and still
    // unnamed becomes its own step first, so that the history keeps the order of the changes.
    commitAddInPlace();
    if (!std::exchange(m_dragging, false))
        return false;
    if (!m_doc.isNode(m_dragIndex))
        return false;
    const Noeud &n = m_doc.Noeuds[m_dragIndex];
    if (n.X == m_dragBefore.X && n.Y == m_dragBefore.Y && n.PosForcee == m_dragBefore.PosForcee)
        return false;
    push(nodeFieldsChanged(
        FieldsChange::Move, m_dragIndex, m_dragBefore, n, m_dragSelection, m_doc.NoeudCourant));
    return true;
}

void EditSession::beginDrag(qint32 index)
{
    if (m_dragging && m_dragIndex != index)
        commitDrag();
    if (m_dragging)
        return;
    m_dragging = true;
    m_dragIndex = index;
    m_dragBefore = m_doc.Noeuds[index];
    m_dragSelection = m_doc.NoeudCourant;
    emit historyChanged();
}

void EditSession::beginAddInPlace(InPlaceAdd add)
{
    m_inPlace = std::move(add);
    emit historyChanged();
}

void EditSession::commitAddInPlace()
{
    if (!m_inPlace)
        return;
    InPlaceAdd add = std::move(*m_inPlace);
    m_inPlace.reset();
    if (!m_doc.isNode(add.change.first))
        return;
    NoeudList branch { m_doc.Noeuds[add.change.first] };
    push(branchInserted(InsertionKind::InPlace, std::move(add.change), add.parent, add.position,
        std::move(branch)));
    afterEdit();
}

std::optional<EditSession::InPlaceAdd> EditSession::takeAddInPlace()
{
    return std::exchange(m_inPlace, std::nullopt);
}

void EditSession::afterHistoryMove()
{
    // Back at the saved step the map is as it was saved; anywhere else it is not.
    m_doc.Modifie = !m_steps.stack().isClean();
    keepSelectionShown();
    requestRedraw();
    requestTitle();
}

void EditSession::undo()
{
    ChangeScope scope(*this);
    commitAddInPlace();
    if (m_dragging) {
        commitDrag();
        emit dragCancelled();
    }
    if (!m_steps.stack().canUndo())
        return;
    m_steps.stack().undo();
    afterHistoryMove();
}

void EditSession::redo()
{
    ChangeScope scope(*this);
    commitAddInPlace();
    if (m_dragging) {
        commitDrag();
        emit dragCancelled();
    }
    if (!m_steps.stack().canRedo())
        return;
    m_steps.stack().redo();
    afterHistoryMove();
}
