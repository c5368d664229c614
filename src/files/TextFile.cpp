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

    QString openError(const QString &path, int errorCode)
    {
        switch (errorCode) {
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
    struct FileDescriptor {
        int fd;
        ~FileDescriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };

}

QString decodeName(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        // The length of the strict UTF-8 sequence at i (no overlong form, no surrogate,
        // nothing above U+10FFFF), or 0 when the byte starts none.
        int length = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            min2 = c == 0xE0 ? 0xA0 : 0x80;
            max2 = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            min2 = c == 0xF0 ? 0x90 : 0x80;
            max2 = c == 0xF4 ? 0x8F : 0xBF;
        }
        if (length > 1) {
            if (n - i < length || p[i + 1] < min2 || p[i + 1] > max2)
                length = 0;
            for (int k = 2; k < length; ++k)
                if ((p[i + k] & 0xC0) != 0x80)
                    length = 0;
        }
        if (length == 0) {
            name += QChar(char16_t(0xDC00 + c));
            ++i;
            continue;
        }
        name += QString::fromUtf8(reinterpret_cast<const char *>(p + i), length);
        i += length;
    }
    return name;
}

QByteArray encodeName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        const bool lone = u >= 0xDC80 && u <= 0xDCFF
            && (i == 0 || !QChar::isHighSurrogate(name[i - 1].unicode()));
        if (!lone)
            continue;
        bytes += QStringView(name).sliced(start, i - start).toUtf8();
        bytes += char(u - 0xDC00);
        start = i + 1;
    }
    bytes += QStringView(name).sliced(start).toUtf8();
    return bytes;
}

FileContent readFileChecked(const QString &path)
{
    FileContent result;
    if (path.isEmpty()) {
        result.error = openError(path, ENOENT);
        return result;
    }
    const QByteArray name = encodeName(path);
    // Look before opening, so that no pipe or device is ever opened; then check again what was
    // actually opened, in case the path changed in between.
    struct stat info { };
    if (::stat(name.constData(), &info) != 0) {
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
    FileDescriptor d { ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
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
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<qint64>(info.st_size, MaxFileSize)) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t readCount = ::read(d.fd, buffer, sizeof buffer);
        if (readCount < 0) {
            if (errno == EINTR)
                continue;
            result.error = openError(path, errno == EISDIR ? EISDIR : EIO);
            return result;
        }
        if (readCount == 0)
            break;
        if (bytes.size() + readCount > MaxFileSize) {
            result.error = tooLarge(path);
            return result;
        }
        bytes.append(buffer, qsizetype(readCount));
    }
    result.bytes = std::move(bytes);
    return result;
}

namespace {

    // The cause of a failed system call, in the user's words.
    QString cause(int errorCode)
    {
        switch (errorCode) {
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
            char buffer[256];
            return QString::fromLocal8Bit(strerror_r(errorCode, buffer, sizeof buffer));
        }
        }
    }

    bool writeAll(int fd, const char *bytes, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd, bytes, size_t(std::min<qint64>(size, 1 << 20)));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            bytes += n;
            size -= n;
        }
        return true;
    }

    // A new temporary file beside the target: open() applies the umask to a new file's mode,
    // as for any file the program creates.
    int createTemporary(const QByteArray &folder, const QByteArray &base, QByteArray &name)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = folder + '.' + base + '.'
                + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
            // Readable too: an overwrite in place copies the new content back from it.
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

}

namespace {

    // The folder part of a path, with its slash ("" for a bare name).
    QByteArray folderOf(const QByteArray &path)
    {
        return path.left(path.lastIndexOf('/') + 1);
    }

    // Follows symbolic links one at a time, so that a dangling link leads to the path of its
    // missing target (which the save then creates) and a loop is told apart. False on a loop.
    bool resolveLinks(QByteArray &path)
    {
        for (int hop = 0; hop < 40; ++hop) {
            struct stat linkInfo { };
            if (::lstat(path.constData(), &linkInfo) != 0)
                return errno != ELOOP;
            if (!S_ISLNK(linkInfo.st_mode))
                return true;
            QByteArray target(4096, Qt::Uninitialized);
            const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
            if (n <= 0 || n >= target.size())
                return true;
            target.truncate(n);
            path = target.startsWith('/') ? target : folderOf(path) + target;
        }
        return false;
    }

    bool isTemporaryName(const QByteArray &name, const QByteArray &prefix)
    {
        if (!name.startsWith(prefix) || !name.endsWith(".tmp"))
            return false;
        const QByteArray middle = name.mid(prefix.size(), name.size() - prefix.size() - 4);
        if (middle.isEmpty() || middle.size() > 13)
            return false;
        return std::all_of(middle.begin(), middle.end(),
            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
    }

    // Temporary files of earlier saves of the same target that a kill or a crash left behind.
    // A save in progress holds a lock on its temporary file, so one is only removed when it
    // is older than a minute and no process holds it.
    void removeStaleTemporaries(const QByteArray &folder, const QByteArray &base)
    {
        DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
        if (!dir)
            return;
        const QByteArray prefix = '.' + base + '.';
        const time_t cutoff = ::time(nullptr) - 60;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (!isTemporaryName(name, prefix))
                continue;
            const QByteArray path = folder + name;
            FileDescriptor d { ::open(
                path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };
            struct stat info { };
            if (d.fd < 0 || ::fstat(d.fd, &info) != 0 || !S_ISREG(info.st_mode)
                || info.st_mtime > cutoff)
                continue;
            if (::flock(d.fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(path.constData());
        }
        ::closedir(dir);
    }

    bool mayWrite(const QByteArray &target, const struct stat &info)
    {
        errno = EACCES;
        if (::geteuid() == 0)
            return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
        return ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) == 0;
    }

    // Puts the new content into the existing file itself, which keeps its inode, its links and
    // its owner. Room is reserved first, so that a full disk is found before a byte of the old
    // content is overwritten. `touched` says whether the old content may have changed.
    struct InPlace {
        int error = 0;
        bool touched = false;
    };
    InPlace overwriteInPlace(
        const QByteArray &target, const struct stat &before, int source, qint64 size)
    {
        FileDescriptor d { ::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC) };
        if (d.fd < 0)
            return { errno, false };
        struct stat info { };
        if (::fstat(d.fd, &info) != 0 || info.st_dev != before.st_dev
            || info.st_ino != before.st_ino)
            return { EAGAIN, false };
        if (size > info.st_size) {
            const int e = ::posix_fallocate(d.fd, 0, off_t(size));
            if (e != 0 && e != EOPNOTSUPP && e != EINVAL)
                return { e, false };
        }
        // The content is copied from the complete temporary file, whether it was written in
        // one piece or as it was made.
        std::vector<char> buffer(std::size_t(1) << 20);
        qint64 done = 0;
        while (done < size) {
            const ssize_t readCount = ::pread(source, buffer.data(),
                size_t(std::min<qint64>(size - done, qint64(buffer.size()))), off_t(done));
            if (readCount < 0 && errno == EINTR)
                continue;
            if (readCount <= 0)
                return { readCount < 0 ? errno : EIO, done > 0 };
            qint64 written = 0;
            while (written < readCount) {
                const ssize_t n = ::pwrite(d.fd, buffer.data() + written,
                    size_t(readCount - written), off_t(done + written));
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return { errno, true };
                }
                written += n;
            }
            done += readCount;
        }
        if (::ftruncate(d.fd, off_t(size)) != 0 || ::fsync(d.fd) != 0)
            return { errno, true };
        const int fd = d.fd;
        d.fd = -1;
        return { ::close(fd) == 0 ? 0 : errno, true };
    }

    QString writeFile(const QString &path, const Producer &produce, bool onlyIfWritable)
    {
        QByteArray target = encodeName(path);
        const bool loop = !target.isEmpty() && !resolveLinks(target);
        struct stat info { };
        const bool present = !loop && ::stat(target.constData(), &info) == 0;
        const bool existed = present && S_ISREG(info.st_mode);
        auto failure = [&](const QString &reason) {
            QString text
                = QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : %2.")
                      .arg(path, reason);
            if (existed)
                text += QStringLiteral("\r\nLe fichier existant n'a pas été modifié.");
            return text;
        };
        if (path.isEmpty())
            return failure(QStringLiteral("aucun nom de fichier n'a été donné"));
        if (loop)
            return failure(QStringLiteral("les liens symboliques de ce nom forment une boucle"));
        if (present && S_ISDIR(info.st_mode))
            return failure(QStringLiteral("ce nom est celui d'un dossier"));
        if (present && !existed)
            return failure(QStringLiteral("ce nom n'est pas celui d'un fichier ordinaire"));
        if (existed && onlyIfWritable && !mayWrite(target, info))
            return failure(cause(errno == EROFS ? EROFS : EACCES));

        const QByteArray folder = folderOf(target);
        const QByteArray base = target.mid(folder.size());
        removeStaleTemporaries(folder, base);
        QByteArray temporary;
        // Written straight with system calls, unbuffered: every failure is seen where it
        // happens, the last block included (a buffered writer may lose the error of its final
        // flush and still rename an empty file over the old one).
        FileDescriptor d { createTemporary(folder, base, temporary) };
        if (d.fd < 0) {
            const int e = errno;
            if (e == ENOENT || e == ENOTDIR)
                return failure(
                    QStringLiteral("le dossier n'existe pas ou n'est pas accessible en écriture"));
            return failure(cause(e)
                + QStringLiteral(" (le dossier n'existe pas ou n'est pas accessible en écriture)"));
        }
        // Held until the file is renamed or removed: no other save takes it for a leftover.
        ::flock(d.fd, LOCK_EX | LOCK_NB);
        auto giveUp = [&](int e) {
            if (d.fd >= 0)
                ::close(d.fd);
            d.fd = -1;
            ::unlink(temporary.constData());
            return failure(cause(e));
        };
        bool inPlace = false;
        if (existed) {
            // The replacement keeps the old file's permissions, owner and group. When the
            // process may not give them (a file of another user that this one may write), or
            // when the file has other names, the old file is overwritten instead of replaced.
            if (::fchown(d.fd, info.st_uid, info.st_gid) != 0)
                (void)!::fchown(d.fd, uid_t(-1), info.st_gid);
            ::fchmod(d.fd, info.st_mode & 07777);
            struct stat created { };
            inPlace = info.st_nlink > 1 || ::fstat(d.fd, &created) != 0
                || created.st_uid != info.st_uid || created.st_gid != info.st_gid;
        }
        qint64 size = 0;
        int errorCode = 0;
        const auto sink = [&](const char *bytes, qint64 n) {
            if (errorCode != 0)
                return false;
            if (!writeAll(d.fd, bytes, n)) {
                errorCode = errno != 0 ? errno : EIO;
                return false;
            }
            size += n;
            return true;
        };
        if (!produce(sink) || errorCode != 0)
            return giveUp(errorCode != 0 ? errorCode : EIO);
        // On the disk before it takes the old file's place, so that a crash never leaves an
        // empty file under the name.
        if (::fsync(d.fd) != 0)
            return giveUp(errno);
        if (inPlace) {
            const InPlace done = overwriteInPlace(target, info, d.fd, size);
            if (done.error == 0) {
                ::close(std::exchange(d.fd, -1));
                ::unlink(temporary.constData());
                return {};
            }
            // Refused before the old content was touched: it stays as it was. A failure past
            // the first byte (most unlikely once the room is reserved) lets the complete new
            // file take the name rather than leave a torn one.
            if (!done.touched)
                return giveUp(done.error);
        }
        const int fd = d.fd;
        d.fd = -1;
        if (::close(fd) != 0) {
            const int e = errno;
            ::unlink(temporary.constData());
            return failure(cause(e));
        }
        if (::rename(temporary.constData(), target.constData()) != 0) {
            const int e = errno;
            ::unlink(temporary.constData());
            return failure(cause(e));
        }
        // The rename itself is made durable by syncing the folder that holds the name.
        FileDescriptor dir { ::open(
            folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
        if (dir.fd >= 0)
            ::fsync(dir.fd);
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
