// The map named on the command line.
#include "ui/OpenAtStartup.h"

#include "ui/Editor.h"

#include <QFileInfo>

void openAtStartup(Editor &editor, const QString &path)
{
    // The recent-files list and the caption show the absolute path, whatever the shell's
    // working folder was. A missing file is reported by the reader, as for a recent file.
    editor.Ouvrir(QFileInfo(path).absoluteFilePath());
}
