// The file menu's commands, the save-before prompt and the file-name questions.
#include "ui/frmMDI.h"

#include "files/modESTexte.h"
#include "model/DerniersFichiers.h"
#include "ui/Autosave.h"
#include "ui/frmMap.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>

namespace {
const QString FiltreCartes
    = QStringLiteral("Fichiers Ramifex (*.rfx)|*.rfx|Tous les fichiers (*.*)|*.*");
const QString FiltreTexte
    = QStringLiteral("Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
}

bool frmMDI::demanderEnregistrement()
{
    if (!m_doc.Modifie)
        return true;
    switch (m_toolkit.messageBox(QStringLiteral("Voulez-vous enregistrer le fichier actuel ? "),
        QStringLiteral("Nouveau fichier"), MsgIcon::None, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        return EnregistrerSous();
    case MsgAnswer::No:
        // The changes are given up on purpose: their recovery copy goes with them.
        m_autosave->supprimerCopie();
        return true;
    default:
        return false;
    }
}

bool frmMDI::EnregistrerSous()
{
    const QString nom = EnregistrerSous_DemanderNomFichier();
    if (nom.isEmpty())
        return false;
    return Enregistrer(nom);
}

QString frmMDI::nomEnregistrement(
    const QString &titre, const QString &filtre, const QString &extension)
{
    for (;;) {
        QString nom = m_toolkit.saveFileName(titre, filtre).value_or(QString());
        if (nom.isEmpty())
            return nom;
        // A name typed without an extension gets the one of the kind of file written, so that
        // the file can be found and opened again by its type.
        if (QFileInfo(nom).suffix().isEmpty() && !nom.endsWith(QLatin1Char('/')))
            nom += QLatin1Char('.') + extension;
        if (!QFileInfo::exists(nom))
            return nom;
        // The dialog keeps the last name chosen, so a careless Enter would otherwise replace
        // the map it came from. No goes back to the dialog.
        if (m_toolkit.messageBox(
                QStringLiteral("Le fichier « %1 » existe déjà.\r\nVoulez-vous le remplacer ?")
                    .arg(QFileInfo(nom).fileName()),
                titre, MsgIcon::Warning, MsgButtons::YesNo)
            == MsgAnswer::Yes)
            return nom;
    }
}

QString frmMDI::EnregistrerSous_DemanderNomFichier()
{
    return nomEnregistrement(
        QStringLiteral("Enregistrement du mindmap..."), FiltreCartes, QStringLiteral("rfx"));
}

QString frmMDI::Ouvrir_DemanderNomFichier()
{
    return m_toolkit.openFileName(QStringLiteral("Ouverture d'un mindmap..."), FiltreCartes)
        .value_or(QString());
}

QString frmMDI::Exporter_DemanderNomFichier()
{
    return nomEnregistrement(
        QStringLiteral("Exportation du mindmap..."), FiltreTexte, QStringLiteral("txt"));
}

QString frmMDI::Importer_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Importation du mindmap..."), FiltreTexte)
        .value_or(QString());
}

void frmMDI::mnuFichierNouveau_Click()
{
    if (!demanderEnregistrement())
        return;
    frmMap &carte = carteOuverte();
    NouveauMindmap(m_doc);
    carte.Redessiner();
    MajTitre();
}

void frmMDI::mnuFichierOuvrir_Click()
{
    if (!demanderEnregistrement())
        return;
    const QString nom = Ouvrir_DemanderNomFichier();
    if (nom.isEmpty())
        return;
    carteOuverte();
    Ouvrir(nom);
    Redessiner();
}

void frmMDI::mnuFichierEnregistrer_Click()
{
    if (!m_doc.NomFichier.isEmpty())
        Enregistrer(m_doc.NomFichier);
    else
        EnregistrerSous();
}

void frmMDI::mnuFichierEnregistrerSous_Click()
{
    EnregistrerSous();
}

void frmMDI::mnuFichierExporterTxt_Click()
{
    const QString nom = Exporter_DemanderNomFichier();
    if (nom.isEmpty()) {
        m_toolkit.messageBox(QStringLiteral("L'exportation a echoué !"),
            QStringLiteral("Erreur à l'exportation..."), MsgIcon::Warning);
        return;
    }
    if (const auto echec = modES::ExporterTexte(m_doc.Noeuds, nom)) {
        m_toolkit.show(*echec);
        return;
    }
    m_toolkit.messageBox(QStringLiteral("Le fichier a été exporté !"),
        QStringLiteral("Exportation réussie !"), MsgIcon::Information);
}

void frmMDI::mnuFichierImporterTxt_Click()
{
    const QString nom = Importer_DemanderNomFichier();
    if (nom.isEmpty()) {
        m_toolkit.messageBox(QStringLiteral("L'importation a echoué !"),
            QStringLiteral("Erreur à l'importation..."), MsgIcon::Warning);
        return;
    }
    // The file is read in full before anything changes, so a file that cannot be imported
    // leaves the map as it was.
    modES::ResultatImport lu = modES::ImporterTexte(nom);
    montrerSauts(lu.messages, lu.lignesMessages);
    if (!lu.ok()) {
        m_toolkit.show(*lu.erreur);
        return;
    }
    // The imported tree takes the place of the map under the same file name and flag.
    carteOuverte();
    m_doc.Noeuds = std::move(lu.noeuds);
    m_doc.NoeudCourant = 0;
    Redessiner();
}

void frmMDI::mnuFichierLast_Click(int index)
{
    // The path comes from the store, not from the entry's caption.
    const QString chemin = DerniersFichiers::lireEntree(m_settings, index);
    if (!DerniersFichiers::FichierExiste(chemin))
        return;
    if (!demanderEnregistrement())
        return;
    carteOuverte();
    Ouvrir(chemin);
}

void frmMDI::mnuFichierQuitter_Click()
{
    if (!demanderEnregistrement())
        return;
    m_quitterConfirme = true;
    // The map window, then any dialog still open, then the frame: closing the last main
    // window ends the program.
    if (frmMap *c = carte())
        if (QWidget *sub = c->parentWidget())
            sub->close();
    for (QDialog *d : findChildren<QDialog *>())
        if (d->isVisible())
            d->close();
    close();
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    if (!m_quitterConfirme && !demanderEnregistrement()) {
        event->ignore();
        return;
    }
    m_quitterConfirme = false;
    // A normal quit leaves no recovery copy behind.
    m_autosave->supprimerCopie();
    QMainWindow::closeEvent(event);
}
