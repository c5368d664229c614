// Locks of open maps as QLockFile, named after the file's path, in the locks' folder.
#include "files/OpenFileGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include <utility>

namespace {

// The locks this process holds, by their path: two maps of one process on the same file
// share one (the frame shows them as one), and neither takes the other for another instance.
QHash<QString, std::weak_ptr<QLockFile>> &locksHeld()
{
    static QHash<QString, std::weak_ptr<QLockFile>> locks;
    return locks;
}

}

OpenFileGuard::OpenFileGuard(QObject *parent)
    : QObject(parent)
{
}

OpenFileGuard::~OpenFileGuard()
{
    detach();
}

QString OpenFileGuard::lockPath(const QString &path) const
{
    if (m_lockFolder.isEmpty() || path.isEmpty())
        return {};
    // The same file reached by another name (a link, a relative path) has the same lock.
    QString absolute = QFileInfo(path).canonicalFilePath();
    if (absolute.isEmpty())
        absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray fingerprint
        = QCryptographicHash::hash(TextFile::encodeName(absolute), QCryptographicHash::Sha1)
              .toHex();
    return m_lockFolder + QStringLiteral("/ouverte-") + QString::fromLatin1(fingerprint)
        + QStringLiteral(".lock");
}

bool OpenFileGuard::openElsewhere(const QString &path) const
{
    const QString lockFile = lockPath(path);
    if (lockFile.isEmpty() || !locksHeld().value(lockFile).expired())
        return false;
    QLockFile probe(lockFile);
    // Stale only once the instance that took it is gone, however long a map stays open.
    probe.setStaleLockTime(0);
    if (probe.tryLock(0))
        return false; // free; unlocked again as it goes
    return probe.error() == QLockFile::LockFailedError;
}

void OpenFileGuard::attach(const QString &path, const TextFile::FileStamp &stamp)
{
    const QString lockFile = lockPath(path);
    if (lockFile.isEmpty() || !m_lock || m_lock->fileName() != lockFile) {
        m_lock.reset();
        if (!lockFile.isEmpty()) {
            std::shared_ptr<QLockFile> v = locksHeld().value(lockFile).lock();
            if (!v && QDir().mkpath(m_lockFolder)) {
                v = std::make_shared<QLockFile>(lockFile);
                v->setStaleLockTime(0);
                // Taken when free; a map opened all the same while another instance has it
                // open goes without.
                if (v->tryLock(0))
                    locksHeld().insert(lockFile, v);
                else
                    v.reset();
            }
            m_lock = std::move(v);
        }
    }
    m_path = path;
    m_stamp = stamp;
    m_noticed = false;
    watch();
}

void OpenFileGuard::detach()
{
    m_lock.reset();
    m_path.clear();
    m_stamp = {};
    m_noticed = false;
    if (m_watcher && !m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (m_watcher && !m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
}

void OpenFileGuard::watch()
{
    if (m_path.isEmpty())
        return;
    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        // A save by another program often replaces the file (a new one renamed over it): the
        // folder's watch sees that, the file's watch the writes in place.
        const auto notice = [this] {
            m_noticed = true;
            watch();
        };
        connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, notice);
        connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this, notice] {
            if (TextFile::stampOf(m_path) != m_stamp)
                notice();
        });
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
    if (!m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
}

bool OpenFileGuard::changedOnDisk() const
{
    if (m_path.isEmpty() || !m_stamp.valid())
        return false;
    const TextFile::FileStamp now = TextFile::stampOf(m_path);
    return now.valid() && now != m_stamp;
}
