// Opening the maps named on the command line once the editor has started.
#pragma once

#include <QString>
#include <QStringList>

class Editor;
class frmMDI;

// Opens `path` through the editor's Ouvrir, so a bad file gives the usual message and leaves
// the new map in place, and a path that does not exist says so.
void openAtStartup(Editor &editor, const QString &path);
// Opens each of `paths` in a tab of its own, the first in the new map's tab while it is still
// untouched; a file given twice opens once, a bad one leaves no tab behind.
void openAtStartup(frmMDI &frame, const QStringList &paths);
