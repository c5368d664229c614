// The recent-files list over QSettings.
#include "model/RecentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace RecentFiles {

namespace {
    QString settingsKey(int i)
    {
        return QStringLiteral("Options/File%1").arg(i);
    }
}

QString readEntry(const QSettings &store, int i)
{
    return store.value(settingsKey(i)).toString();
}

QStringList MajDerniersFichiers(const QSettings &store)
{
    QStringList captions;
    for (int i = 1; i <= EntryCount; ++i) {
        const QString s = readEntry(store, i);
        if (!s.isEmpty()) {
            QString shown = s;
            shown.replace(u'&', QStringLiteral("&&"));
            captions << QStringLiteral("&%1 %2").arg(i).arg(shown);
        } else {
            captions << QStringLiteral("&%1 -").arg(i);
        }
    }
    return captions;
}

void AjouterDernierFichier(QSettings &store, const QString &path)
{
    // Six places: the new path, then the five slots as stored.
    QString places[EntryCount + 2];
    places[1] = path;
    for (int i = 1; i <= EntryCount; ++i)
        places[i + 1] = readEntry(store, i);
    // Where the path was, the places behind move up one; the value just moved in is not
    // compared again, and place 6 keeps its value.
    for (int j = 2; j <= EntryCount + 1; ++j) {
        if (places[j] == path) {
            for (int k = j + 1; k <= EntryCount + 1; ++k)
                places[k - 1] = places[k];
        }
    }
    for (int i = 1; i <= EntryCount; ++i)
        store.setValue(settingsKey(i), places[i]);
    // Written now rather than at exit; a failure leaves the values in memory for this session.
    store.sync();
}

bool FichierExiste(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

}
