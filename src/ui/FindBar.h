// The find bar at the bottom of the map window: the text searched, the count, previous, next.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent);

    QLineEdit *edit() const { return m_edit; }
    QLabel *countLabel() const { return m_count; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *closeButton() const { return m_close; }

    void setCount(const QString &text);

signals:
    // The text as the user typed it.
    void textEdited(const QString &text);
    // Enter or the next button; Shift+Enter or the previous button; Escape or the close button.
    void nextRequested();
    void previousRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_edit;
    QLabel *m_count;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_close;
};
