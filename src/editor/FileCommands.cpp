// The editor's file commands: new, open, save, import, export, recent files, the save-before
// prompt and the file-name questions.
#include "editor/FileCommands.h"

#include "editor/EditSession.h"
#include "editor/Toolkit.h"
#include "files/ExchangeFormats.h"
#include "files/FreeMindFile.h"
#include "files/ImportSummary.h"
#include "files/LevelJumps.h"
#include "files/TextFile.h"
#include "files/modES.h"
#include "files/modESTexte.h"
#include "model/RecentFiles.h"

#include <QFileInfo>
#include <QStringList>
#include <QUndoStack>

#include <algorithm>
#include <utility>

using ChangeScope = EditSession::ChangeScope;

namespace {
const QString MapFilter = QStringLiteral(
    "Toutes les cartes (*.rfx *.mm *.opml *.md *.txt)|*.rfx;*.mm;*.opml;*.md;*.txt|"
    "Fichiers Ramifex (*.rfx)|*.rfx|Cartes FreeMind / Freeplane (*.mm)|*.mm|"
    "Plans OPML (*.opml)|*.opml|Textes Markdown (*.md *.markdown)|*.md;*.markdown|"
    "Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
const QString TextFilter
    = QStringLiteral("Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
const QString RfxPair = QStringLiteral("Fichiers Ramifex (*.rfx)|*.rfx|");
const QString MmPair = QStringLiteral("Cartes FreeMind / Freeplane (*.mm)|*.mm|");
const QString AllFilesPair = QStringLiteral("Tous les fichiers (*.*)|*.*");

// A map of another editor's format is written back in it: a .mm opened or saved as such.
bool isFreeMindMap(const QString &path)
{
    return ExchangeFormats::formatOf(path) == ExchangeFormats::Format::FreeMind;
}
}

FileCommands::FileCommands(EditSession &session)
    : m_session(session)
    , m_doc(session.map())
    , m_toolkit(session.toolkit())
    , m_settings(session.settings())
    , m_fileGuard(session.fileGuard())
{
}

void FileCommands::clearHistory()
{
    // Another map in the window: what a map file cannot hold of it has not been said yet.
    m_extrasLossSaid = false;
    m_session.clearHistory();
}

bool FileCommands::askToSave(const QString &title)
{
    if (!m_doc.Modifie)
        return true;
    switch (m_toolkit.messageBox(QStringLiteral("Voulez-vous enregistrer le fichier actuel ? "),
        title, MsgIcon::None, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        return saveAs();
    case MsgAnswer::No:
        emit m_session.changesDropped();
        return true;
    default:
        return false;
    }
}

bool FileCommands::saveAs()
{
    ChangeScope scope(m_session);
    const QString fileName = EnregistrerSous_DemanderNomFichier();
    if (fileName.isEmpty())
        return false;
    return Enregistrer(fileName);
}

QString FileCommands::askNameToWrite(
    const QString &title, const QString &filter, const QString &extension)
{
    for (;;) {
        QString fileName = m_toolkit.saveFileName(title, filter).value_or(QString());
        if (fileName.isEmpty())
            return fileName;
        // A name typed without an extension gets the one of the kind of file written, so that
        // the file can be found and opened again by its type.
        if (QFileInfo(fileName).suffix().isEmpty() && !fileName.endsWith(QLatin1Char('/')))
            fileName += QLatin1Char('.') + extension;
        if (!QFileInfo::exists(fileName))
            return fileName;
        // The dialog keeps the last name chosen, so a careless Enter would otherwise replace
        // the map it came from. No goes back to the dialog.
        if (m_toolkit.messageBox(
                QStringLiteral("Le fichier « %1 » existe déjà.\r\nVoulez-vous le remplacer ?")
                    .arg(QFileInfo(fileName).fileName()),
                title, MsgIcon::Warning, MsgButtons::YesNo)
            == MsgAnswer::Yes)
            return fileName;
    }
}

QString FileCommands::EnregistrerSous_DemanderNomFichier()
{
    // A map may go out as a map file or as a .mm; a map that came from a .mm is offered as one
    // first, so that a name typed without an extension keeps its format.
    const bool mm = isFreeMindMap(m_doc.NomFichier);
    return askNameToWrite(QStringLiteral("Enregistrement du mindmap..."),
        mm ? MmPair + RfxPair + AllFilesPair : RfxPair + MmPair + AllFilesPair,
        mm ? QStringLiteral("mm") : QStringLiteral("rfx"));
}

QString FileCommands::Ouvrir_DemanderNomFichier()
{
    return m_toolkit.openFileName(QStringLiteral("Ouverture d'un mindmap..."), MapFilter)
        .value_or(QString());
}

QString FileCommands::Exporter_DemanderNomFichier()
{
    return askNameToWrite(
        QStringLiteral("Exportation du mindmap..."), TextFilter, QStringLiteral("txt"));
}

QString FileCommands::Importer_DemanderNomFichier()
{
    return m_toolkit.saveFileName(QStringLiteral("Importation du mindmap..."), TextFilter)
        .value_or(QString());
}

void FileCommands::newMap()
{
    ChangeScope scope(m_session);
    if (!askToSave())
        return;
    m_session.ensureMapWindow();
    startNewMap();
}

void FileCommands::startNewMap()
{
    ChangeScope scope(m_session);
    NouveauMindmap(m_doc);
    emit m_session.viewReset();
    clearHistory();
    m_session.requestRedraw();
    m_session.requestTitle();
}

void FileCommands::openAsked()
{
    ChangeScope scope(m_session);
    if (!askToSave())
        return;
    const QString fileName = Ouvrir_DemanderNomFichier();
    if (fileName.isEmpty() || openElsewhere(fileName))
        return;
    m_session.ensureMapWindow();
    Ouvrir(fileName);
    m_session.requestRedraw();
}

void FileCommands::saveMap()
{
    ChangeScope scope(m_session);
    if (!m_doc.NomFichier.isEmpty())
        Enregistrer(m_doc.NomFichier);
    else
        saveAs();
}

void FileCommands::exportText()
{
    const QString fileName = Exporter_DemanderNomFichier();
    if (fileName.isEmpty()) {
        m_toolkit.messageBox(QStringLiteral("L'exportation a echoué !"),
            QStringLiteral("Erreur à l'exportation..."), MsgIcon::Warning);
        return;
    }
    if (const auto error = modES::ExporterTexte(m_doc.Noeuds, fileName)) {
        m_toolkit.show(*error);
        return;
    }
    m_toolkit.messageBox(QStringLiteral("Le fichier a été exporté !"),
        QStringLiteral("Exportation réussie !"), MsgIcon::Information);
}

void FileCommands::importText()
{
    ChangeScope scope(m_session);
    const QString fileName = Importer_DemanderNomFichier();
    if (fileName.isEmpty()) {
        m_toolkit.messageBox(QStringLiteral("L'importation a echoué !"),
            QStringLiteral("Erreur à l'importation..."), MsgIcon::Warning);
        return;
    }
    // The file is read in full before anything changes, so a file that cannot be imported
    // leaves the map as it was.
    ReadResult reading = modES::ImporterTexte(fileName);
    showLevelJumps(reading.warnings, reading.warningLines);
    if (!reading.ok()) {
        m_toolkit.show(*reading.error);
        return;
    }
    // The imported tree takes the place of the map under the same file name and flag.
    m_session.ensureMapWindow();
    m_session.commitDrag();
    NoeudList before = std::move(m_doc.Noeuds);
    const qint32 selection = m_doc.NoeudCourant;
    m_doc.Noeuds = std::move(reading.nodes);
    emit m_session.viewReset();
    m_doc.NoeudCourant = 0;
    m_session.push(mapReplaced(std::move(before), selection, m_doc));
    m_session.requestRedraw();
}

void FileCommands::openRecent(int index)
{
    ChangeScope scope(m_session);
    // The path comes from the store, not from the entry's caption.
    const QString path = RecentFiles::readEntry(m_settings, index);
    if (!RecentFiles::FichierExiste(path) || openElsewhere(path))
        return;
    if (!askToSave())
        return;
    m_session.ensureMapWindow();
    Ouvrir(path);
}

bool FileCommands::Enregistrer(const QString &path)
{
    ChangeScope scope(m_session);
    // The file holds the positions of the last layout: a drawing still held back is done first.
    m_session.redrawNow();
    const float W = float(m_session.drawingAreaSize().width());
    const float H = float(m_session.drawingAreaSize().height());
    const bool mm = isFreeMindMap(path);
    const modES::WriteResult written = mm
        ? ExchangeFormats::write(ExchangeFormats::Format::FreeMind, m_doc.Noeuds, W, H)
        : modES::Enregistrer(m_doc.Noeuds, W, H);
    if (written.error) {
        m_toolkit.show(*written.error);
        return false;
    }
    // What another editor's file gave the nodes beyond Ramifex's fields stays in memory, but a
    // map file cannot hold it, nor a .mm what came from an OPML file: said once for the map,
    // not at every save.
    if (!m_extrasLossSaid)
        if (const auto lost = mm
                ? FreeMindFile::lostInMapFile(m_doc.Noeuds,
                    QStringLiteral("Une carte FreeMind / Freeplane"), NodeExtras::Origin::FreeMind)
                : FreeMindFile::lostInMapFile(m_doc.Noeuds)) {
            m_toolkit.show(*lost);
            m_extrasLossSaid = true;
        }
    // Another program (or another instance) wrote the file since it was read here: replacing it
    // loses that version, so the user says. No keeps the map unsaved and the file as it is.
    if (path == m_fileGuard.path() && m_fileGuard.changedOnDisk()
        && m_toolkit.messageBox(QStringLiteral("Le fichier « %1 » a été modifié par un autre "
                                               "programme depuis son ouverture. L'écraser ?")
                                    .arg(QFileInfo(path).fileName()),
               QStringLiteral("Enregistrement du mindmap..."), MsgIcon::Warning, MsgButtons::YesNo)
            != MsgAnswer::Yes)
        return false;
    const QString saveError = TextFile::saveFile(path, written.bytes);
    if (!saveError.isEmpty()) {
        m_toolkit.messageBox(
            saveError, QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error);
        return false;
    }
    m_fileGuard.attach(path, TextFile::stampOf(path));
    RecentFiles::AjouterDernierFichier(m_settings, path);
    emit m_session.recentFilesChanged();
    m_doc.NomFichier = path;
    m_doc.Modifie = false;
    m_session.commitDrag();
    m_session.history().setClean();
    m_session.requestTitle();
    emit m_session.saved();
    return true;
}

void FileCommands::checkFileOnDisk()
{
    if (m_checkingFile || !m_fileGuard.takeNotice() || m_fileGuard.path() != m_doc.NomFichier
        || !m_fileGuard.changedOnDisk())
        return;
    const TextFile::FileStamp now = TextFile::stampOf(m_doc.NomFichier);
    if (now == m_stampAsked)
        return;
    m_stampAsked = now;
    // Unsaved changes are never dropped for the file's new version: the save asks instead.
    if (m_doc.Modifie)
        return;
    m_checkingFile = true;
    const MsgAnswer answer = m_toolkit.messageBox(
        QStringLiteral("Le fichier « %1 » a été modifié par un autre programme. "
                       "Voulez-vous le recharger ?")
            .arg(QFileInfo(m_doc.NomFichier).fileName()),
        QStringLiteral("Ouverture d'un mindmap..."), MsgIcon::Warning, MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes)
        Ouvrir(m_doc.NomFichier);
    m_checkingFile = false;
}

void FileCommands::recoverMap(NoeudList nodes, const QString &fileName)
{
    ChangeScope scope(m_session);
    m_session.ensureMapWindow();
    m_session.commitDrag();
    m_doc.Noeuds = std::move(nodes);
    m_doc.NomFichier = fileName;
    // What the file was when the copy was made is not known: the lock only.
    m_fileGuard.attach(fileName, {});
    m_doc.NoeudCourant = 0;
    clearHistory();
    // Nothing of it is on disk yet: no undo leads back to a saved state.
    m_session.history().resetClean();
    m_doc.Modifie = true;
    emit m_session.viewReset();
    m_session.requestTitle();
    m_session.requestRedraw();
}

bool FileCommands::Ouvrir(const QString &path)
{
    ChangeScope scope(m_session);
    // OPML, Markdown and text outlines open as their import makes them: a new map, not yet
    // saved, so that "Enregistrer" never writes a map file over them.
    const std::optional<ExchangeFormats::Format> otherFormat = ExchangeFormats::formatOf(path);
    const bool outline
        = QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    if ((otherFormat && *otherFormat != ExchangeFormats::Format::FreeMind) || outline) {
        if (!openAsNewMap(path, outline ? std::nullopt : otherFormat))
            return false;
        RecentFiles::AjouterDernierFichier(m_settings, path);
        emit m_session.recentFilesChanged();
        return true;
    }
    // Two instances on one map would each overwrite what the other saved. Reading this map's
    // own file again was already decided.
    if (path != m_fileGuard.path() && m_fileGuard.openElsewhere(path)
        && m_toolkit.messageBox(QStringLiteral("Cette carte est déjà ouverte dans une autre "
                                               "fenêtre de Ramifex : l'ouvrir quand même ?"),
               QStringLiteral("Ouverture d'un mindmap..."), MsgIcon::Warning, MsgButtons::YesNo)
            != MsgAnswer::Yes)
        return false;
    const TextFile::FileContent content = TextFile::readFileChecked(path);
    if (!content.ok()) {
        m_toolkit.messageBox(
            content.error, QStringLiteral("Erreur au chargement..."), MsgIcon::Error);
        return false;
    }
    const float W = float(m_session.drawingAreaSize().width());
    const float H = float(m_session.drawingAreaSize().height());
    // A .mm becomes the current map under its own name, and "Enregistrer" writes it back as one.
    ReadResult reading = isFreeMindMap(path)
        ? ExchangeFormats::read(ExchangeFormats::Format::FreeMind, content.bytes, W, H,
            QFileInfo(path).completeBaseName())
        : modES::Ouvrir(content.bytes, W, H);
    // The level messages come in file order, before anything else is said or changed; what a
    // .mm's reading changed is said once, as its import says it.
    if (!isFreeMindMap(path))
        showLevelJumps(reading.warnings, reading.warningLines);
    else if (const auto summary = ImportSummary::summary(reading.warnings))
        m_toolkit.show(*summary);
    if (reading.error) {
        m_toolkit.show(*reading.error);
        return false;
    }
    // The whole file was read: only now does it take the place of the current map.
    m_doc.Noeuds = std::move(reading.nodes);
    emit m_session.viewReset();
    m_fileGuard.attach(path, content.stamp);
    m_stampAsked = {};
    RecentFiles::AjouterDernierFichier(m_settings, path);
    emit m_session.recentFilesChanged();
    m_doc.NomFichier = path;
    m_doc.Modifie = false;
    m_doc.NoeudCourant = 0;
    clearHistory();
    m_session.requestTitle();
    m_session.requestRedraw();
    return true;
}

QString FileCommands::lineList(const QVector<qint64> &lineNumbers)
{
    return LevelJumps::lineList(lineNumbers);
}

void FileCommands::showLevelJumps(
    const QVector<Message> &messages, const QVector<qint64> &lineNumbers)
{
    // A file with thousands of jumps would open as many boxes one after another: after the
    // first ones, the rest are told at once.
    const qsizetype shown = std::min<qsizetype>(messages.size(), MaxLevelJumpMessages);
    for (qsizetype i = 0; i < shown; ++i)
        m_toolkit.show(messages[i]);
    if (const auto summary = LevelJumps::summary(messages, lineNumbers))
        m_toolkit.show(*summary);
}
