// The file commands: new, open, save, import, export, recent files, the save-before prompt,
// the file-name questions, and the map's file watched while it is open.
#pragma once

#include "export/MapPicture.h"
#include "files/LevelJumps.h"
#include "files/TextFile.h"
#include "model/Message.h"
#include "model/Noeud.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class Document;
class EditSession;
class OpenFileGuard;
class QSettings;
class Toolkit;
enum class FileKind;
namespace ExchangeFormats {
enum class Format;
}

class FileCommands {
public:
    explicit FileCommands(EditSession &session);

    // Another tab that holds the file `path` is brought forward instead of the file being
    // opened twice; true when one did.
    void setOpenElsewhere(std::function<bool(const QString &)> goTo)
    {
        m_openElsewhere = std::move(goTo);
    }
    // The picture dialog ("Exporter l'image") for a PNG whose size at 100 % is `canvas`: the
    // scale and background chosen, or nothing when cancelled.
    void setPictureDialog(std::function<std::optional<PictureChoice>(QSize canvas)> show)
    {
        m_pictureDialog = std::move(show);
    }

    void newMap();
    // The map reset to "SANS TITRE" alone, with a fresh history.
    void startNewMap();
    void openAsked();
    void saveMap();
    bool saveAs();
    void importText();
    void exportText();
    void openRecent(int index);
    // Other editors' formats and the map's pictures (FileCommands_Formats.cpp). An import asks
    // to save unsaved changes first, then reads the file in the place of the map, which becomes
    // a new map, not yet saved; nothing changes when the file is refused.
    void importFormat(ExchangeFormats::Format format);
    void exportFormat(ExchangeFormats::Format format);
    // Reads a file of another editor's format (`format`), or a text outline (none), as a new
    // map, not yet saved, in the place of this one; false, with nothing changed, when the file
    // is refused. Asks nothing first.
    bool openAsNewMap(const QString &path, std::optional<ExchangeFormats::Format> format);
    // The picture (Png, Svg) or the printed page (Pdf) of the map, as --convert writes them.
    void exportPicture(FileKind kind);
    // The author of a printed title block, asked with the last name typed as its default
    // ("Anonyme" until one is); a name typed is remembered in the settings.
    QString askAuthor();
    // The save-before prompt: true when the command may go on. Quitting and closing the frame
    // ask it under their own title.
    bool askToSave(const QString &title = QStringLiteral("Nouveau fichier"));

    // The window came to the front: when its map's file was changed by another program, a map
    // without unsaved changes may be read again; otherwise the save asks before replacing it.
    void checkFileOnDisk();

    // A map recovered from a copy: under its own file name, unsaved, with a fresh history.
    void recoverMap(NoeudList nodes, const QString &fileName);

    // The program's file procedures.
    bool Enregistrer(const QString &path);
    bool Ouvrir(const QString &path);
    // Shows the level-jump messages of one read: the first MaxLevelJumpMessages one by one, then
    // one message with the count and the lines of the others.
    static constexpr int MaxLevelJumpMessages = LevelJumps::Shown;
    void showLevelJumps(const QVector<Message> &messages, const QVector<qint64> &lines);
    // "3, 7-9, 12": the lines, runs of consecutive ones joined (LevelJumps::lineList).
    static QString lineList(const QVector<qint64> &lines);
    // The name of a file to write, from the save dialog: `extension` added when the name has
    // none, and a question before an existing file is replaced (No shows the dialog again).
    // Empty when the user cancelled. Every save and export asks its name this way.
    QString askNameToWrite(
        const QString &dialogTitle, const QString &filter, const QString &extension);
    QString EnregistrerSous_DemanderNomFichier();
    QString Ouvrir_DemanderNomFichier();
    QString Exporter_DemanderNomFichier();
    QString Importer_DemanderNomFichier();

private:
    bool openElsewhere(const QString &path) { return m_openElsewhere && m_openElsewhere(path); }
    // Another map in the window: a fresh history, and what it loses in a map file not said yet.
    void clearHistory();
    // An export in another program's format or a picture was written.
    void tellExported();

    EditSession &m_session;
    Document &m_doc;
    Toolkit &m_toolkit;
    QSettings &m_settings;
    OpenFileGuard &m_fileGuard;
    std::function<std::optional<PictureChoice>(QSize)> m_pictureDialog;
    std::function<bool(const QString &)> m_openElsewhere;
    // Whether saving the map as a map file has said what of its extras the file cannot hold.
    bool m_extrasLossSaid = false;
    // The version of the file last asked about at an activation, so that it is asked once.
    TextFile::FileStamp m_stampAsked;
    bool m_checkingFile = false;
};
