// Opening the map named on the command line once the editor has started.
#pragma once

#include <QString>

class Editor;

// Opens `path` through the editor's Ouvrir, so a bad file gives the usual message and leaves
// the new map in place, and a path that does not exist says so.
void openAtStartup(Editor &editor, const QString &path);
