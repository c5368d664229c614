// Recovery copies of unsaved maps: each one a map file with a note of the map's file name and
// the time beside it, what the nodes hold beyond a map file (their extras) when they hold any,
// and a lock held by the instance that writes it.
#pragma once

#include "model/Noeud.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;

namespace Recovery {

// $XDG_STATE_HOME/ramifex/recovery, or ~/.local/state/ramifex/recovery when the variable is
// unset or not an absolute path.
QString defaultFolder();

// What is noted beside a copy.
struct CopyInfo {
    // The map's file name; empty for a map never saved.
    QString fileName;
    QDateTime time;
    // The drawing area the copy's positions were written against.
    float W = 0;
    float H = 0;
};

// The extras of the nodes (what another editor's file gave them), in the order the map file
// writes the nodes, and tied to that map file's bytes `mapBytes`; empty when no node has any.
QByteArray extrasOf(const NoeudList &nodes, const QByteArray &mapBytes);
// Gives `nodes`, read from the map file `mapBytes`, the extras that `extrasOf` wrote for it. False,
// and the nodes left as they were, when the bytes are damaged or were written for another
// version of the map (a write cut short between the two files).
bool restoreExtras(NoeudList &nodes, const QByteArray &extras, const QByteArray &mapBytes);

// Removes what a copy left behind when its other half is missing (a map without its note, a
// note without its map) and the locks of copies that are gone, unless a running instance holds
// that copy's lock or the file is less than a minute old.
void removeOrphans(const QString &folder);

// One copy, held by this process under its lock for as long as the object lives: no other
// instance lists it as left behind or takes it. The files stay when the object goes, so a
// crash leaves the copy and its stale lock for the next start-up.
class Copy {
public:
    // A new copy in `folder`, its lock taken; null when the folder cannot be made or locked,
    // and then `why` (when given) says so in a sentence for the user.
    static std::unique_ptr<Copy> create(const QString &folder, QString *why = nullptr);
    // The copies in `folder` that no running instance holds, oldest first, each now locked by
    // this process.
    static std::vector<std::unique_ptr<Copy>> leftBehind(const QString &folder);

    ~Copy();
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    // Writes the map's bytes, then its extras (`extrasOf`; none when empty), then the note,
    // each atomically. The empty text on success, else why it failed.
    QString write(const QByteArray &mapBytes, const CopyInfo &info, const QByteArray &extras = {});
    // Reads the copy back, and its extras when `extras` is given (empty when it has none);
    // false when its files are missing or cannot be read.
    bool read(QByteArray &mapBytes, CopyInfo &info, QByteArray *extras = nullptr) const;
    // Removes the copy's files; the lock goes with the object.
    void remove();
    // A copy that could not be recovered and that the user kept: no longer offered, its files
    // left for whoever wants to look at them.
    void setAside();

    QString path() const;

private:
    Copy(QString folder, QString id, std::unique_ptr<QLockFile> lock);
    QString file(const char *extension) const;

    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_lock;
};

}
