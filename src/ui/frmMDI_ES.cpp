// Saving and opening map files from the frame, and the recent-files menu.
#include "ui/frmMDI.h"

#include "files/TextFile.h"
#include "files/modES.h"
#include "model/DerniersFichiers.h"
#include "ui/Autosave.h"
#include "ui/frmMap.h"

#include <QAction>

QSizeF frmMDI::tailleZoneDessin()
{
    if (frmMap *c = carte()) {
        const QSizeF taille(c->surface().width(), c->surface().height());
        if (taille.width() > 0 && taille.height() > 0)
            m_derniereTailleCarte = taille;
    }
    return m_derniereTailleCarte;
}

bool frmMDI::Enregistrer(const QString &path)
{
    // Positions are written relative to the drawing area; a zero-sized or closed map window
    // gives the last size it had.
    const QSizeF taille = tailleZoneDessin();
    const modES::Ecriture ecriture
        = modES::Enregistrer(m_doc.Noeuds, float(taille.width()), float(taille.height()));
    if (ecriture.erreur) {
        m_toolkit.show(*ecriture.erreur);
        return false;
    }
    const QString erreur = TextFile::writeFileAtomically(path, ecriture.octets);
    if (!erreur.isEmpty()) {
        m_toolkit.messageBox(
            erreur, QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error);
        return false;
    }
    m_autosave->supprimerCopie();
    DerniersFichiers::AjouterDernierFichier(m_settings, path);
    MajDerniersFichiers();
    m_doc.NomFichier = path;
    m_doc.Modifie = false;
    MajTitre();
    return true;
}

bool frmMDI::Ouvrir(const QString &path)
{
    const TextFile::FileContent contenu = TextFile::readFileChecked(path);
    if (!contenu.ok()) {
        m_toolkit.messageBox(
            contenu.error, QStringLiteral("Erreur au chargement..."), MsgIcon::Error);
        return false;
    }
    const QSizeF taille = tailleZoneDessin();
    modES::Lecture lecture
        = modES::Ouvrir(contenu.bytes, float(taille.width()), float(taille.height()));
    // The level messages come in file order, before anything else is said or changed.
    montrerSauts(lecture.avertissements, lecture.lignesAvertissements);
    if (lecture.erreur) {
        m_toolkit.show(*lecture.erreur);
        return false;
    }
    // The whole file was read: only now does it take the place of the current map.
    m_doc.Noeuds = std::move(lecture.noeuds);
    DerniersFichiers::AjouterDernierFichier(m_settings, path);
    MajDerniersFichiers();
    m_doc.NomFichier = path;
    m_doc.Modifie = false;
    m_doc.NoeudCourant = 0;
    MajTitre();
    Redessiner();
    return true;
}

QString frmMDI::listeLignes(const QVector<qint64> &lignes)
{
    // Runs of consecutive lines as "a-b"; a very long list ends with "..." after 100 runs.
    QStringList morceaux;
    for (qsizetype i = 0; i < lignes.size();) {
        qsizetype j = i;
        while (j + 1 < lignes.size() && lignes[j + 1] == lignes[j] + 1)
            ++j;
        if (morceaux.size() == 100) {
            morceaux << QStringLiteral("...");
            break;
        }
        morceaux << (j == i ? QString::number(lignes[i])
                            : QStringLiteral("%1-%2").arg(lignes[i]).arg(lignes[j]));
        i = j + 1;
    }
    return morceaux.join(QStringLiteral(", "));
}

void frmMDI::montrerSauts(const QVector<Message> &messages, const QVector<qint64> &lignes)
{
    // A file with thousands of jumps would open as many boxes one after another: after the
    // first ones, the rest are told at once.
    const qsizetype montres = std::min<qsizetype>(messages.size(), MaxMessagesSauts);
    for (qsizetype i = 0; i < montres; ++i)
        m_toolkit.show(messages[i]);
    if (messages.size() <= montres)
        return;
    const qsizetype reste = messages.size() - montres;
    m_toolkit.messageBox(QStringLiteral("Erreur lors du chargement de l'arbre : %1 autres sauts "
                                        "de niveau, aux lignes %2.\r\nJe tente cependant de "
                                        "continuer...")
                             .arg(reste)
                             .arg(listeLignes(lignes.mid(montres))),
        messages[montres].title, messages[montres].icon);
}

void frmMDI::MajDerniersFichiers()
{
    const QStringList legendes = DerniersFichiers::MajDerniersFichiers(m_settings);
    for (int i = 1; i <= DerniersFichiers::NbEntrees; ++i)
        mnuFichierLast[size_t(i)]->setText(legendes[i - 1]);
}
