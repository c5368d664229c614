// The file menu's commands, the save-before prompt and the file-name questions.
#include "ui/frmMDI.h"

#include "ui/frmMap.h"

namespace {
const QString FiltreCartes = QStringLiteral("Fichiers Ramifex (*.rfx)|*.rfx|Tous les fichiers (*.*)|*.*");
const QString FiltreTexte = QStringLiteral("Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
}

bool frmMDI::demanderEnregistrement()
{
    if (!m_doc.Modifie)
        return true;
    switch (m_toolkit.messageBox(QStringLiteral("Voulez-vous enregistrer le fichier actuel ? "),
                                 QStringLiteral("Nouveau fichier"), MsgIcon::None,
                                 MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: return EnregistrerSous();
    case MsgAnswer::No: return true;
    default: return false;
    }
}

bool frmMDI::EnregistrerSous()
{
    const QString nom = EnregistrerSous_DemanderNomFichier();
    if (nom.isEmpty())
        return false;
    Enregistrer(nom);
    return true;
}

QString frmMDI::EnregistrerSous_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Enregistrement du mindmap..."), FiltreCartes).value_or(QString());
}

QString frmMDI::Ouvrir_DemanderNomFichier()
{
    return m_toolkit.openFileName(QStringLiteral("Ouverture d'un mindmap..."), FiltreCartes).value_or(QString());
}

QString frmMDI::Exporter_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Exportation du mindmap..."), FiltreTexte).value_or(QString());
}

QString frmMDI::Importer_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Importation du mindmap..."), FiltreTexte).value_or(QString());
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

void frmMDI::mnuFichierOuvrir_Click() { }
void frmMDI::mnuFichierEnregistrer_Click() { }
void frmMDI::mnuFichierEnregistrerSous_Click() { }
void frmMDI::mnuFichierImporterTxt_Click() { }
void frmMDI::mnuFichierExporterTxt_Click() { }
void frmMDI::mnuFichierLast_Click(int) { }
void frmMDI::mnuFichierQuitter_Click() { }
