// Recovery copies on disk: <id>.rfx (the map), <id>.info (its note) and <id>.lock.
#include "files/Recovery.h"

#include "files/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <algorithm>
#include <atomic>

namespace Recovery {

namespace {

    // A lock is stale only when the process that took it is gone: never because of its age,
    // since an instance may keep a map unsaved for hours.
    std::unique_ptr<QLockFile> verrou(const QString &chemin)
    {
        auto v = std::make_unique<QLockFile>(chemin);
        v->setStaleLockTime(0);
        return v;
    }

}

QString defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/ramifex/recovery");
}

Copy::Copy(QString dossier, QString id, std::unique_ptr<QLockFile> v)
    : m_dossier(std::move(dossier))
    , m_id(std::move(id))
    , m_verrou(std::move(v))
{
}

Copy::~Copy() = default;

QString Copy::file(const char *extension) const
{
    return m_dossier + QLatin1Char('/') + m_id + QLatin1Char('.') + QLatin1String(extension);
}

QString Copy::path() const
{
    return file("rfx");
}

std::unique_ptr<Copy> Copy::create(const QString &dossier)
{
    if (!QDir().mkpath(dossier))
        return nullptr;
    // The time first, so that names sort by age; the process and a counter keep them apart.
    static std::atomic<int> compteur { 0 };
    const QString id
        = QStringLiteral("%1-%2-%3")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
              .arg(QCoreApplication::applicationPid())
              .arg(++compteur);
    auto v = verrou(dossier + QLatin1Char('/') + id + QStringLiteral(".lock"));
    // Taken before any file of the copy exists, so no other instance can ever see it unlocked.
    if (!v->tryLock(0))
        return nullptr;
    return std::unique_ptr<Copy>(new Copy(dossier, id, std::move(v)));
}

std::vector<std::unique_ptr<Copy>> Copy::leftBehind(const QString &dossier)
{
    std::vector<std::unique_ptr<Copy>> copies;
    QStringList notes = QDir(dossier).entryList({ QStringLiteral("*.info") }, QDir::Files);
    std::sort(notes.begin(), notes.end());
    for (const QString &note : std::as_const(notes)) {
        const QString id = note.chopped(5);
        auto v = verrou(dossier + QLatin1Char('/') + id + QStringLiteral(".lock"));
        if (!v->tryLock(0))
            continue; // held by a running instance
        copies.push_back(std::unique_ptr<Copy>(new Copy(dossier, id, std::move(v))));
    }
    return copies;
}

QString Copy::write(const QByteArray &carte, const CopyInfo &infos)
{
    QByteArray note;
    // The name's own bytes, readable where they are printable ASCII, escaped where they could
    // end the line or are not text.
    static const QByteArray lisibles = [] {
        QByteArray b;
        for (char c = ' '; c < 0x7F; ++c)
            if (c != '%')
                b += c;
        return b;
    }();
    note += "fichier=" + TextFile::encodeName(infos.fileName).toPercentEncoding(lisibles) + '\n';
    note += "heure=" + infos.time.toString(Qt::ISODateWithMs).toLatin1() + '\n';
    note += "largeur=" + QByteArray::number(double(infos.W)) + '\n';
    note += "hauteur=" + QByteArray::number(double(infos.H)) + '\n';
    // The map before its note: a note is only ever found beside a whole copy.
    QString echec = TextFile::writeFileAtomically(path(), carte);
    if (echec.isEmpty())
        echec = TextFile::writeFileAtomically(file("info"), note);
    return echec;
}

bool Copy::read(QByteArray &carte, CopyInfo &infos) const
{
    const TextFile::FileContent note = TextFile::readFileChecked(file("info"));
    const TextFile::FileContent contenu = TextFile::readFileChecked(path());
    if (!note.ok() || !contenu.ok())
        return false;
    infos = {};
    for (const QByteArray &ligne : note.bytes.split('\n')) {
        const qsizetype egal = ligne.indexOf('=');
        if (egal < 0)
            continue;
        const QByteArray cle = ligne.left(egal), valeur = ligne.mid(egal + 1);
        if (cle == "fichier")
            infos.fileName = TextFile::decodeName(QByteArray::fromPercentEncoding(valeur));
        else if (cle == "heure")
            infos.time = QDateTime::fromString(QString::fromLatin1(valeur), Qt::ISODateWithMs);
        else if (cle == "largeur")
            infos.W = valeur.toFloat();
        else if (cle == "hauteur")
            infos.H = valeur.toFloat();
    }
    carte = contenu.bytes;
    return true;
}

void Copy::remove()
{
    // The note first: without it the copy is no longer listed, even if the map stays.
    QFile::remove(file("info"));
    QFile::remove(path());
}

}
