// The in-place caption field: keys that end the edit, and its place over the map.
#include "ui/CaptionEditor.h"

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
    hide();
    connect(this, &QLineEdit::textChanged, this, &CaptionEditor::ajuster);
}

void CaptionEditor::ouvrir(const QString &texte, const QPoint &centre)
{
    m_centre = centre;
    setText(texte);
    selectAll();
    ajuster();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CaptionEditor::fermer()
{
    m_fermeture = true;
    hide();
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    m_fermeture = false;
}

void CaptionEditor::ajuster()
{
    const QFontMetrics fm(font());
    const int marge = fm.horizontalAdvance(QStringLiteral("OO")) + 12;
    const QWidget *carte = parentWidget();
    const int maxi = carte ? std::max(carte->width() - 4, 40) : 4000;
    const int largeur = std::clamp(
        fm.horizontalAdvance(text()) + marge, fm.horizontalAdvance(QStringLiteral("O")) * 12, maxi);
    const int hauteur = sizeHint().height();
    QRect r(0, 0, largeur, hauteur);
    r.moveCenter(m_centre);
    if (carte) {
        // Kept whole inside the map window, so the text typed is always seen.
        r.moveLeft(std::clamp(r.left(), 0, std::max(0, carte->width() - largeur)));
        r.moveTop(std::clamp(r.top(), 0, std::max(0, carte->height() - hauteur)));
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
            emit termine(FinEdition::AjouterFils);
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
        emit termine(FinEdition::Garder);
        return;
    case Qt::Key_Escape:
        emit termine(FinEdition::Restaurer);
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
    if (isVisible() && !m_fermeture && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason
        && r != Qt::MouseFocusReason)
        emit termine(FinEdition::Garder);
}
