// The editor's undo and redo: a drag or a node added in place still under way ends as a step
// first, and the map shows the step it went back or forward to.
#include "editor/Editor.h"

#include <QUndoStack>

#include <utility>

void Editor::clearHistory()
{
    // Another map in the window: what a map file cannot hold of it has not been said yet.
    m_extrasLossSaid = false;
    m_dragging = false;
    m_inPlace.reset();
    m_steps.clear();
    emit historyChanged();
}

bool Editor::canUndo() const
{
    return m_dragging || m_inPlace || m_steps.stack().canUndo();
}

bool Editor::canRedo() const
{
    return !m_dragging && !m_inPlace && m_steps.stack().canRedo();
}

QString Editor::undoText() const
{
    if (m_dragging)
        return QStringLiteral("le déplacement");
    if (m_inPlace)
        return QStringLiteral("l'insertion");
    return m_steps.stack().undoText();
}

QString Editor::redoText() const
{
    return canRedo() ? m_steps.stack().redoText() : QString();
}

void Editor::push(std::unique_ptr<EditStep> step)
{
    commitDrag();
    m_steps.push(std::move(step));
}

bool Editor::commitDrag()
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

void Editor::afterHistoryMove()
{
    // Back at the saved step the map is as it was saved; anywhere else it is not.
    m_doc.Modifie = !m_steps.stack().isClean();
    keepSelectionShown();
    requestRedraw();
    requestTitle();
}

void Editor::undo()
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

void Editor::redo()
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
