// The edit history: one undo stack of steps that each keep only what they changed, the saved
// step, and the memory bound.
#include "editor/EditHistory.h"

#include "model/Document.h"

#include <QUndoStack>

#include <utility>
#include <vector>

// One step on the undo stack. The change is made before the step is pushed, so the push's own
// redo does nothing.
class StepCommand : public QUndoCommand {
public:
    StepCommand(EditHistory &history, std::unique_ptr<EditStep> step)
        : QUndoCommand(step->text())
        , m_history(history)
        , m_step(std::move(step))
        , m_bytes(m_step->bytes() + qsizetype(sizeof(*this)))
    {
        m_history.m_bytes += m_bytes;
    }
    ~StepCommand() override { m_history.m_bytes -= m_bytes; }

    void undo() override { m_step->rewind(m_history.m_doc); }
    void redo() override
    {
        if (std::exchange(m_pushing, false))
            return;
        m_step->replay(m_history.m_doc);
    }
    qsizetype bytesHeld() const { return m_bytes; }
    std::unique_ptr<EditStep> take()
    {
        m_history.m_bytes -= m_bytes;
        m_bytes = 0;
        return std::move(m_step);
    }

private:
    EditHistory &m_history;
    std::unique_ptr<EditStep> m_step;
    qsizetype m_bytes;
    bool m_pushing = true;
};

EditHistory::EditHistory(Document &doc)
    : m_doc(doc)
{
    makeStack();
}

EditHistory::~EditHistory() = default;

void EditHistory::makeStack()
{
    m_stack = std::make_unique<QUndoStack>();
    connect(m_stack.get(), &QUndoStack::indexChanged, this, &EditHistory::changed);
    connect(m_stack.get(), &QUndoStack::cleanChanged, this, &EditHistory::changed);
}

void EditHistory::clear()
{
    m_stack->clear();
}

void EditHistory::setBudget(qsizetype bytes)
{
    m_budget = bytes;
    trim();
}

void EditHistory::push(std::unique_ptr<EditStep> step)
{
    if (!step)
        return;
    m_stack->push(new StepCommand(*this, std::move(step)));
    trim();
}

void EditHistory::trim()
{
    const int count = m_stack->count();
    if (m_bytes <= m_budget || count <= 1)
        return;
    // The oldest steps go, down to three quarters of the bound so that a long session does not
    // rebuild the stack at every step; the newest step always stays.
    const int index = m_stack->index();
    const int clean = m_stack->cleanIndex();
    qsizetype bytes = m_bytes;
    int drop = 0;
    while (drop < count - 1 && drop < index && bytes > m_budget / 4 * 3)
        bytes -= static_cast<const StepCommand *>(m_stack->command(drop++))->bytesHeld();
    if (drop == 0)
        return;
    std::vector<std::unique_ptr<EditStep>> kept;
    kept.reserve(size_t(count - drop));
    for (int i = drop; i < count; ++i)
        kept.push_back(
            static_cast<StepCommand *>(const_cast<QUndoCommand *>(m_stack->command(i)))->take());
    m_stack->blockSignals(true);
    m_stack.reset();
    makeStack();
    m_stack->blockSignals(true);
    // The kept steps are all done (the bound is checked after a push, at the top of the
    // stack): pushing them again changes nothing in the map.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (int(i) == clean - drop)
            m_stack->setClean();
        m_stack->push(new StepCommand(*this, std::move(kept[i])));
    }
    if (clean - drop == int(kept.size()))
        m_stack->setClean();
    else if (clean < drop)
        m_stack->resetClean();
    m_stack->blockSignals(false);
    emit changed();
}
