// The commands that change the map's nodes and branches: insert, delete, the properties
// dialog, forced positions, drags, captions typed in place, the clipboard and moves. Each
// change is one step of the session's history.
#pragma once

#include "model/NodeFields.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class Document;
class EditSession;
class QString;
class Toolkit;

class NodeCommands {
public:
    explicit NodeCommands(EditSession &session);

    // What the properties dialog gave back: the fields confirmed with "&Ok", or nothing; and
    // whether "&Annuler" closed it (the close box gives up without it).
    struct PropertiesAnswer {
        std::optional<NodeFields> fields;
        bool cancelled = false;
    };
    // Shows the properties dialog on a node's fields, its note too when `withNote`. The dialog
    // writes nothing: the commands write what it gives back.
    void setPropertiesDialog(
        std::function<PropertiesAnswer(const NodeFields &fields, bool withNote)> show)
    {
        m_propertiesDialog = std::move(show);
    }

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
    void select(qint32 index);
    // A Shift-drag writes the node's record at each move; the release redraws and retitles.
    void dragTo(qint32 index, qint32 x, qint32 y);
    void endDrag();

    // --- Edit commands (NodeCommands_Editing.cpp) ---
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

private:
    // The properties dialog on node `index`, and what it gave back written: nothing when it was
    // not closed with "&Ok", else whether the node changed. "&Annuler" takes a node that was
    // never named nor placed away again: a child `justInserted` simply goes, any other node
    // goes as a deletion, with its step.
    std::optional<bool> editFields(qint32 index, bool justInserted);

    EditSession &m_session;
    Document &m_doc;
    Toolkit &m_toolkit;
    std::function<PropertiesAnswer(const NodeFields &, bool)> m_propertiesDialog;
};
