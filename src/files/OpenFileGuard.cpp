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
    static QHash<QString, std::weak_ptr<QLockFile>> verrous;
    return verrous;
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
    if (m_dossierVerrous.isEmpty() || path.isEmpty())
        return {};
    // The same file reached by another name (a link, a relative path) has the same lock.
    QString absolu = QFileInfo(path).canonicalFilePath();
    if (absolu.isEmpty())
        absolu = QFileInfo(path).absoluteFilePath();
    const QByteArray empreinte
        = QCryptographicHash::hash(TextFile::encodeName(absolu), QCryptographicHash::Sha1).toHex();
    return m_dossierVerrous + QStringLiteral("/ouverte-") + QString::fromLatin1(empreinte)
        + QStringLiteral(".lock");
}

bool OpenFileGuard::openElsewhere(const QString &path) const
{
    const QString chemin = lockPath(path);
    if (chemin.isEmpty() || !locksHeld().value(chemin).expired())
        return false;
    QLockFile essai(chemin);
    // Stale only once the instance that took it is gone, however long a map stays open.
    essai.setStaleLockTime(0);
    if (essai.tryLock(0))
        return false; // free; unlocked again as it goes
    return essai.error() == QLockFile::LockFailedError;
}

void OpenFileGuard::attach(const QString &path, const TextFile::FileStamp &stamp)
{
    const QString chemin = lockPath(path);
    if (chemin.isEmpty() || !m_verrou || m_verrou->fileName() != chemin) {
        m_verrou.reset();
        if (!chemin.isEmpty()) {
            std::shared_ptr<QLockFile> v = locksHeld().value(chemin).lock();
            if (!v && QDir().mkpath(m_dossierVerrous)) {
                v = std::make_shared<QLockFile>(chemin);
                v->setStaleLockTime(0);
                // Taken when free; a map opened all the same while another instance has it
                // open goes without.
                if (v->tryLock(0))
                    locksHeld().insert(chemin, v);
                else
                    v.reset();
            }
            m_verrou = std::move(v);
        }
    }
    m_chemin = path;
    m_stamp = stamp;
    m_vu = false;
    watch();
}

void OpenFileGuard::detach()
{
    m_verrou.reset();
    m_chemin.clear();
    m_stamp = {};
    m_vu = false;
    if (m_guet && !m_guet->files().isEmpty())
        m_guet->removePaths(m_guet->files());
    if (m_guet && !m_guet->directories().isEmpty())
        m_guet->removePaths(m_guet->directories());
}

void OpenFileGuard::watch()
{
    if (m_chemin.isEmpty())
        return;
    if (!m_guet) {
        m_guet = std::make_unique<QFileSystemWatcher>();
        // A save by another program often replaces the file (a new one renamed over it): the
        // folder's watch sees that, the file's watch the writes in place.
        const auto vu = [this] {
            m_vu = true;
            watch();
        };
        connect(m_guet.get(), &QFileSystemWatcher::fileChanged, this, vu);
        connect(m_guet.get(), &QFileSystemWatcher::directoryChanged, this, [this, vu] {
            if (TextFile::stampOf(m_chemin) != m_stamp)
                vu();
        });
    }
    const QString dossier = QFileInfo(m_chemin).absolutePath();
    if (!m_guet->files().contains(m_chemin) && QFileInfo::exists(m_chemin))
        m_guet->addPath(m_chemin);
    if (!m_guet->directories().contains(dossier))
        m_guet->addPath(dossier);
}

bool OpenFileGuard::changedOnDisk() const
{
    if (m_chemin.isEmpty() || !m_stamp.valid())
        return false;
    const TextFile::FileStamp maintenant = TextFile::stampOf(m_chemin);
    return maintenant.valid() && maintenant != m_stamp;
}
