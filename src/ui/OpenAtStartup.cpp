// The maps named on the command line.
#include "ui/OpenAtStartup.h"

#include "editor/Editor.h"
#include "ui/frmMDI.h"

#include <QFileInfo>

void openAtStartup(Editor &editor, const QString &path)
{
    // The recent-files list and the caption show the absolute path, whatever the shell's
    // working folder was. A missing file is reported by the reader, as for a recent file.
    editor.fileCommands().Ouvrir(QFileInfo(path).absoluteFilePath());
}

void openAtStartup(frmMDI &frame, const QStringList &paths)
{
    // The last one opened is in sight, as with files dropped on the window.
    for (const QString &path : paths)
        frame.openInNewTab(path, true);
}
