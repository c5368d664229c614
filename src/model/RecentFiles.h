// The list of the five map files saved or opened last, kept in the per-user settings store.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace RecentFiles {

inline constexpr int EntryCount = 5;

// The path of slot `i` (1 to 5), key "File" + i of the section "Options"; empty when free.
QString readEntry(const QSettings &store, int i);

// The five menu captions: "&1 path" for a slot that holds a path, "&1 -" for a free one. An
// ampersand inside a path is doubled so that the menu shows it instead of taking it for an
// access key.
QStringList MajDerniersFichiers(const QSettings &store);

// Puts `path` in slot 1, removes its older occurrence (exact, case-sensitive comparison) and
// writes all five slots. A store that cannot be written keeps the list for this session and
// stops nothing.
void AjouterDernierFichier(QSettings &store, const QString &path);

// True when the path names a regular file that can be opened for reading. Nothing else is
// opened, so that a pipe or a device cannot block.
bool FichierExiste(const QString &path);

}
