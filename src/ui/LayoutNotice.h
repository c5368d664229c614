// The one-line notice at the bottom of the map window: captions cover one another, and the
// airy layout would part them.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

class LayoutNotice : public QWidget {
    Q_OBJECT

public:
    explicit LayoutNotice(QWidget *parent);

    QLabel *label() const { return m_label; }
    QToolButton *closeButton() const { return m_close; }

    // What it says.
    static QString text();

private:
    QLabel *m_label;
    QToolButton *m_close;
};
