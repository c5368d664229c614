// What the map window shows of the map: which branches are folded, which node is brought
// into view. None of it is a change to the map: no step in the history, no unsaved mark, and
// no file, export or printout sees it. Each command redraws when something changed.
#pragma once

#include <QtGlobal>

class Document;
class EditSession;
namespace TreeNavigation {
enum class Move;
}

class ViewState {
public:
    explicit ViewState(EditSession &session);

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

private:
    EditSession &m_session;
    Document &m_doc;
};
