// Checked whole-file reads and atomic, synced writes over POSIX calls.
#include "files/TextFile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {

    QString notRegularFile(const QString &path)
    {
        return QStringLiteral(
            "Erreur : « %1 » n'est pas un fichier ordinaire (dossier, tube ou périphérique) !")
            .arg(path);
    }

    QString tooLarge(const QString &path)
    {
        return QStringLiteral("Erreur : le fichier « %1 » est trop volumineux (plus de 256 Mo) !")
            .arg(path);
    }

    QString openError(const QString &path, int erreur)
    {
        switch (erreur) {
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("Erreur : le fichier « %1 » est introuvable !").arg(path);
        case EACCES:
        case EPERM:
            return QStringLiteral("Erreur : accès refusé au fichier « %1 » !").arg(path);
        default:
            return QStringLiteral("Erreur : impossible de lire le fichier « %1 » !").arg(path);
        }
    }

    // Closes the descriptor on every way out.
    struct Descripteur {
        int fd;
        ~Descripteur()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };

}

QString decodeName(const QByteArray &bytes)
{
    QString nom;
    nom.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        // The length of the strict UTF-8 sequence at i (no overlong form, no surrogate,
        // nothing above U+10FFFF), or 0 when the byte starts none.
        int longueur = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (c < 0x80)
            longueur = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            longueur = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            longueur = 3;
            min2 = c == 0xE0 ? 0xA0 : 0x80;
            max2 = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            longueur = 4;
            min2 = c == 0xF0 ? 0x90 : 0x80;
            max2 = c == 0xF4 ? 0x8F : 0xBF;
        }
        if (longueur > 1) {
            if (n - i < longueur || p[i + 1] < min2 || p[i + 1] > max2)
                longueur = 0;
            for (int k = 2; k < longueur; ++k)
                if ((p[i + k] & 0xC0) != 0x80)
                    longueur = 0;
        }
        if (longueur == 0) {
            nom += QChar(char16_t(0xDC00 + c));
            ++i;
            continue;
        }
        nom += QString::fromUtf8(reinterpret_cast<const char *>(p + i), longueur);
        i += longueur;
    }
    return nom;
}

QByteArray encodeName(const QString &name)
{
    QByteArray octets;
    octets.reserve(name.size());
    qsizetype debut = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        const bool seul = u >= 0xDC80 && u <= 0xDCFF
            && (i == 0 || !QChar::isHighSurrogate(name[i - 1].unicode()));
        if (!seul)
            continue;
        octets += QStringView(name).sliced(debut, i - debut).toUtf8();
        octets += char(u - 0xDC00);
        debut = i + 1;
    }
    octets += QStringView(name).sliced(debut).toUtf8();
    return octets;
}

FileContent readFileChecked(const QString &path)
{
    FileContent result;
    if (path.isEmpty()) {
        result.error = openError(path, ENOENT);
        return result;
    }
    const QByteArray nom = encodeName(path);
    // Look before opening, so that no pipe or device is ever opened; then check again what was
    // actually opened, in case the path changed in between.
    struct stat info { };
    if (::stat(nom.constData(), &info) != 0) {
        result.error = openError(path, errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = notRegularFile(path);
        return result;
    }
    if (info.st_size > MaxFileSize) {
        result.error = tooLarge(path);
        return result;
    }
    Descripteur d { ::open(nom.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
    if (d.fd < 0) {
        result.error = openError(path, errno);
        return result;
    }
    if (::fstat(d.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = notRegularFile(path);
        return result;
    }
    // The size is only a hint (files under /proc say 0): read to the end, within the limit.
    QByteArray octets;
    octets.reserve(qsizetype(std::min<qint64>(info.st_size, MaxFileSize)) + 1);
    char tampon[65536];
    for (;;) {
        const ssize_t lu = ::read(d.fd, tampon, sizeof tampon);
        if (lu < 0) {
            if (errno == EINTR)
                continue;
            result.error = openError(path, errno == EISDIR ? EISDIR : EIO);
            return result;
        }
        if (lu == 0)
            break;
        if (octets.size() + lu > MaxFileSize) {
            result.error = tooLarge(path);
            return result;
        }
        octets.append(tampon, qsizetype(lu));
    }
    result.bytes = std::move(octets);
    return result;
}

namespace {

    // The cause of a failed system call, in the user's words.
    QString cause(int erreur)
    {
        switch (erreur) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("disque plein");
        case EFBIG:
            return QStringLiteral("disque plein ou taille de fichier permise dépassée");
        case EACCES:
        case EPERM:
            return QStringLiteral("accès refusé");
        case EROFS:
            return QStringLiteral("disque en lecture seule");
        case EIO:
            return QStringLiteral("erreur d'entrée-sortie du disque");
        default: {
            // strerror_r: the recovery copies are written from another thread.
            char tampon[256];
            return QString::fromLocal8Bit(strerror_r(erreur, tampon, sizeof tampon));
        }
        }
    }

    bool ecrireTout(int fd, const char *octets, qint64 taille)
    {
        while (taille > 0) {
            const ssize_t n = ::write(fd, octets, size_t(std::min<qint64>(taille, 1 << 20)));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            octets += n;
            taille -= n;
        }
        return true;
    }

    // A new temporary file beside the target: open() applies the umask to a new file's mode,
    // as for any file the program creates.
    int creerTemporaire(const QByteArray &dossier, const QByteArray &base, QByteArray &nom)
    {
        for (int essai = 0; essai < 100; ++essai) {
            nom = dossier + '.' + base + '.'
                + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
            const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

}

AtomicFile::AtomicFile(const QString &path)
    : m_path(path)
{
    QByteArray cible = encodeName(path);
    // A link is followed: the file it points to is replaced, the link stays.
    struct stat info { };
    bool present = ::stat(cible.constData(), &info) == 0;
    if (present) {
        struct stat lien { };
        if (::lstat(cible.constData(), &lien) == 0 && S_ISLNK(lien.st_mode)) {
            if (char *vrai = ::realpath(cible.constData(), nullptr)) {
                cible = vrai;
                std::free(vrai);
            }
        }
    }
    m_existed = present && S_ISREG(info.st_mode);
    m_target = cible;
    if (path.isEmpty()) {
        fail(QStringLiteral("aucun nom de fichier n'a été donné"));
        return;
    }
    if (present && S_ISDIR(info.st_mode)) {
        fail(QStringLiteral("ce nom est celui d'un dossier"));
        return;
    }
    if (present && !m_existed) {
        fail(QStringLiteral("ce nom n'est pas celui d'un fichier ordinaire"));
        return;
    }

    const qsizetype barre = cible.lastIndexOf('/');
    m_folder = cible.left(barre + 1);
    // Written straight with system calls, unbuffered: every failure is seen where it happens,
    // the last block included (a buffered writer may lose the error of its final flush and
    // still rename an empty file over the old one).
    m_fd = creerTemporaire(m_folder, cible.mid(barre + 1), m_temporary);
    if (m_fd < 0) {
        const int e = errno;
        // The name tried last may be another file's: never removed.
        m_temporary.clear();
        if (e == ENOENT || e == ENOTDIR)
            fail(QStringLiteral("le dossier n'existe pas ou n'est pas accessible en écriture"));
        else
            fail(cause(e)
                + QStringLiteral(" (le dossier n'existe pas ou n'est pas accessible en écriture)"));
        return;
    }
    if (m_existed) {
        // The replacement keeps the old file's permissions, and its owner and group where
        // the process may give them (a save by root leaves a user's file that user's).
        if (::fchown(m_fd, info.st_uid, info.st_gid) != 0)
            (void)!::fchown(m_fd, uid_t(-1), info.st_gid);
        ::fchmod(m_fd, info.st_mode & 07777);
    }
}

AtomicFile::~AtomicFile()
{
    abandon(0);
}

void AtomicFile::fail(const QString &raison)
{
    m_error = QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : %2.")
                  .arg(m_path, raison);
    if (m_existed)
        m_error += QStringLiteral("\r\nLe fichier existant n'a pas été modifié.");
}

void AtomicFile::abandon(int erreur)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
    if (erreur != 0 && m_error.isEmpty())
        fail(cause(erreur));
}

bool AtomicFile::write(const char *data, qint64 size)
{
    if (m_fd < 0)
        return false;
    if (!ecrireTout(m_fd, data, size)) {
        abandon(errno);
        return false;
    }
    return true;
}

QString AtomicFile::commit()
{
    if (m_fd < 0)
        return m_error;
    // On the disk before it takes the old file's place, so that a crash never leaves an
    // empty file under the name.
    if (::fsync(m_fd) != 0) {
        abandon(errno);
        return m_error;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        abandon(errno);
        return m_error;
    }
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        abandon(errno);
        return m_error;
    }
    m_temporary.clear();
    // The rename itself is made durable by syncing the folder that holds the name.
    Descripteur rep { ::open(
        m_folder.isEmpty() ? "." : m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
    if (rep.fd >= 0)
        ::fsync(rep.fd);
    return {};
}

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile fichier(path);
    if (!fichier.write(bytes.constData(), bytes.size()))
        return fichier.error();
    return fichier.commit();
}

}
