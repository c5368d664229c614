// The map named on the command line.
#include "ui/OpenAtStartup.h"

#include "ui/frmMDI.h"

#include <QFileInfo>

void ouvrirAuDemarrage(frmMDI &frame, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        frame.toolkit().messageBox(QStringLiteral("Le fichier « %1 » n'existe pas.").arg(path),
                                   QStringLiteral("Erreur au chargement..."), MsgIcon::Error);
        return;
    }
    // The recent-files list and the caption show the absolute path, whatever the shell's
    // working folder was.
    frame.Ouvrir(info.absoluteFilePath());
}
