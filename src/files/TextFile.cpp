// Checked whole-file reads and atomic, synced writes over POSIX calls.
#include "files/TextFile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

    FileStamp stampFrom(const struct stat &info)
    {
        return { quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec };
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
    result.stamp = stampFrom(info);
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
            // Readable too: an overwrite in place copies the new content back from it.
            const int fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

}

namespace {

    // The folder part of a path, with its slash ("" for a bare name).
    QByteArray folderOf(const QByteArray &chemin)
    {
        return chemin.left(chemin.lastIndexOf('/') + 1);
    }

    // Follows symbolic links one at a time, so that a dangling link leads to the path of its
    // missing target (which the save then creates) and a loop is told apart. False on a loop.
    bool resolveLinks(QByteArray &chemin)
    {
        for (int saut = 0; saut < 40; ++saut) {
            struct stat lien { };
            if (::lstat(chemin.constData(), &lien) != 0)
                return errno != ELOOP;
            if (!S_ISLNK(lien.st_mode))
                return true;
            QByteArray cible(4096, Qt::Uninitialized);
            const ssize_t n = ::readlink(chemin.constData(), cible.data(), size_t(cible.size()));
            if (n <= 0 || n >= cible.size())
                return true;
            cible.truncate(n);
            chemin = cible.startsWith('/') ? cible : folderOf(chemin) + cible;
        }
        return false;
    }

    bool isTemporaryName(const QByteArray &nom, const QByteArray &prefixe)
    {
        if (!nom.startsWith(prefixe) || !nom.endsWith(".tmp"))
            return false;
        const QByteArray milieu = nom.mid(prefixe.size(), nom.size() - prefixe.size() - 4);
        if (milieu.isEmpty() || milieu.size() > 13)
            return false;
        return std::all_of(milieu.begin(), milieu.end(),
            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
    }

    // Temporary files of earlier saves of the same target that a kill or a crash left behind.
    // A save in progress holds a lock on its temporary file, so one is only removed when it
    // is older than a minute and no process holds it.
    void removeStaleTemporaries(const QByteArray &dossier, const QByteArray &base)
    {
        DIR *rep = ::opendir(dossier.isEmpty() ? "." : dossier.constData());
        if (!rep)
            return;
        const QByteArray prefixe = '.' + base + '.';
        const time_t limite = ::time(nullptr) - 60;
        while (const dirent *entree = ::readdir(rep)) {
            const QByteArray nom(entree->d_name);
            if (!isTemporaryName(nom, prefixe))
                continue;
            const QByteArray chemin = dossier + nom;
            Descripteur d { ::open(
                chemin.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };
            struct stat info { };
            if (d.fd < 0 || ::fstat(d.fd, &info) != 0 || !S_ISREG(info.st_mode)
                || info.st_mtime > limite)
                continue;
            if (::flock(d.fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(chemin.constData());
        }
        ::closedir(rep);
    }

    bool mayWrite(const QByteArray &cible, const struct stat &info)
    {
        errno = EACCES;
        if (::geteuid() == 0)
            return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
        return ::faccessat(AT_FDCWD, cible.constData(), W_OK, AT_EACCESS) == 0;
    }

    // Puts the new content into the existing file itself, which keeps its inode, its links and
    // its owner. Room is reserved first, so that a full disk is found before a byte of the old
    // content is overwritten. `touched` says whether the old content may have changed.
    struct InPlace {
        int error = 0;
        bool touched = false;
    };
    InPlace overwriteInPlace(
        const QByteArray &cible, const struct stat &avant, int source, qint64 taille)
    {
        Descripteur d { ::open(cible.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC) };
        if (d.fd < 0)
            return { errno, false };
        struct stat info { };
        if (::fstat(d.fd, &info) != 0 || info.st_dev != avant.st_dev || info.st_ino != avant.st_ino)
            return { EAGAIN, false };
        if (taille > info.st_size) {
            const int e = ::posix_fallocate(d.fd, 0, off_t(taille));
            if (e != 0 && e != EOPNOTSUPP && e != EINVAL)
                return { e, false };
        }
        // The content is copied from the complete temporary file, whether it was written in
        // one piece or as it was made.
        std::vector<char> tampon(std::size_t(1) << 20);
        qint64 fait = 0;
        while (fait < taille) {
            const ssize_t lu = ::pread(source, tampon.data(),
                size_t(std::min<qint64>(taille - fait, qint64(tampon.size()))), off_t(fait));
            if (lu < 0 && errno == EINTR)
                continue;
            if (lu <= 0)
                return { lu < 0 ? errno : EIO, fait > 0 };
            qint64 ecrit = 0;
            while (ecrit < lu) {
                const ssize_t n = ::pwrite(
                    d.fd, tampon.data() + ecrit, size_t(lu - ecrit), off_t(fait + ecrit));
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return { errno, true };
                }
                ecrit += n;
            }
            fait += lu;
        }
        if (::ftruncate(d.fd, off_t(taille)) != 0 || ::fsync(d.fd) != 0)
            return { errno, true };
        const int fd = d.fd;
        d.fd = -1;
        return { ::close(fd) == 0 ? 0 : errno, true };
    }

    QString writeFile(const QString &path, const Producer &produce, bool onlyIfWritable)
    {
        QByteArray cible = encodeName(path);
        const bool boucle = !cible.isEmpty() && !resolveLinks(cible);
        struct stat info { };
        const bool present = !boucle && ::stat(cible.constData(), &info) == 0;
        const bool existait = present && S_ISREG(info.st_mode);
        auto echec = [&](const QString &raison) {
            QString texte
                = QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : %2.")
                      .arg(path, raison);
            if (existait)
                texte += QStringLiteral("\r\nLe fichier existant n'a pas été modifié.");
            return texte;
        };
        if (path.isEmpty())
            return echec(QStringLiteral("aucun nom de fichier n'a été donné"));
        if (boucle)
            return echec(QStringLiteral("les liens symboliques de ce nom forment une boucle"));
        if (present && S_ISDIR(info.st_mode))
            return echec(QStringLiteral("ce nom est celui d'un dossier"));
        if (present && !existait)
            return echec(QStringLiteral("ce nom n'est pas celui d'un fichier ordinaire"));
        if (existait && onlyIfWritable && !mayWrite(cible, info))
            return echec(cause(errno == EROFS ? EROFS : EACCES));

        const QByteArray dossier = folderOf(cible);
        const QByteArray base = cible.mid(dossier.size());
        removeStaleTemporaries(dossier, base);
        QByteArray temporaire;
        // Written straight with system calls, unbuffered: every failure is seen where it
        // happens, the last block included (a buffered writer may lose the error of its final
        // flush and still rename an empty file over the old one).
        Descripteur d { creerTemporaire(dossier, base, temporaire) };
        if (d.fd < 0) {
            const int e = errno;
            if (e == ENOENT || e == ENOTDIR)
                return echec(
                    QStringLiteral("le dossier n'existe pas ou n'est pas accessible en écriture"));
            return echec(cause(e)
                + QStringLiteral(" (le dossier n'existe pas ou n'est pas accessible en écriture)"));
        }
        // Held until the file is renamed or removed: no other save takes it for a leftover.
        ::flock(d.fd, LOCK_EX | LOCK_NB);
        auto abandon = [&](int e) {
            if (d.fd >= 0)
                ::close(d.fd);
            d.fd = -1;
            ::unlink(temporaire.constData());
            return echec(cause(e));
        };
        bool enPlace = false;
        if (existait) {
            // The replacement keeps the old file's permissions, owner and group. When the
            // process may not give them (a file of another user that this one may write), or
            // when the file has other names, the old file is overwritten instead of replaced.
            if (::fchown(d.fd, info.st_uid, info.st_gid) != 0)
                (void)!::fchown(d.fd, uid_t(-1), info.st_gid);
            ::fchmod(d.fd, info.st_mode & 07777);
            struct stat nouveau { };
            enPlace = info.st_nlink > 1 || ::fstat(d.fd, &nouveau) != 0
                || nouveau.st_uid != info.st_uid || nouveau.st_gid != info.st_gid;
        }
        qint64 taille = 0;
        int erreur = 0;
        const auto ecrire = [&](const char *octets, qint64 n) {
            if (erreur != 0)
                return false;
            if (!ecrireTout(d.fd, octets, n)) {
                erreur = errno != 0 ? errno : EIO;
                return false;
            }
            taille += n;
            return true;
        };
        if (!produce(ecrire) || erreur != 0)
            return abandon(erreur != 0 ? erreur : EIO);
        // On the disk before it takes the old file's place, so that a crash never leaves an
        // empty file under the name.
        if (::fsync(d.fd) != 0)
            return abandon(errno);
        if (enPlace) {
            const InPlace fait = overwriteInPlace(cible, info, d.fd, taille);
            if (fait.error == 0) {
                ::close(std::exchange(d.fd, -1));
                ::unlink(temporaire.constData());
                return {};
            }
            // Refused before the old content was touched: it stays as it was. A failure past
            // the first byte (most unlikely once the room is reserved) lets the complete new
            // file take the name rather than leave a torn one.
            if (!fait.touched)
                return abandon(fait.error);
        }
        const int fd = d.fd;
        d.fd = -1;
        if (::close(fd) != 0) {
            const int e = errno;
            ::unlink(temporaire.constData());
            return echec(cause(e));
        }
        if (::rename(temporaire.constData(), cible.constData()) != 0) {
            const int e = errno;
            ::unlink(temporaire.constData());
            return echec(cause(e));
        }
        // The rename itself is made durable by syncing the folder that holds the name.
        Descripteur rep { ::open(
            dossier.isEmpty() ? "." : dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
        if (rep.fd >= 0)
            ::fsync(rep.fd);
        return {};
    }

}

namespace {
    Producer whole(const QByteArray &bytes)
    {
        return [&bytes](const Sink &write) { return write(bytes.constData(), bytes.size()); };
    }
}

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeFile(path, whole(bytes), false);
}

QString saveFile(const QString &path, const QByteArray &bytes)
{
    return writeFile(path, whole(bytes), true);
}

QString saveFileStreamed(const QString &path, const Producer &produce)
{
    return writeFile(path, produce, true);
}

FileStamp stampOf(const QString &path)
{
    struct stat info { };
    if (path.isEmpty() || ::stat(encodeName(path).constData(), &info) != 0)
        return {};
    return stampFrom(info);
}

}
