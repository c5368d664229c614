// The editor's file commands: new, open, save, import, export, recent files, the save-before
// prompt and the file-name questions.
#include "ui/Editor.h"

#include "files/TextFile.h"
#include "files/modES.h"
#include "files/modESTexte.h"
#include "model/DerniersFichiers.h"
#include "ui/Toolkit.h"

#include <QUndoStack>

#include <utility>

namespace {
// Caption and pattern alternate between bars, so these two strings are handed to the Toolkit's
// file questions rather than straight to a Qt dialog, which separates filters with ";;".
const QString FiltreCartes
    = QStringLiteral("Fichiers Ramifex (*.rfx)|*.rfx|Tous les fichiers (*.*)|*.*");
const QString FiltreTexte
    = QStringLiteral("Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
}

// Tells a caller whether it may replace the current map. True means nothing was unsaved, the user
// gave the changes up, or the save succeeded; on false the caller must stop and leave the map
// alone.
bool Editor::askToSave()
{
    if (!m_doc.Modifie)
        return true;
    switch (m_toolkit.messageBox(QStringLiteral("Voulez-vous enregistrer le fichier actuel ? "),
        QStringLiteral("Nouveau fichier"), MsgIcon::None, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        // A cancelled name question or a failed write comes back as false, so answering yes never
        // lets unsaved work be replaced. The name is asked even when the map already has one.
        return saveAs();
    case MsgAnswer::No:
        return true;
    // Cancel, like any answer other than yes or no, stops the caller's command.
    default:
        return false;
    }
}

bool Editor::saveAs()
{
    ChangeScope scope(*this);
    const QString nom = EnregistrerSous_DemanderNomFichier();
    if (nom.isEmpty())
        return false;
    return Enregistrer(nom);
}

// A cancelled question becomes an empty string, which is what the callers test for.
QString Editor::EnregistrerSous_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Enregistrement du mindmap..."), FiltreCartes)
        .value_or(QString());
}

QString Editor::Ouvrir_DemanderNomFichier()
{
    return m_toolkit.openFileName(QStringLiteral("Ouverture d'un mindmap..."), FiltreCartes)
        .value_or(QString());
}

QString Editor::Exporter_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Exportation du mindmap..."), FiltreTexte)
        .value_or(QString());
}

QString Editor::Importer_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Importation du mindmap..."), FiltreTexte)
        .value_or(QString());
}

void Editor::newMap()
{
    ChangeScope scope(*this);
    if (!askToSave())
        return;
    ensureMapWindow();
    startNewMap();
}

// Asks nothing about unsaved changes: newMap does that before calling it. The history is cleared
// after the map is reset, because undo steps of the old map do not apply to the new one.
void Editor::startNewMap()
{
    ChangeScope scope(*this);
    NouveauMindmap(m_doc);
    clearHistory();
    requestRedraw();
    requestTitle();
}

void Editor::openAsked()
{
    ChangeScope scope(*this);
    if (!askToSave())
        return;
    const QString nom = Ouvrir_DemanderNomFichier();
    if (nom.isEmpty())
        return;
    // Comes after both questions, so that cancelling either one does not bring up a map window.
    ensureMapWindow();
    Ouvrir(nom);
    requestRedraw();
}

void Editor::save()
{
    ChangeScope scope(*this);
    if (!m_doc.NomFichier.isEmpty())
        Enregistrer(m_doc.NomFichier);
    else
        saveAs();
}

// Writes a copy only: the map keeps its file name, its unsaved flag and its history. Giving no
// name is reported with the same message box as a failure.
void Editor::exportText()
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

void Editor::importText()
{
    ChangeScope scope(*this);
    const QString nom = Importer_DemanderNomFichier();
    if (nom.isEmpty()) {
        m_toolkit.messageBox(QStringLiteral("L'importation a echoué !"),
            QStringLiteral("Erreur à l'importation..."), MsgIcon::Warning);
        return;
    }
    // The file is read in full before anything changes, so a file that cannot be imported
    // leaves the map as it was.
    modES::ResultatImport lu = modES::ImporterTexte(nom);
    // Shown before the error test, so messages gathered while reading appear even when the import
    // then fails.
    for (const Message &m : lu.messages)
        m_toolkit.show(m);
    if (!lu.ok()) {
        m_toolkit.show(*lu.erreur);
        return;
    }
    // The imported tree takes the place of the map under the same file name and flag.
    ensureMapWindow();
    // Done while the old nodes are still in the document, since the next line moves them out.
    commitDrag();
    NoeudList avant = std::move(m_doc.Noeuds);
    // Kept before the reset to 0, so that the history entry receives the selection that went with
    // the old nodes.
    const qint32 selection = m_doc.NoeudCourant;
    m_doc.Noeuds = std::move(lu.noeuds);
    m_doc.NoeudCourant = 0;
    // Built last: it takes the old nodes and selection as arguments and the document already
    // holding the imported tree.
    push(mapReplaced(std::move(avant), selection, m_doc));
    requestRedraw();
}

void Editor::openRecent(int index)
{
    ChangeScope scope(*this);
    // The path comes from the store, not from the entry's caption.
    const QString chemin = DerniersFichiers::lireEntree(m_settings, index);
    // Tested before the save question: an entry whose file is gone ends the command without a
    // prompt or a message.
    if (!DerniersFichiers::FichierExiste(chemin))
        return;
    if (!askToSave())
        return;
    ensureMapWindow();
    Ouvrir(chemin);
}

// Shared by save and saveAs. A pending redraw is sent at once and its flag cleared, so it is not
// sent again when the scope ends. A failure returns false before the file name, the unsaved flag
// or the recent files change.
bool Editor::Enregistrer(const QString &path)
{
    ChangeScope scope(*this);
    // The file holds the positions of the last layout: a drawing still held back is done first.
    if (std::exchange(m_redrawPending, false))
        emit redrawRequested();
    // The map is encoded in memory first, so an encoding error never reaches the file at path. The
    // drawing area's size is passed because positions are stored relative to it.
    const modES::Ecriture ecriture = modES::Enregistrer(
        m_doc.Noeuds, float(m_drawingAreaSize.width()), float(m_drawingAreaSize.height()));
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
    DerniersFichiers::AjouterDernierFichier(m_settings, path);
    emit recentFilesChanged();
    m_doc.NomFichier = path;
    m_doc.Modifie = false;
    // Must precede setClean, which marks the history's current position as the saved one: a step
    // recorded after it would make a map just saved count as changed.
    commitDrag();
    m_history->setClean();
    requestTitle();
    return true;
}

// Does not ask about unsaved changes; openAsked and openRecent do so first. The file is decoded
// into a separate result, so both early returns leave the current map, name and history untouched.
bool Editor::Ouvrir(const QString &path)
{
    ChangeScope scope(*this);
    const TextFile::FileContent contenu = TextFile::readFileChecked(path);
    if (!contenu.ok()) {
        m_toolkit.messageBox(
            contenu.error, QStringLiteral("Erreur au chargement..."), MsgIcon::Error);
        return false;
    }
    modES::Lecture lecture = modES::Ouvrir(
        contenu.bytes, float(m_drawingAreaSize.width()), float(m_drawingAreaSize.height()));
    // The level messages come in file order, before anything else is said or changed.
    for (const Message &m : std::as_const(lecture.avertissements))
        m_toolkit.show(m);
    if (lecture.erreur) {
        m_toolkit.show(*lecture.erreur);
        return false;
    }
    // The whole file was read: only now does it take the place of the current map.
    m_doc.Noeuds = std::move(lecture.noeuds);
    // Reached only after a successful read, so a file that fails to open is not added to the
    // recent list here.
    DerniersFichiers::AjouterDernierFichier(m_settings, path);
    emit recentFilesChanged();
    m_doc.NomFichier = path;
    m_doc.Modifie = false;
    // The old selection was an index into the replaced list and could lie past the end of the new
    // one.
    m_doc.NoeudCourant = 0;
    clearHistory();
    requestTitle();
    requestRedraw();
    return true;
}
