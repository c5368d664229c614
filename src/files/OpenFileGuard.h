// The file a map was read from or written to: what it was on disk then, a lock that tells other
// running instances it is open here, and a watch that notices when something else changes it.
#pragma once

#include "files/TextFile.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

class QLockFile;

// A QObject only to own the watch's connections.
class OpenFileGuard : public QObject {
public:
    explicit OpenFileGuard(QObject *parent = nullptr);
    ~OpenFileGuard() override;

    // Where the locks go (beside the recovery copies, never beside the user's file); none is
    // taken while it is empty.
    void setLockFolder(const QString &folder) { m_lockFolder = folder; }
    QString lockFolder() const { return m_lockFolder; }

    // Whether another running instance has `path` open. This process's own maps do not count.
    bool openElsewhere(const QString &path) const;

    // The map is now `path`, which on disk is `stamp` (invalid when not known): its lock is
    // taken when free, and the file watched.
    void attach(const QString &path, const TextFile::FileStamp &stamp);
    // The map has no file any more: the lock goes, the watch stops.
    void detach();

    QString path() const { return m_path; }
    TextFile::FileStamp stamp() const { return m_stamp; }
    // The file on disk is there and is no longer the one read or written.
    bool changedOnDisk() const;
    bool noticed() const { return m_noticed; }
    // Whether the watch saw the file or its folder change since the last call.
    bool takeNotice() { return std::exchange(m_noticed, false); }

private:
    QString lockPath(const QString &path) const;
    void watch();

    QString m_lockFolder;
    QString m_path;
    TextFile::FileStamp m_stamp;
    std::shared_ptr<QLockFile> m_lock;
    // Made at the first file watched: a map never saved costs no watch (one per tab).
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    bool m_noticed = false;
};
