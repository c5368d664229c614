// The editor: the one map being edited and every command that changes it, with no widget.
// The windows turn menus, toolbar, mouse and keys into its calls; it announces each change
// once, when the outermost command or input event ends.
#pragma once

#include "display/MapLayout.h"
#include "editor/EditHistory.h"
#include "export/MapPicture.h"
#include "files/LevelJumps.h"
#include "files/OpenFileGuard.h"
#include "model/BranchOps.h"
#include "model/Document.h"
#include "model/EditSteps.h"
#include "model/Message.h"
#include "model/NodeFields.h"

#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QUndoStack;
class Toolkit;
enum class FileKind;
namespace ExchangeFormats {
enum class Format;
}
namespace TreeNavigation {
enum class Move;
}

class Editor : public QObject {
    Q_OBJECT

public:
    // `settings` is the per-user store of the recent-files list.
    Editor(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent = nullptr);
    ~Editor() override;

    Document &document() { return m_doc; }
    const Document &document() const { return m_doc; }
    Toolkit &toolkit() { return m_toolkit; }
    QSettings &settings() { return m_settings; }

    // --- What only the windows can do, handed in by the frame ---
    // Makes the map window again (it runs its load steps) when the user has closed it.
    void setMapWindowMaker(std::function<void()> make) { m_makeMapWindow = std::move(make); }
    // What the properties dialog gave back: the fields confirmed with "&Ok", or nothing; and
    // whether "&Annuler" closed it (the close box gives up without it).
    struct PropertiesAnswer {
        std::optional<NodeFields> fields;
        bool cancelled = false;
    };
    // Shows the properties dialog on a node's fields, its note too when `withNote`. The dialog
    // writes nothing: the editor writes what it gives back.
    void setPropertiesDialog(
        std::function<PropertiesAnswer(const NodeFields &fields, bool withNote)> show)
    {
        m_propertiesDialog = std::move(show);
    }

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

    // --- The drawing area ---
    // The map window reports each non-empty size its image takes.
    void setDrawingAreaSize(const QSizeF &size);
    // The drawing area's size for the positions in map files: the last non-zero size it had
    // (the map image starts at 640 × 480).
    QSizeF drawingAreaSize() const { return m_drawingAreaSize; }
    // Whether the forced-position marks are drawn ("&Afficher les noeuds à position forcée").
    bool showForcedMarks() const { return m_showForcedMarks; }
    void setShowForcedMarks(bool show) { m_showForcedMarks = show; }
    // How the map windows lay the map out: a way of showing it, no edit of it. The choice is
    // the user setting Options/Disposition, read when the editor is made (classic when there
    // is none yet) and written at each change; it makes no step and leaves the map's unsaved
    // flag and file as they are. A change redraws.
    LayoutKind layoutKind() const { return m_layoutKind; }
    void setLayoutKind(LayoutKind kind);
    // Keeps in the nodes' records the positions of a layout of the map as the map windows show
    // it (folds honoured, the layout chosen): the layout a window draws and hit-tests. No step
    // and no unsaved mark: the rules place the nodes at every drawing.
    void storePositions(const MapLayout &layout);

    // --- Change announcements ---
    // Holds the announcements back until the outermost scope ends, so that one command or one
    // input event rebuilds the title and redraws the map once at most.
    class ChangeScope {
    public:
        explicit ChangeScope(Editor &editor);
        ~ChangeScope();
        ChangeScope(const ChangeScope &) = delete;
        ChangeScope &operator=(const ChangeScope &) = delete;

    private:
        Editor &m_editor;
    };
    void requestRedraw();
    void requestTitle();
    // Asks the map window to bring node `index` into view once the map has been drawn again.
    void requestReveal(qint32 index);
    // The same, putting the node in the middle of the window unless it is well inside it.
    void requestCentre(qint32 index);
    // Sets the unsaved flag; the title is rebuilt when the flag was clear.
    void markModified();
    // The caption as last announced.
    QString title() const { return m_title; }

    // --- The edit history ---
    // Every change to the map is one step; New and Open start a fresh history, saving marks
    // the saved step. The steps' memory is bounded: the oldest go first.
    QUndoStack &history() { return m_steps.stack(); }
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // What undo and redo would take back ("la suppression"), empty when nothing.
    QString undoText() const;
    QString redoText() const;
    // The memory the steps hold, and its bound (64 MiB unless changed).
    qsizetype historyBytes() const { return m_steps.bytes(); }
    qsizetype historyBudget() const { return m_steps.budget(); }
    void setHistoryBudget(qsizetype bytes) { m_steps.setBudget(bytes); }
    static constexpr qsizetype DefaultHistoryBudget = EditHistory::DefaultBudget;

    // --- File commands, one entry point each ---
    void newMap();
    // The map reset to "SANS TITRE" alone, with a fresh history.
    void startNewMap();
    void openAsked();
    void save();
    bool saveAs();
    void importText();
    void exportText();
    void openRecent(int index);
    // Other editors' formats and the map's pictures (Editor_Formats.cpp). An import asks to
    // save unsaved changes first, then reads the file in the place of the map, which becomes a
    // new map, not yet saved; nothing changes when the file is refused.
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

    // The locks that tell other instances which maps are open here go in `folder` (beside the
    // recovery copies); none while it is empty.
    void setLockFolder(const QString &folder) { m_fileGuard.setLockFolder(folder); }
    // The map's file as this editor last read or wrote it.
    const OpenFileGuard &fileGuard() const { return m_fileGuard; }
    // The window came to the front: when its map's file was changed by another program, a map
    // without unsaved changes may be read again; otherwise the save asks before replacing it.
    void checkFileOnDisk();

    // A map recovered from a copy: under its own file name, unsaved, with a fresh history.
    void recoverMap(NoeudList nodes, const QString &fileName);

    // The program's file procedures.
    bool Enregistrer(const QString &path);
    bool Ouvrir(const QString &path);
    // The name of a file to write, from the save dialog: `extension` added when the name has
    // none, and a question before an existing file is replaced (No shows the dialog again).
    // Empty when the user cancelled. Every save and export asks its name this way.
    // Shows the level-jump messages of one read: the first MaxLevelJumpMessages one by one, then
    // one message with the count and the lines of the others.
    static constexpr int MaxLevelJumpMessages = LevelJumps::Shown;
    void showLevelJumps(const QVector<Message> &messages, const QVector<qint64> &lignes);
    // "3, 7-9, 12": the lines, runs of consecutive ones joined (LevelJumps::lineList).
    static QString lineList(const QVector<qint64> &lignes);
    QString askNameToWrite(const QString &titre, const QString &filtre, const QString &extension);
    QString EnregistrerSous_DemanderNomFichier();
    QString Ouvrir_DemanderNomFichier();
    QString Exporter_DemanderNomFichier();
    QString Importer_DemanderNomFichier();

    // --- Node commands, one entry point each ---
    void insertChild();
    // From the menu, the toolbar or the Delete key: counted as an edit even when refused.
    void deleteSelected();
    // From the pop-up menu: counted as an edit only when a branch went.
    void deleteSelectedFromPopup();
    void toggleForcedSelected();
    void unforceAll();
    // The properties dialog on a node; its edits are announced when closed with "&Ok".
    void editProperties(qint32 index);
    // A double-click: the dialog on the selection, then a redraw, counted as an edit.
    void editSelected();
    void select(qint32 index) { m_doc.NoeudCourant = index; }
    // A Shift-drag writes the node's record at each move; the release redraws and retitles.
    void dragTo(qint32 index, qint32 x, qint32 y);
    void endDrag();

    // --- Edit commands (Editor_Edition.cpp), one entry point each, one step each ---
    // The selected node, to be renamed in place; -1 after saying that none is selected.
    qint32 nodeToRename();
    // Sets the caption of node `index`, typed in place.
    void renameNode(qint32 index, const QString &caption);
    // Adds an empty node to be named in place: a sibling right after the selection (a child
    // for the root) or a last child of it, selected and drawn. Its step is made when the
    // caption is given (finishAddInPlace), or it goes again (cancelAddInPlace). With nothing
    // selected it acts on the root. Returns the new node, or -1 after showing why not.
    qint32 addNodeInPlace(bool sibling);
    // The node added in place gets `caption`; insertion and caption are one step.
    void finishAddInPlace(const QString &caption);
    void cancelAddInPlace();
    // The node added in place and not yet named, or -1.
    qint32 nodeAddedInPlace() const { return m_inPlace ? m_inPlace->change.first : -1; }
    // The clipboard: the selected branch as an outline and in our own type.
    void copySelected();
    // Copies the selected branch, then takes it out (not the root).
    void cutSelected();
    // The branch on the clipboard (ours, or an outline typed elsewhere) becomes the last child
    // of the selected node.
    void pasteUnderSelected();
    // The selected node before its previous sibling, or after its next one.
    void moveSelectedUp();
    void moveSelectedDown();
    // The branch of `node` becomes the last child of `target` (a Ctrl-drag), or a message says
    // why not.
    void reparentNode(qint32 node, qint32 target);

    // --- Folding (Editor_Folding.cpp) ---
    // What the map window shows, not a change to the map: no step in the history, no unsaved
    // mark, and no file, export or printout sees it. Each redraws when something changed.
    void toggleFoldSelected();
    // Folds every node at `level` (the root is 1) and unfolds the others.
    void foldToLevel(qint32 level);
    void unfoldAll();
    // Selects node `index` and unfolds the path down to it, drawing nothing yet: for a caller
    // that shows it a little later (showNode).
    void selectUnfolded(qint32 index);
    // Selects node `index`, unfolds the path down to it and brings it into view, in the middle
    // of the window when `centre` (a search match) and it is not well inside it already.
    void showNode(qint32 index, bool centre = false);
    // Moves the selection along the tree (parent, first shown child, previous or next sibling)
    // and brings the node into view; nothing when there is no such node.
    void goTo(TreeNavigation::Move move);

signals:
    // Once per change, after the redraw and title announcements it carries.
    void changed();
    void redrawRequested();
    void titleChanged(const QString &title);
    // After the redraw: the map window scrolls just enough to show the node.
    void revealRequested(qint32 index);
    // After the redraw: the map window centres the node when it is not well inside it.
    void centreRequested(qint32 index);
    // A new, opened or imported map took the place of the one shown: the view starts afresh.
    void viewReset();
    // The recent-files store was written.
    void recentFilesChanged();
    // The map was written to its file, or its unsaved changes given up on purpose.
    void saved();
    void changesDropped();
    // What undo or redo can do has changed.
    void historyChanged();
    // Undo or redo ended the Shift-drag in progress: the map window lets the node go.
    void dragCancelled();
    // The layout the map windows use changed.
    void layoutKindChanged(LayoutKind kind);
    // A command went well and says so in passing, in the status bar, with no box to close.
    void noticeGiven(const QString &text);

private:
    void flush();
    void ensureMapWindow();
    bool openElsewhere(const QString &path) { return m_openElsewhere && m_openElsewhere(path); }
    // Records a change already made as the newest step; none for a null step.
    void push(std::unique_ptr<EditStep> step);
    // A drag in progress becomes its step, before anything else changes the map.
    bool commitDrag();
    // A node added in place still waiting for its caption becomes its step as it stands.
    void commitAddInPlace();
    // Marks the map modified and drawn again after an edit that made a step.
    void afterEdit();
    // The properties dialog on node `index`, and what it gave back written: nothing when it was
    // not closed with "&Ok", else whether the node changed. "&Annuler" takes a node that was
    // never named nor placed away again: a child `justInserted` simply goes, any other node
    // goes as a deletion, with its step.
    std::optional<bool> editFields(qint32 index, bool justInserted);
    void clearHistory();
    void afterHistoryMove();
    // A selection that a fold hides moves to the folded node standing for it.
    void keepSelectionShown();
    // An export in another program's format or a picture was written.
    void tellExported();

    Document &m_doc;
    Toolkit &m_toolkit;
    QSettings &m_settings;
    std::function<void()> m_makeMapWindow;
    std::function<PropertiesAnswer(const NodeFields &, bool)> m_propertiesDialog;
    std::function<std::optional<PictureChoice>(QSize)> m_pictureDialog;
    std::function<bool(const QString &)> m_openElsewhere;
    QSizeF m_drawingAreaSize { 640, 480 };
    bool m_showForcedMarks = true;
    LayoutKind m_layoutKind = LayoutKind::Classic;
    int m_scopeDepth = 0;
    bool m_redrawPending = false;
    bool m_titlePending = false;
    qint32 m_revealPending = -1;
    bool m_centrePending = false;
    QString m_title;
    // The Shift-drag in progress: its node as it was before the first move.
    bool m_dragging = false;
    qint32 m_dragIndex = -1;
    qint32 m_dragSelection = -1;
    Noeud m_dragBefore;
    // The node added in place and waiting for its caption: where it went.
    struct InPlaceAdd {
        BranchOps::Insertion change;
        qint32 parent = -1;
        int position = -1;
    };
    std::optional<InPlaceAdd> m_inPlace;
    // Whether saving the map as a map file has said what of its extras the file cannot hold.
    bool m_extrasLossSaid = false;
    OpenFileGuard m_fileGuard;
    // The version of the file last asked about at an activation, so that it is asked once.
    TextFile::FileStamp m_stampAsked;
    bool m_checkingFile = false;
    // The steps of this map; whatever a step holds goes with it.
    EditHistory m_steps;
};
