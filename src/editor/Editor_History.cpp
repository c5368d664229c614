// The editor's history: one undo stack of steps that each keep only what they changed, the
// saved step, and the memory bound.
#include "editor/Editor.h"

#include <QUndoStack>

#include <utility>
#include <vector>

// One step on the undo stack. The change is made before the step is pushed, so the push's own
// redo does nothing.
class StepCommand : public QUndoCommand {
public:
    StepCommand(Editor &editor, std::unique_ptr<EditStep> step)
        : QUndoCommand(step->text())
        , m_editor(editor)
        , m_step(std::move(step))
        , m_bytes(m_step->bytes() + qsizetype(sizeof(*this)))
    {
        m_editor.m_historyBytes += m_bytes;
    }
    ~StepCommand() override { m_editor.m_historyBytes -= m_bytes; }

    void undo() override { m_step->undo(m_editor.m_doc); }
    void redo() override
    {
        if (std::exchange(m_pushing, false))
            return;
        m_step->redo(m_editor.m_doc);
    }
    qsizetype bytesHeld() const { return m_bytes; }
    std::unique_ptr<EditStep> take()
    {
        m_editor.m_historyBytes -= m_bytes;
        m_bytes = 0;
        return std::move(m_step);
    }

private:
    Editor &m_editor;
    std::unique_ptr<EditStep> m_step;
    qsizetype m_bytes;
    bool m_pushing = true;
};

void Editor::makeHistory()
{
    m_history = std::make_unique<QUndoStack>();
    connect(m_history.get(), &QUndoStack::indexChanged, this, &Editor::historyChanged);
    connect(m_history.get(), &QUndoStack::cleanChanged, this, &Editor::historyChanged);
}

void Editor::clearHistory()
{
    // Another map in the window: what a map file cannot hold of it has not been said yet.
    m_extrasLossSaid = false;
    m_dragging = false;
    m_inPlace.reset();
    m_history->clear();
    emit historyChanged();
}

bool Editor::canUndo() const
{
    return m_dragging || m_inPlace || m_history->canUndo();
}

bool Editor::canRedo() const
{
    return !m_dragging && !m_inPlace && m_history->canRedo();
}

QString Editor::undoText() const
{
    if (m_dragging)
        return QStringLiteral("le déplacement");
    if (m_inPlace)
        return QStringLiteral("l'insertion");
    return m_history->undoText();
}

QString Editor::redoText() const
{
    return canRedo() ? m_history->redoText() : QString();
}

void Editor::setHistoryBudget(qsizetype bytes)
{
    m_historyBudget = bytes;
    trimHistory();
}

void Editor::push(std::unique_ptr<EditStep> step)
{
    commitDrag();
    if (!step)
        return;
    m_history->push(new StepCommand(*this, std::move(step)));
    trimHistory();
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

void Editor::trimHistory()
{
    const int count = m_history->count();
    if (m_historyBytes <= m_historyBudget || count <= 1)
        return;
    // The oldest steps go, down to three quarters of the bound so that a long session does not
    // rebuild the stack at every step; the newest step always stays.
    const int index = m_history->index();
    const int clean = m_history->cleanIndex();
    qsizetype bytes = m_historyBytes;
    int drop = 0;
    while (drop < count - 1 && drop < index && bytes > m_historyBudget / 4 * 3)
        bytes -= static_cast<const StepCommand *>(m_history->command(drop++))->bytesHeld();
    if (drop == 0)
        return;
    std::vector<std::unique_ptr<EditStep>> kept;
    kept.reserve(size_t(count - drop));
    for (int i = drop; i < count; ++i)
        kept.push_back(
            static_cast<StepCommand *>(const_cast<QUndoCommand *>(m_history->command(i)))->take());
    m_history->blockSignals(true);
    m_history.reset();
    makeHistory();
    m_history->blockSignals(true);
    // The kept steps are all done (the bound is checked after a push, at the top of the
    // stack): pushing them again changes nothing in the map.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (int(i) == clean - drop)
            m_history->setClean();
        m_history->push(new StepCommand(*this, std::move(kept[i])));
    }
    if (clean - drop == int(kept.size()))
        m_history->setClean();
    else if (clean < drop)
        m_history->resetClean();
    m_history->blockSignals(false);
    emit historyChanged();
}

void Editor::afterHistoryMove()
{
    // Back at the saved step the map is as it was saved; anywhere else it is not.
    m_doc.Modifie = !m_history->isClean();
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
    if (!m_history->canUndo())
        return;
    m_history->undo();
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
    if (!m_history->canRedo())
        return;
    m_history->redo();
    afterHistoryMove();
}
