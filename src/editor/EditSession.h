// One map being edited, as every command sees it: the document, the announcements of its
// changes, its history, and the change under way that is not a step yet. The file commands,
// the node commands and the view state work on it; the windows listen to its signals.
#pragma once

#include "display/MapLayout.h"
#include "editor/EditHistory.h"
#include "files/OpenFileGuard.h"
#include "model/BranchOps.h"
#include "model/Document.h"
#include "model/EditSteps.h"

#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QUndoStack;
class Toolkit;

class EditSession : public QObject {
    Q_OBJECT

public:
    // `settings` is the per-user store of the recent-files list and of the layout chosen.
    EditSession(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent = nullptr);
    ~EditSession() override;

    // The map as the windows read it; only the editor's own classes change it.
    const Document &document() const { return m_doc; }
    Toolkit &toolkit() { return m_toolkit; }
    QSettings &settings() { return m_settings; }

    // Makes the map window again (it runs its load steps) when the user has closed it.
    void setMapWindowMaker(std::function<void()> make) { m_makeMapWindow = std::move(make); }
    // A command that puts a map in the window brings the window back first.
    void ensureMapWindow();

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
        explicit ChangeScope(EditSession &session);
        ~ChangeScope();
        ChangeScope(const ChangeScope &) = delete;
        ChangeScope &operator=(const ChangeScope &) = delete;

    private:
        EditSession &m_session;
    };
    void requestRedraw();
    void requestTitle();
    // Asks the map window to bring node `index` into view once the map has been drawn again.
    void requestReveal(qint32 index);
    // The same, putting the node in the middle of the window unless it is well inside it.
    void requestCentre(qint32 index);
    // A redraw still held back by a scope is asked for now: a file holds the positions of the
    // last layout.
    void redrawNow();
    // Sets the unsaved flag; the title is rebuilt when the flag was clear.
    void markModified();
    // Marks the map modified and drawn again after an edit that made a step.
    void afterEdit();
    // The caption as last announced.
    QString title() const { return m_title; }
    // A selection that a fold hides moves to the folded node standing for it.
    void keepSelectionShown();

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
    // Records a change already made as the newest step; none for a null step.
    void push(std::unique_ptr<EditStep> step);
    // Another map in the window: no step of the old one stays.
    void clearHistory();

    // --- The change under way ---
    // A Shift-drag writes the node's record at each move and becomes one step when anything
    // else happens; a node added in place becomes its step when its caption is given. Every
    // command ends both first (commitDrag), so that the history keeps the order of the changes.
    // The drag of node `index` starts, unless it is already under way; the drag of another node
    // ends as its own step first.
    void beginDrag(qint32 index);
    // A drag in progress becomes its step, before anything else changes the map.
    bool commitDrag();
    // The node added in place and waiting for its caption: where it went.
    struct InPlaceAdd {
        BranchOps::Insertion change;
        qint32 parent = -1;
        int position = -1;
    };
    void beginAddInPlace(InPlaceAdd add);
    // The node added in place and not yet named, or -1.
    qint32 nodeAddedInPlace() const { return m_inPlace ? m_inPlace->change.first : -1; }
    // A node added in place still waiting for its caption becomes its step as it stands.
    void commitAddInPlace();
    // The node added in place, given up: it is the caller's to take away again.
    std::optional<InPlaceAdd> takeAddInPlace();

    // --- The map's file ---
    // The locks that tell other instances which maps are open here go in `folder` (beside the
    // recovery copies); none while it is empty.
    void setLockFolder(const QString &folder) { m_fileGuard.setLockFolder(folder); }
    // The map's file as this editor last read or wrote it.
    const OpenFileGuard &fileGuard() const { return m_fileGuard; }
    OpenFileGuard &fileGuard() { return m_fileGuard; }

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
    friend class FileCommands;
    friend class NodeCommands;
    friend class ViewState;
    Document &map() { return m_doc; }

    void flush();
    void afterHistoryMove();

    Document &m_doc;
    Toolkit &m_toolkit;
    QSettings &m_settings;
    std::function<void()> m_makeMapWindow;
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
    std::optional<InPlaceAdd> m_inPlace;
    OpenFileGuard m_fileGuard;
    // The steps of this map; whatever a step holds goes with it.
    EditHistory m_steps;
};
