// Recovery copies written on a pool thread from a snapshot of the map, and the start-up question.
#include "ui/Autosave.h"

#include "files/modES.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

Autosave::Autosave(frmMDI &mdi, QSettings &settings)
    : QObject(&mdi)
    , m_mdi(mdi)
    , m_dossier(Recovery::dossierParDefaut())
{
    m_fil.setMaxThreadCount(1);
    connect(&m_minuteur, &QTimer::timeout, this, &Autosave::ecrireMaintenant);
    bool ok = false;
    const int reglage
        = settings.value(QStringLiteral("Options/IntervalleSauvegardeAuto"), IntervalleParDefaut)
              .toInt(&ok);
    setIntervalle(ok ? reglage : IntervalleParDefaut);
}

Autosave::~Autosave()
{
    // The copy stays on disk unless it was removed: only its lock goes.
    m_fil.waitForDone();
}

void Autosave::setIntervalle(int secondes)
{
    m_intervalle = std::max(secondes, 0);
    m_minuteur.stop();
    // A timer that runs all the time: the first copy comes at most one interval after the
    // first unsaved change, and the next ones one interval apart while changes go on.
    if (m_intervalle > 0)
        m_minuteur.start(std::min(m_intervalle, 24 * 3600) * 1000);
}

void Autosave::ecrireMaintenant()
{
    Document &doc = m_mdi.document();
    if (!doc.Modifie) {
        // Saved or opened by a path that did not say so: the file on disk is the map.
        if (!cheminCopie().isEmpty())
            supprimerCopie();
        return;
    }
    if (m_enCours.exchange(true))
        return;
    // The node array is shared, not copied: the interface thread only pays for a copy when it
    // next changes the map. Serialising and writing happen on the pool thread.
    const NoeudList noeuds = doc.Noeuds;
    const QSizeF taille = m_mdi.tailleZoneDessin();
    Recovery::Infos infos { doc.NomFichier, QDateTime::currentDateTime(), float(taille.width()),
        float(taille.height()) };
    quint64 generation;
    {
        QMutexLocker garde(&m_verrou);
        generation = m_generation;
    }
    const QString dossier = m_dossier;
    m_fil.start([this, noeuds, infos, generation, dossier] {
        const modES::Ecriture ecriture = modES::Enregistrer(noeuds, infos.W, infos.H);
        std::shared_ptr<Recovery::Copie> copie;
        {
            QMutexLocker garde(&m_verrou);
            if (!ecriture.erreur && generation == m_generation && ecriture.octets != m_derniers) {
                if (!m_copie)
                    m_copie = Recovery::Copie::creer(dossier);
                copie = m_copie;
            }
        }
        // Written outside the mutex: saving the map meanwhile removes the copy at once, and
        // the files this write puts back are removed below.
        const bool ecrite = copie && copie->ecrire(ecriture.octets, infos).isEmpty();
        {
            QMutexLocker garde(&m_verrou);
            if (generation != m_generation) {
                if (copie && copie != m_copie)
                    copie->supprimer();
            } else if (ecrite) {
                m_derniers = ecriture.octets;
            }
            // A copy that cannot be written is tried again at the next tick; editing goes on.
        }
        m_enCours = false;
    });
}

void Autosave::attendre()
{
    m_fil.waitForDone();
}

void Autosave::supprimerCopie()
{
    std::shared_ptr<Recovery::Copie> copie;
    {
        QMutexLocker garde(&m_verrou);
        ++m_generation;
        copie = std::move(m_copie);
        m_derniers.clear();
    }
    if (copie)
        copie->supprimer();
}

QString Autosave::cheminCopie() const
{
    QMutexLocker garde(&m_verrou);
    return m_copie ? m_copie->chemin() : QString();
}

bool Autosave::proposerRecuperation()
{
    auto copies = Recovery::Copie::orphelines(m_dossier);
    for (auto &copie : copies) {
        QByteArray octets;
        Recovery::Infos infos;
        if (!copie->lire(octets, infos))
            continue;
        const QString nom = infos.fichier.isEmpty() ? QStringLiteral("une carte jamais enregistrée")
                                                    : QStringLiteral("« %1 »").arg(infos.fichier);
        const QString texte
            = QStringLiteral("Ramifex s'est arrêté sans que les modifications de %1 soient "
                             "enregistrées. Une copie de secours du %2 a été gardée.\r\n\r\n"
                             "Voulez-vous récupérer cette carte ?\r\n"
                             "Oui : l'ouvrir, à enregistrer ensuite ; Non : supprimer la copie ; "
                             "Annuler : la garder pour plus tard.")
                  .arg(nom, infos.heure.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm:ss")));
        const MsgAnswer reponse
            = m_mdi.toolkit().messageBox(texte, QStringLiteral("Récupération d'une carte..."),
                MsgIcon::Warning, MsgButtons::YesNoCancel);
        if (reponse == MsgAnswer::No) {
            copie->supprimer();
            continue;
        }
        if (reponse != MsgAnswer::Yes)
            continue;
        const QSizeF zone = m_mdi.tailleZoneDessin();
        // Read against the drawing area it was written for, so that forced nodes come back
        // where they were.
        modES::Lecture lecture = modES::Ouvrir(octets, infos.W > 0 ? infos.W : float(zone.width()),
            infos.H > 0 ? infos.H : float(zone.height()));
        if (!lecture.ok()) {
            m_mdi.toolkit().show(*lecture.erreur);
            continue;
        }
        m_mdi.carteOuverte();
        Document &doc = m_mdi.document();
        doc.Noeuds = std::move(lecture.noeuds);
        doc.NomFichier = infos.fichier;
        doc.NoeudCourant = 0;
        doc.Modifie = true;
        m_mdi.MajTitre();
        m_mdi.Redessiner();
        // The copy is this instance's now: kept up to date, and removed once the map is saved.
        supprimerCopie();
        {
            QMutexLocker garde(&m_verrou);
            m_copie = std::move(copie);
            m_derniers = octets;
        }
        return true;
    }
    return false;
}
