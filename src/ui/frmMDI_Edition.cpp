// The edit menu's commands after undo and redo: captions typed in place, the clipboard,
// branches moved; and the edit in place ended before any other command.
#include "ui/frmMDI.h"

#include "ui/CaptionEditor.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolBar>

void frmMDI::createEditItems()
{
    auto action
        = [this](const QString &caption, void (frmMDI::*handler)(), const QKeySequence &shortcut) {
              QAction *a = editMenu->addAction(caption);
              a->setShortcut(shortcut);
              connect(a, &QAction::triggered, this, handler);
              return a;
          };
    editMenu->addSeparator();
    mnuEditionRenommer = action(
        QStringLiteral("&Renommer"), &frmMDI::mnuEditionRenommer_Click, QKeySequence(Qt::Key_F2));
    editMenu->addSeparator();
    mnuEditionCopier = action(QStringLiteral("&Copier"), &frmMDI::mnuEditionCopier_Click,
        QKeySequence(Qt::CTRL | Qt::Key_C));
    // Ctrl+X is Quit.
    mnuEditionCouper = action(QStringLiteral("Co&uper"), &frmMDI::mnuEditionCouper_Click,
        QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mnuEditionColler = action(QStringLiteral("C&oller"), &frmMDI::mnuEditionColler_Click,
        QKeySequence(Qt::CTRL | Qt::Key_V));
    editMenu->addSeparator();
    mnuEditionMonter = action(QStringLiteral("&Monter le noeud"), &frmMDI::mnuEditionMonter_Click,
        QKeySequence(Qt::ALT | Qt::Key_Up));
    mnuEditionDescendre = action(QStringLiteral("&Descendre le noeud"),
        &frmMDI::mnuEditionDescendre_Click, QKeySequence(Qt::ALT | Qt::Key_Down));
}

void frmMDI::watchEditInPlace()
{
    // Shortcuts and toolbar buttons through the filter, menus as they open.
    for (QAction *a : findChildren<QAction *>())
        a->installEventFilter(this);
    for (QAction *a : Toolbar1->actions())
        if (QWidget *bouton = Toolbar1->widgetForAction(a))
            bouton->installEventFilter(this);
    for (QMenu *menu : findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, [this] { endEditInPlace(); });
}

bool frmMDI::editingInPlace() const
{
    return m_mapWindow && m_mapWindow->editing();
}

bool frmMDI::endEditInPlace()
{
    return !editingInPlace() || m_mapWindow->endEdit(EditEnd::Keep);
}

bool frmMDI::eventFilter(QObject *watched, QEvent *event)
{
    const bool command
        = event->type() == QEvent::Shortcut || event->type() == QEvent::MouseButtonPress;
    // A refused text keeps the edit open and the command is not run.
    if (command && editingInPlace() && !endEditInPlace())
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void frmMDI::mnuEditionRenommer_Click()
{
    openMapWindow().startRename();
}

void frmMDI::mnuEditionCopier_Click()
{
    m_editor.copySelected();
}

void frmMDI::mnuEditionCouper_Click()
{
    m_editor.cutSelected();
}

void frmMDI::mnuEditionColler_Click()
{
    m_editor.pasteUnderSelected();
}

void frmMDI::mnuEditionMonter_Click()
{
    m_editor.moveSelectedUp();
}

void frmMDI::mnuEditionDescendre_Click()
{
    m_editor.moveSelectedDown();
}
