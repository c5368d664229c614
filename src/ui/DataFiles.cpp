// Locating the program's data folders.
#include "ui/DataFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

// Tries the folder beside the executable first; the RAMIFEX_DATA_DIR fallback is returned without
// checking that it exists.
QString dataFolder(const QString &name)
{
    QString aCote = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    if (QFileInfo(aCote).isDir())
        return aCote;
    return QStringLiteral(RAMIFEX_DATA_DIR) + QLatin1Char('/') + name;
}
