// Recovery copies written on a pool thread from a snapshot of the map, and the start-up question.
#include "ui/Autosave.h"

#include "editor/Editor.h"
#include "editor/Toolkit.h"
#include "files/modES.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

#include <utility>

Autosave::Autosave(Editor &editor, QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_dossier(Recovery::defaultFolder())
{
    m_editor.setLockFolder(m_dossier);
    connect(&m_minuteur, &QTimer::timeout, this, &Autosave::writeNow);
    // Saved, or given up on purpose: the copy has nothing left to keep.
    connect(&editor, &Editor::saved, this, &Autosave::removeCopy);
    connect(&editor, &Editor::changesDropped, this, &Autosave::removeCopy);
    bool ok = false;
    const int reglage
        = settings.value(QStringLiteral("Options/IntervalleSauvegardeAuto"), DefaultInterval)
              .toInt(&ok);
    setInterval(ok ? reglage : DefaultInterval);
}

Autosave::~Autosave()
{
    // The copy stays on disk unless it was removed: only its lock goes.
    waitForWrite();
}

void Autosave::setFolder(const QString &dossier)
{
    m_dossier = dossier;
    m_editor.setLockFolder(dossier);
}

void Autosave::setInterval(int secondes)
{
    m_intervalle = std::max(secondes, 0);
    m_minuteur.stop();
    // A timer that runs all the time: the first copy comes at most one interval after the
    // first unsaved change, and the next ones one interval apart while changes go on.
    if (m_intervalle > 0)
        m_minuteur.start(std::min(m_intervalle, 24 * 3600) * 1000);
}

void Autosave::writeNow()
{
    const Document &doc = m_editor.document();
    if (!doc.Modifie) {
        // Saved or opened by a path that did not say so: the file on disk is the map.
        if (!copyPath().isEmpty())
            removeCopy();
        return;
    }
    if (m_enCours.exchange(true))
        return;
    // The node array is shared, not copied: the interface thread only pays for a copy when it
    // next changes the map. Serialising and writing happen on the pool thread.
    const NoeudList noeuds = doc.Noeuds;
    const QSizeF taille = m_editor.drawingAreaSize();
    Recovery::CopyInfo infos { doc.NomFichier, QDateTime::currentDateTime(), float(taille.width()),
        float(taille.height()) };
    quint64 generation;
    {
        QMutexLocker garde(&m_verrou);
        generation = m_generation;
    }
    const QString dossier = m_dossier;
    // One write at a time (m_enCours): the thread of the last one has ended or is ending.
    waitForWrite();
    m_writer = std::thread([this, noeuds, infos, generation, dossier] {
        writeCopy(noeuds, infos, generation, dossier);
        m_enCours = false;
    });
}

void Autosave::writeCopy(const NoeudList &noeuds, const Recovery::CopyInfo &infos,
    quint64 generation, const QString &dossier)
{
    const modES::WriteResult ecriture = modES::Enregistrer(noeuds, infos.W, infos.H);
    if (ecriture.error)
        return;
    // A map file cannot hold what another editor's file gave the nodes (a .mm's notes, an
    // OPML feed's addresses): it goes beside the map, so that the copy loses nothing.
    const QByteArray extras = Recovery::extrasOf(noeuds, ecriture.bytes);
    std::shared_ptr<Recovery::Copy> copie;
    QString raison;
    {
        QMutexLocker garde(&m_verrou);
        if (generation != m_generation
            || (ecriture.bytes == m_derniers && extras == m_derniersExtras))
            return;
        if (!m_copie)
            m_copie = Recovery::Copy::create(dossier, &raison);
        copie = m_copie;
    }
    // A copy that cannot be made or written is tried again at the next tick; editing goes on,
    // and the user hears of it once (on the interface thread; dropped if this object is gone).
    const auto signaler = [this](const QString &texte) {
        QMetaObject::invokeMethod(
            this,
            [this, texte] {
                if (texte.isEmpty())
                    writeSucceeded();
                else
                    writeFailed(texte);
            },
            Qt::QueuedConnection);
    };
    if (!copie) {
        signaler(raison);
        return;
    }
    // Written outside the mutex: saving the map meanwhile removes the copy at once, and the
    // files this write puts back are removed below.
    raison = copie->write(ecriture.bytes, infos, extras);
    const bool ecrite = raison.isEmpty();
    QMutexLocker garde(&m_verrou);
    if (generation != m_generation) {
        if (copie != m_copie)
            copie->remove();
        return;
    }
    if (ecrite) {
        m_derniers = ecriture.bytes;
        m_derniersExtras = extras;
    }
    signaler(raison);
}

void Autosave::writeFailed(const QString &raison)
{
    if (std::exchange(m_failing, true))
        return;
    m_editor.toolkit().notice(
        QStringLiteral("La copie de secours de la carte n'a pas pu être écrite : %1\r\n"
                       "Tant qu'elle ne peut pas l'être, seul l'enregistrement garde vos "
                       "modifications.")
            .arg(raison),
        QStringLiteral("Copie de secours..."), MsgIcon::Warning);
}

void Autosave::waitForWrite()
{
    if (m_writer.joinable())
        m_writer.join();
}

void Autosave::removeCopy()
{
    std::shared_ptr<Recovery::Copy> copie;
    {
        QMutexLocker garde(&m_verrou);
        ++m_generation;
        copie = std::move(m_copie);
        m_derniers.clear();
        m_derniersExtras.clear();
    }
    if (copie)
        copie->remove();
}

QString Autosave::copyPath() const
{
    QMutexLocker garde(&m_verrou);
    return m_copie ? m_copie->path() : QString();
}

void Autosave::offerToDelete(Recovery::Copy &copie, const QString &raison)
{
    const MsgAnswer reponse = m_editor.toolkit().messageBox(
        QStringLiteral("La copie de secours « %1 » ne peut pas être récupérée : %2\r\n\r\n"
                       "Voulez-vous la supprimer ?\r\n"
                       "Oui : la supprimer ; Non : la garder dans son dossier, sans plus la "
                       "proposer.")
            .arg(copie.path(), raison),
        QStringLiteral("Récupération d'une carte..."), MsgIcon::Warning, MsgButtons::YesNo);
    if (reponse == MsgAnswer::Yes)
        copie.remove();
    else
        copie.setAside();
}

bool Autosave::offerRecovery()
{
    return offerCopies([this]() -> Autosave & { return *this; }, false) > 0;
}

int Autosave::offerRecovery(const std::function<Autosave &()> &place)
{
    return offerCopies(place, true);
}

void Autosave::adopt(
    std::unique_ptr<Recovery::Copy> copie, const QByteArray &octets, const QByteArray &extras)
{
    removeCopy();
    QMutexLocker garde(&m_verrou);
    m_copie = std::move(copie);
    m_derniers = octets;
    m_derniersExtras = extras;
}

int Autosave::offerCopies(const std::function<Autosave &()> &place, bool all)
{
    int recuperees = 0;
    // What crashes left of copies whose other half never came, first.
    Recovery::removeOrphans(m_dossier);
    auto copies = Recovery::Copy::leftBehind(m_dossier);
    for (auto &copie : copies) {
        QByteArray octets;
        QByteArray extras;
        Recovery::CopyInfo infos;
        if (!copie->read(octets, infos, &extras)) {
            offerToDelete(*copie, QStringLiteral("ses fichiers manquent ou ne peuvent être lus."));
            continue;
        }
        // A note whose time cannot be read: the map's own file says when it was written.
        if (!infos.time.isValid())
            infos.time = QFileInfo(copie->path()).lastModified();
        const QString nom = infos.fileName.isEmpty()
            ? QStringLiteral("d'une carte jamais enregistrée")
            : QStringLiteral("de « %1 »").arg(infos.fileName);
        const QString texte
            = QStringLiteral("Ramifex s'est arrêté sans que les modifications %1 soient "
                             "enregistrées. Une copie de secours du %2 a été gardée.\r\n\r\n"
                             "Voulez-vous récupérer cette carte ? Elle s'ouvre alors, à "
                             "enregistrer ensuite ; « Plus tard » garde la copie pour un "
                             "prochain démarrage.")
                  .arg(nom, infos.time.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm:ss")));
        const MsgAnswer reponse = m_editor.toolkit().choiceBox(texte,
            QStringLiteral("Récupération d'une carte..."), MsgIcon::Warning,
            { QStringLiteral("&Récupérer"), QStringLiteral("&Supprimer la copie"),
                QStringLiteral("&Plus tard") });
        if (reponse == MsgAnswer::No) {
            copie->remove();
            continue;
        }
        if (reponse != MsgAnswer::Yes)
            continue;
        const QSizeF zone = m_editor.drawingAreaSize();
        // Read against the drawing area it was written for, so that forced nodes come back
        // where they were.
        ReadResult lecture = modES::Ouvrir(octets, infos.W > 0 ? infos.W : float(zone.width()),
            infos.H > 0 ? infos.H : float(zone.height()));
        if (!lecture.ok()) {
            offerToDelete(*copie, lecture.error->text);
            continue;
        }
        // Extras that do not belong to this map are left out, and the user hears of it: the
        // map itself is still worth having.
        const bool extrasPerdus
            = !extras.isEmpty() && !Recovery::restoreExtras(lecture.nodes, extras, octets);
        Autosave &gardien = place();
        gardien.m_editor.recoverMap(std::move(lecture.nodes), infos.fileName);
        if (extrasPerdus) {
            extras.clear();
            gardien.m_editor.toolkit().notice(
                QStringLiteral("La carte a été récupérée sans ce que ses noeuds tenaient d'un "
                               "autre format (notes, attributs, icônes...) : la copie de "
                               "secours de ces éléments est abîmée ou ne correspond pas à la "
                               "carte."),
                QStringLiteral("Récupération d'une carte..."), MsgIcon::Warning);
        }
        // The copy is this instance's now: kept up to date, and removed once the map is saved.
        // Extras left out are rewritten (here, none) at the next tick.
        gardien.adopt(std::move(copie), extrasPerdus ? QByteArray() : octets, extras);
        ++recuperees;
        if (!all)
            break;
    }
    return recuperees;
}
