// The in-place caption field: keys that end the edit, and its place over the map.
#include "ui/CaptionEditor.h"

#include "ui/CaptionLength.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <limits>

CaptionEditor::CaptionEditor(QWidget *map)
    : QLineEdit(map)
{
    setObjectName(QStringLiteral("editeurLegende"));
    // No length limit, as in the properties dialog.
    setMaxLength(std::numeric_limits<int>::max());
    limitCaptionLength(this);
    hide();
    connect(this, &QLineEdit::textChanged, this, &CaptionEditor::fit);
}

void CaptionEditor::start(const QString &text, const QPoint &centre)
{
    m_centre = centre;
    setText(text);
    selectAll();
    fit();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CaptionEditor::moveCentre(const QPoint &centre)
{
    m_centre = centre;
    fit();
}

void CaptionEditor::finish()
{
    m_closing = true;
    hide();
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    m_closing = false;
}

void CaptionEditor::fit()
{
    const QFontMetrics fm(font());
    const int margin = fm.horizontalAdvance(QStringLiteral("OO")) + 12;
    const QWidget *map = parentWidget();
    const int widest = map ? std::max(map->width() - 4, 40) : 4000;
    const int width = std::clamp(fm.horizontalAdvance(text()) + margin,
        fm.horizontalAdvance(QStringLiteral("O")) * 12, widest);
    const int height = sizeHint().height();
    QRect r(0, 0, width, height);
    r.moveCenter(m_centre);
    if (map) {
        // Kept whole inside the map window, so the text typed is always seen.
        r.moveLeft(std::clamp(r.left(), 0, std::max(0, map->width() - width)));
        r.moveTop(std::clamp(r.top(), 0, std::max(0, map->height() - height)));
    }
    setGeometry(r);
}

bool CaptionEditor::event(QEvent *event)
{
    // Tab would move the focus: here it ends the edit and adds a child.
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Tab
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            emit ended(EditEnd::AddChild);
            return true;
        }
        if (k->key() == Qt::Key_Backtab)
            return true;
    }
    return QLineEdit::event(event);
}

void CaptionEditor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit ended(EditEnd::Keep);
        return;
    case Qt::Key_Escape:
        emit ended(EditEnd::Restore);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CaptionEditor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a menu taking the focus for a while leaves the edit open; a click on
    // the map or the toolbar ends it from there, before the click does its own work.
    const Qt::FocusReason r = event->reason();
    if (isVisible() && !m_closing && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason
        && r != Qt::MouseFocusReason)
        emit ended(EditEnd::Keep);
}
