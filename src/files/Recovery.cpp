// Recovery copies on disk: <id>.rfx (the map), <id>.extras (what its nodes hold beyond it, when
// they hold anything), <id>.info (its note, <id>.horsservice once set aside) and <id>.lock.
#include "files/Recovery.h"

#include "files/FreeMindFile.h"
#include "files/TextFile.h"
#include "model/TreeWalk.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include <algorithm>
#include <atomic>

namespace Recovery {

namespace {

    // A lock is stale only when the process that took it is gone: never because of its age,
    // since an instance may keep a map unsaved for hours.
    std::unique_ptr<QLockFile> makeLock(const QString &path)
    {
        auto v = std::make_unique<QLockFile>(path);
        v->setStaleLockTime(0);
        return v;
    }

    const QByteArray ExtrasHeader = QByteArrayLiteral("Ramifex extras 1");

    QByteArray fingerprint(const QByteArray &mapBytes)
    {
        return QCryptographicHash::hash(mapBytes, QCryptographicHash::Sha256);
    }

}

QByteArray extrasOf(const NoeudList &nodes, const QByteArray &mapBytes)
{
    // Numbered as the map file's lines, which is how the map file reader numbers the nodes.
    QVector<std::pair<qint32, QByteArray>> byNode;
    qint32 line = 0;
    walkTree(nodes, 0, 0, [&](const TreeStep &step) {
        if (const NodeExtrasRef &e = nodes[step.node].extras)
            byNode.append({ line, NodeExtrasOps::toBytes(*e) });
        ++line;
    });
    if (byNode.isEmpty())
        return {};
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << ExtrasHeader << fingerprint(mapBytes) << qint32(line) << qint32(byNode.size());
    for (const auto &[i, bytes] : std::as_const(byNode))
        s << i << bytes;
    return out;
}

bool restoreExtras(NoeudList &nodes, const QByteArray &extras, const QByteArray &mapBytes)
{
    QDataStream s(extras);
    s.setVersion(QDataStream::Qt_6_0);
    QByteArray header, forMap;
    qint32 total = 0, count = 0;
    s >> header >> forMap >> total >> count;
    if (s.status() != QDataStream::Ok || header != ExtrasHeader || forMap != fingerprint(mapBytes)
        || total != nodes.size() || count < 0 || count > total)
        return false;
    QVector<std::pair<qint32, NodeExtrasRef>> entries;
    entries.reserve(count);
    for (qint32 k = 0; k < count; ++k) {
        qint32 i = -1;
        QByteArray bytes;
        s >> i >> bytes;
        if (s.status() != QDataStream::Ok || i < 0 || i >= total
            || (!entries.isEmpty() && i <= entries.last().first))
            return false;
        // The file lies in the user's folder: damaged extras must not reach a .mm.
        NodeExtrasRef e = NodeExtrasOps::fromBytes(bytes);
        if (!e || !FreeMindFile::soundExtras(*e))
            return false;
        entries.append({ i, std::move(e) });
    }
    if (!s.atEnd())
        return false;
    for (auto &[i, e] : entries)
        nodes[i].extras = std::move(e);
    return true;
}

QString defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/ramifex/recovery");
}

Copy::Copy(QString folder, QString id, std::unique_ptr<QLockFile> v)
    : m_folder(std::move(folder))
    , m_id(std::move(id))
    , m_lock(std::move(v))
{
}

Copy::~Copy() = default;

QString Copy::file(const char *extension) const
{
    return m_folder + QLatin1Char('/') + m_id + QLatin1Char('.') + QLatin1String(extension);
}

QString Copy::path() const
{
    return file("rfx");
}

std::unique_ptr<Copy> Copy::create(const QString &folder, QString *why)
{
    if (!QDir().mkpath(folder)) {
        if (why)
            *why = QStringLiteral("le dossier « %1 » ne peut pas être créé").arg(folder);
        return nullptr;
    }
    // The time first, so that names sort by age; the process and a counter keep them apart.
    static std::atomic<int> counter { 0 };
    const QString id
        = QStringLiteral("%1-%2-%3")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
              .arg(QCoreApplication::applicationPid())
              .arg(++counter);
    auto v = makeLock(folder + QLatin1Char('/') + id + QStringLiteral(".lock"));
    // Taken before any file of the copy exists, so no other instance can ever see it unlocked.
    if (!v->tryLock(0)) {
        if (why)
            *why = QStringLiteral("aucun fichier ne peut être écrit dans le dossier « %1 » "
                                  "(disque plein ou accès refusé)")
                       .arg(folder);
        return nullptr;
    }
    return std::unique_ptr<Copy>(new Copy(folder, id, std::move(v)));
}

std::vector<std::unique_ptr<Copy>> Copy::leftBehind(const QString &folder)
{
    std::vector<std::unique_ptr<Copy>> copies;
    QStringList notes = QDir(folder).entryList({ QStringLiteral("*.info") }, QDir::Files);
    std::sort(notes.begin(), notes.end());
    for (const QString &note : std::as_const(notes)) {
        const QString id = note.chopped(5);
        auto v = makeLock(folder + QLatin1Char('/') + id + QStringLiteral(".lock"));
        if (!v->tryLock(0))
            continue; // held by a running instance
        copies.push_back(std::unique_ptr<Copy>(new Copy(folder, id, std::move(v))));
    }
    return copies;
}

QString Copy::write(const QByteArray &mapBytes, const CopyInfo &info, const QByteArray &extras)
{
    QByteArray note;
    // The name's own bytes, readable where they are printable ASCII, escaped where they could
    // end the line or are not text.
    static const QByteArray readable = [] {
        QByteArray b;
        for (char c = ' '; c < 0x7F; ++c)
            if (c != '%')
                b += c;
        return b;
    }();
    note += "fichier=" + TextFile::encodeName(info.fileName).toPercentEncoding(readable) + '\n';
    note += "heure=" + info.time.toString(Qt::ISODateWithMs).toLatin1() + '\n';
    note += "largeur=" + QByteArray::number(double(info.W)) + '\n';
    note += "hauteur=" + QByteArray::number(double(info.H)) + '\n';
    // The map before its note: a note is only ever found beside a whole copy.
    QString error = TextFile::writeFileAtomically(path(), mapBytes);
    if (error.isEmpty()) {
        if (!extras.isEmpty())
            error = TextFile::writeFileAtomically(file("extras"), extras);
        else if (QFileInfo::exists(file("extras")) && !QFile::remove(file("extras")))
            error
                = QStringLiteral("le fichier « %1 » ne peut pas être supprimé").arg(file("extras"));
    }
    if (error.isEmpty())
        error = TextFile::writeFileAtomically(file("info"), note);
    return error;
}

bool Copy::read(QByteArray &mapBytes, CopyInfo &info, QByteArray *extras) const
{
    const TextFile::FileContent note = TextFile::readFileChecked(file("info"));
    const TextFile::FileContent content = TextFile::readFileChecked(path());
    if (!note.ok() || !content.ok())
        return false;
    if (extras) {
        extras->clear();
        if (QFileInfo::exists(file("extras"))) {
            const TextFile::FileContent extrasFile = TextFile::readFileChecked(file("extras"));
            if (!extrasFile.ok())
                return false;
            *extras = extrasFile.bytes;
        }
    }
    info = {};
    for (const QByteArray &line : note.bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals), value = line.mid(equals + 1);
        if (key == "fichier")
            info.fileName = TextFile::decodeName(QByteArray::fromPercentEncoding(value));
        else if (key == "heure")
            info.time = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        else if (key == "largeur")
            info.W = value.toFloat();
        else if (key == "hauteur")
            info.H = value.toFloat();
    }
    mapBytes = content.bytes;
    return true;
}

void Copy::remove()
{
    // The note first: without it the copy is no longer listed, even if the map stays.
    QFile::remove(file("info"));
    QFile::remove(file("horsservice"));
    QFile::remove(path());
    QFile::remove(file("extras"));
}

void Copy::setAside()
{
    QFile::remove(file("horsservice"));
    // A copy that cannot be set aside is offered again at the next start: nothing is lost.
    (void)QFile::rename(file("info"), file("horsservice"));
}

void removeOrphans(const QString &folder)
{
    QDir dir(folder);
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-60);
    // The halves of each copy by its id; the locks of other kinds (maps held open) are not
    // copies' and stay.
    QHash<QString, QStringList> halves;
    for (const QFileInfo &f : dir.entryInfoList(
             { QStringLiteral("*.rfx"), QStringLiteral("*.info"), QStringLiteral("*.horsservice"),
                 QStringLiteral("*.extras"), QStringLiteral("*.lock") },
             QDir::Files | QDir::Hidden))
        halves[f.completeBaseName()] << f.suffix();
    for (auto it = halves.cbegin(); it != halves.cend(); ++it) {
        const QStringList &p = it.value();
        const bool hasMap = p.contains(QStringLiteral("rfx"));
        const bool note
            = p.contains(QStringLiteral("info")) || p.contains(QStringLiteral("horsservice"));
        if (hasMap && note)
            continue;
        if (!hasMap && !note && !p.contains(QStringLiteral("lock"))
            && !p.contains(QStringLiteral("extras")))
            continue;
        if (!hasMap && !note && it.key().startsWith(QStringLiteral("ouverte-")))
            continue;
        const QString base = folder + QLatin1Char('/') + it.key();
        auto v = makeLock(base + QStringLiteral(".lock"));
        if (!v->tryLock(0))
            continue; // a running instance is writing it
        bool recent = false;
        for (const QString &suffix : p)
            if (suffix != QLatin1String("lock")
                && QFileInfo(base + QLatin1Char('.') + suffix).lastModified() > cutoff)
                recent = true;
        if (recent)
            continue;
        for (const QString &suffix : p)
            if (suffix != QLatin1String("lock"))
                QFile::remove(base + QLatin1Char('.') + suffix);
        // The lock goes with v.
    }
}

}
