// Checked whole-file reads over POSIX calls, and atomic writes over QSaveFile.
#include "files/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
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

FileContent readFileChecked(const QString &path)
{
    FileContent result;
    if (path.isEmpty()) {
        result.error = openError(path, ENOENT);
        return result;
    }
    const QByteArray nom = QFile::encodeName(path);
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

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const bool existait = info.isFile();
    auto echec = [&](const QString &raison) {
        QString texte = QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : %2.")
                            .arg(path, raison);
        if (existait)
            texte += QStringLiteral("\r\nLe fichier existant n'a pas été modifié.");
        return texte;
    };
    if (path.isEmpty())
        return echec(QStringLiteral("aucun nom de fichier n'a été donné"));
    if (info.isDir())
        return echec(QStringLiteral("ce nom est celui d'un dossier"));
    if (info.exists() && !existait)
        return echec(QStringLiteral("ce nom n'est pas celui d'un fichier ordinaire"));

    // QSaveFile's own error texts are not the user's language and say "Unknown error" when the
    // disk fills; each step says in our words what went wrong.
    QSaveFile fichier(path);
    if (!fichier.open(QIODevice::WriteOnly))
        return echec(QStringLiteral("le dossier n'existe pas ou n'est pas accessible en écriture"));
    if (fichier.write(bytes) != bytes.size()) {
        fichier.cancelWriting();
        return echec(QStringLiteral("l'écriture a échoué (disque plein ?)"));
    }
    if (!fichier.commit())
        return echec(QStringLiteral("le fichier n'a pas pu être terminé (disque plein ?)"));
    return {};
}

}
