// The help commands: finding the French help pages and showing them in the help window.
#pragma once

#include "editor/Toolkit.h"

#include <QCursor>
#include <QStringList>

class HelpWindow;
class QWidget;

namespace HelpDisplay {

// Where the help pages are looked for, in order: "help" beside the executable, then the
// installed data folder.
QStringList defaultFolders();
// The first of `folders` that holds the contents page "index.html"; empty when none does.
QString findFolder(const QStringList &folders);
// The page of a help command: "index.html" for the contents, "<context>.html" for a topic.
QString pageName(HelpCommand command, int context);

// Shows the contents or the topic of a context number in the owner's help window (made on first
// use, then reused and raised; while a modal dialog is open, the dialog's own). Missing pages
// are reported through `toolkit`, and null is returned.
HelpWindow *show(QWidget *owner, Toolkit *toolkit, HelpCommand command, int context,
    const QStringList &folders = defaultFolders());

// The contextual-help pointer from an icon file, its hot spot at the arrow's tip; the standard
// "what's this" pointer when the file cannot be loaded.
QCursor helpCursor(const QString &iconPath);

}
