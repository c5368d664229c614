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
    std::unique_ptr<QLockFile> verrou(const QString &chemin)
    {
        auto v = std::make_unique<QLockFile>(chemin);
        v->setStaleLockTime(0);
        return v;
    }

    const QByteArray EnteteExtras = QByteArrayLiteral("Ramifex extras 1");

    QByteArray empreinte(const QByteArray &carte)
    {
        return QCryptographicHash::hash(carte, QCryptographicHash::Sha256);
    }

}

QByteArray extrasOf(const NoeudList &noeuds, const QByteArray &carte)
{
    // Numbered as the map file's lines, which is how the map file reader numbers the nodes.
    QVector<std::pair<qint32, QByteArray>> parNoeud;
    qint32 ligne = 0;
    walkTree(noeuds, 0, 0, [&](const TreeStep &step) {
        if (const NodeExtrasRef &e = noeuds[step.node].extras)
            parNoeud.append({ ligne, NodeExtrasOps::toBytes(*e) });
        ++ligne;
    });
    if (parNoeud.isEmpty())
        return {};
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << EnteteExtras << empreinte(carte) << qint32(ligne) << qint32(parNoeud.size());
    for (const auto &[i, octets] : std::as_const(parNoeud))
        s << i << octets;
    return out;
}

bool restoreExtras(NoeudList &noeuds, const QByteArray &extras, const QByteArray &carte)
{
    QDataStream s(extras);
    s.setVersion(QDataStream::Qt_6_0);
    QByteArray entete, pour;
    qint32 total = 0, nombre = 0;
    s >> entete >> pour >> total >> nombre;
    if (s.status() != QDataStream::Ok || entete != EnteteExtras || pour != empreinte(carte)
        || total != noeuds.size() || nombre < 0 || nombre > total)
        return false;
    QVector<std::pair<qint32, NodeExtrasRef>> lus;
    lus.reserve(nombre);
    for (qint32 k = 0; k < nombre; ++k) {
        qint32 i = -1;
        QByteArray octets;
        s >> i >> octets;
        if (s.status() != QDataStream::Ok || i < 0 || i >= total
            || (!lus.isEmpty() && i <= lus.last().first))
            return false;
        // The file lies in the user's folder: damaged extras must not reach a .mm.
        NodeExtrasRef e = NodeExtrasOps::fromBytes(octets);
        if (!e || !FreeMindFile::soundExtras(*e))
            return false;
        lus.append({ i, std::move(e) });
    }
    if (!s.atEnd())
        return false;
    for (auto &[i, e] : lus)
        noeuds[i].extras = std::move(e);
    return true;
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

std::unique_ptr<Copy> Copy::create(const QString &dossier, QString *why)
{
    if (!QDir().mkpath(dossier)) {
        if (why)
            *why = QStringLiteral("le dossier « %1 » ne peut pas être créé").arg(dossier);
        return nullptr;
    }
    // The time first, so that names sort by age; the process and a counter keep them apart.
    static std::atomic<int> compteur { 0 };
    const QString id
        = QStringLiteral("%1-%2-%3")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
              .arg(QCoreApplication::applicationPid())
              .arg(++compteur);
    auto v = verrou(dossier + QLatin1Char('/') + id + QStringLiteral(".lock"));
    // Taken before any file of the copy exists, so no other instance can ever see it unlocked.
    if (!v->tryLock(0)) {
        if (why)
            *why = QStringLiteral("aucun fichier ne peut être écrit dans le dossier « %1 » "
                                  "(disque plein ou accès refusé)")
                       .arg(dossier);
        return nullptr;
    }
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

QString Copy::write(const QByteArray &carte, const CopyInfo &infos, const QByteArray &extras)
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
    if (echec.isEmpty()) {
        if (!extras.isEmpty())
            echec = TextFile::writeFileAtomically(file("extras"), extras);
        else if (QFileInfo::exists(file("extras")) && !QFile::remove(file("extras")))
            echec
                = QStringLiteral("le fichier « %1 » ne peut pas être supprimé").arg(file("extras"));
    }
    if (echec.isEmpty())
        echec = TextFile::writeFileAtomically(file("info"), note);
    return echec;
}

bool Copy::read(QByteArray &carte, CopyInfo &infos, QByteArray *extras) const
{
    const TextFile::FileContent note = TextFile::readFileChecked(file("info"));
    const TextFile::FileContent contenu = TextFile::readFileChecked(path());
    if (!note.ok() || !contenu.ok())
        return false;
    if (extras) {
        extras->clear();
        if (QFileInfo::exists(file("extras"))) {
            const TextFile::FileContent lus = TextFile::readFileChecked(file("extras"));
            if (!lus.ok())
                return false;
            *extras = lus.bytes;
        }
    }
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

void removeOrphans(const QString &dossier)
{
    QDir rep(dossier);
    const QDateTime limite = QDateTime::currentDateTime().addSecs(-60);
    // The halves of each copy by its id; the locks of other kinds (maps held open) are not
    // copies' and stay.
    QHash<QString, QStringList> parties;
    for (const QFileInfo &f : rep.entryInfoList(
             { QStringLiteral("*.rfx"), QStringLiteral("*.info"), QStringLiteral("*.horsservice"),
                 QStringLiteral("*.extras"), QStringLiteral("*.lock") },
             QDir::Files | QDir::Hidden))
        parties[f.completeBaseName()] << f.suffix();
    for (auto it = parties.cbegin(); it != parties.cend(); ++it) {
        const QStringList &p = it.value();
        const bool carte = p.contains(QStringLiteral("rfx"));
        const bool note
            = p.contains(QStringLiteral("info")) || p.contains(QStringLiteral("horsservice"));
        if (carte && note)
            continue;
        if (!carte && !note && !p.contains(QStringLiteral("lock"))
            && !p.contains(QStringLiteral("extras")))
            continue;
        if (!carte && !note && it.key().startsWith(QStringLiteral("ouverte-")))
            continue;
        const QString base = dossier + QLatin1Char('/') + it.key();
        auto v = verrou(base + QStringLiteral(".lock"));
        if (!v->tryLock(0))
            continue; // a running instance is writing it
        bool recent = false;
        for (const QString &suffixe : p)
            if (suffixe != QLatin1String("lock")
                && QFileInfo(base + QLatin1Char('.') + suffixe).lastModified() > limite)
                recent = true;
        if (recent)
            continue;
        for (const QString &suffixe : p)
            if (suffixe != QLatin1String("lock"))
                QFile::remove(base + QLatin1Char('.') + suffixe);
        // The lock goes with v.
    }
}

}
