// The edit history of one map: its steps on a QUndoStack, within a bound on the memory they
// hold.
#pragma once

#include "model/EditSteps.h"

#include <QObject>

#include <memory>

class Document;
class QUndoStack;

class EditHistory : public QObject {
    Q_OBJECT

public:
    // The steps undo and redo the changes of `doc`.
    explicit EditHistory(Document &doc);
    ~EditHistory() override;

    // The stack itself, for what it says (counts, texts, the saved step). It is made anew when
    // the oldest steps go: hold no reference to it across a push.
    QUndoStack &stack() { return *m_stack; }
    const QUndoStack &stack() const { return *m_stack; }

    // Records a change already made as the newest step; none for a null step. Past the bound,
    // the oldest steps go.
    void push(std::unique_ptr<EditStep> step);
    // Every step goes: a new map.
    void clear();

    // The memory the steps hold, and its bound (64 MiB unless changed).
    qsizetype bytes() const { return m_bytes; }
    qsizetype budget() const { return m_budget; }
    void setBudget(qsizetype bytes);
    static constexpr qsizetype DefaultBudget = qsizetype(64) << 20;

signals:
    // The steps, the current one or the saved one changed.
    void changed();

private:
    friend class StepCommand;

    void makeStack();
    void trim();

    Document &m_doc;
    qsizetype m_bytes = 0;
    qsizetype m_budget = DefaultBudget;
    // Declared last: its steps count their memory out of m_bytes as they go.
    std::unique_ptr<QUndoStack> m_stack;
};
