// What the map window shows of the map: which branches are folded, which node is brought
// into view, what the find bar searches and found. None of it is a change to the map: no step
// in the history, no unsaved mark, and no file, export or printout sees it. Each command
// redraws when something changed.
#pragma once

#include "model/Search.h"

#include <QString>
#include <QtGlobal>

#include <vector>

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

    // --- The search of the find bar ---
    // While it is open, its matches are marked on the map and follow the map's changes.
    bool searchOpen() const { return m_searchOpen; }
    // Opens it; the first time since it was closed, the compared forms of every caption and
    // URL are computed ahead, so that the first letter typed costs no more than the others.
    void openSearch();
    // Closes it and redraws without the marks; nothing when it is closed.
    void closeSearch();
    // Closed, with no text, nothing found: a new map window's find bar starts empty.
    void resetSearch();
    // The text typed: searches for it and selects the match at or after the selection, so
    // that typing on keeps the node found while it still matches.
    void search(const QString &text);
    // Searches for `text`, opening the search, and selects the next match after the selection
    // (forward) or the one before it, wrapping round.
    void searchStep(bool forward, const QString &text);
    // Searches the text again in the map as it is now: the matches follow its changes.
    void refreshSearch();
    const QString &searchText() const { return m_search.text(); }
    // The flags of the nodes found, for the marks; null when nothing is to be marked.
    const std::vector<bool> *searchMarks() const;
    // How many nodes were found, and the selected node's place among them (-1 when it is not
    // one of them).
    struct SearchCount {
        int found = 0;
        int position = -1;
    };
    SearchCount searchCount() const;
    // Brings the match the last search selected into view, centred, and draws the map: the
    // window calls it once it has handled the keys typed since the search, so that typing
    // into a large map draws it once, not once a letter. The map may have lost that node
    // since: only a node still selected is shown; the map is drawn again in any case.
    void showMatch();

private:
    // Selects match `position` of the last search (none when -1) and keeps it to show.
    void selectMatch(int position);

    EditSession &m_session;
    Document &m_doc;
    NodeSearch m_search;
    bool m_searchOpen = false;
    qint32 m_matchToShow = -1;
};
