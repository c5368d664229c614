// The edit menu's commands after undo and redo: captions typed in place, the clipboard,
// branches moved; and the edit in place ended before any other command.
#include "ui/frmMDI.h"

#include "model/TreeNavigation.h"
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
    // The items that only pass the command on go to the current map's editor.
    auto command = [this](const QString &caption, void (NodeCommands::*run)(),
                       const QKeySequence &shortcut) {
        QAction *a = editMenu->addAction(caption);
        a->setShortcut(shortcut);
        connectToEditor(a, &Editor::nodeCommands, run);
        return a;
    };
    editMenu->addSeparator();
    renameAction
        = action(QStringLiteral("&Renommer"), &frmMDI::renameSelected, QKeySequence(Qt::Key_F2));
    editMenu->addSeparator();
    copyAction = command(
        QStringLiteral("&Copier"), &NodeCommands::copySelected, QKeySequence(Qt::CTRL | Qt::Key_C));
    // Ctrl+X is Quit.
    cutAction = command(QStringLiteral("Co&uper"), &NodeCommands::cutSelected,
        QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    pasteAction = command(QStringLiteral("C&oller"), &NodeCommands::pasteUnderSelected,
        QKeySequence(Qt::CTRL | Qt::Key_V));
    editMenu->addSeparator();
    moveUpAction = command(QStringLiteral("&Monter le noeud"), &NodeCommands::moveSelectedUp,
        QKeySequence(Qt::ALT | Qt::Key_Up));
    moveDownAction = command(QStringLiteral("&Descendre le noeud"), &NodeCommands::moveSelectedDown,
        QKeySequence(Qt::ALT | Qt::Key_Down));
    editMenu->addSeparator();
    // Along the tree, beside the arrows that move across the map.
    goToMenu = editMenu->addMenu(QStringLiteral("&Aller à"));
    using TreeNavigation::Move;
    auto goTo = [this](const QString &caption, Move move, const QKeySequence &shortcut) {
        QAction *a = goToMenu->addAction(caption);
        a->setShortcut(shortcut);
        connect(a, &QAction::triggered, this, [this, move] { editor().viewState().goTo(move); });
        return a;
    };
    goToParentAction
        = goTo(QStringLiteral("Au &parent"), Move::Parent, QKeySequence(Qt::CTRL | Qt::Key_Up));
    goToChildAction = goTo(QStringLiteral("Au premier &fils"), Move::FirstChild,
        QKeySequence(Qt::CTRL | Qt::Key_Down));
    goToPreviousAction = goTo(QStringLiteral("Au frère p&récédent"), Move::PreviousSibling,
        QKeySequence(Qt::CTRL | Qt::Key_Left));
    goToNextAction = goTo(QStringLiteral("Au frère &suivant"), Move::NextSibling,
        QKeySequence(Qt::CTRL | Qt::Key_Right));
}

void frmMDI::watchEditInPlace()
{
    // Shortcuts and toolbar buttons through the filter, menus as they open.
    for (QAction *a : findChildren<QAction *>())
        a->installEventFilter(this);
    for (QAction *a : Toolbar1->actions())
        if (QWidget *button = Toolbar1->widgetForAction(a))
            button->installEventFilter(this);
    for (QMenu *menu : findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, [this] { endEditInPlace(); });
}

bool frmMDI::editingInPlace() const
{
    return mapWindow() && mapWindow()->editing();
}

bool frmMDI::endEditInPlace()
{
    return !editingInPlace() || mapWindow()->endEdit(EditEnd::Keep);
}

bool frmMDI::eventFilter(QObject *watched, QEvent *event)
{
    if (tabEvent(watched, event))
        return true;
    const bool command
        = event->type() == QEvent::Shortcut || event->type() == QEvent::MouseButtonPress;
    // A refused text keeps the edit open and the command is not run.
    if (command && editingInPlace() && !endEditInPlace())
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void frmMDI::renameSelected()
{
    openMapWindow().startRename();
}
