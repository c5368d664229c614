// Folding branches, showing a node and the find bar's search: the map window's own state,
// kept in the records and here while the map is open, never a step of the history nor a change
// to save.
#include "editor/ViewState.h"

#include "editor/EditSession.h"
#include "model/Folding.h"
#include "model/TreeNavigation.h"

#include <utility>

using ChangeScope = EditSession::ChangeScope;

ViewState::ViewState(EditSession &session)
    : m_session(session)
    , m_doc(session.map())
{
}

void ViewState::toggleFoldSelected()
{
    ChangeScope scope(m_session);
    // A drag in progress ends as its own step before the map's shape on screen changes.
    m_session.commitDrag();
    if (Folding::toggle(m_doc.Noeuds, m_doc.NoeudCourant))
        m_session.requestRedraw();
}

void ViewState::foldToLevel(qint32 level)
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    if (!Folding::foldToLevel(m_doc.Noeuds, level))
        return;
    // No command may act on a node the user cannot see.
    m_session.keepSelectionShown();
    m_session.requestRedraw();
}

void ViewState::unfoldAll()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    if (Folding::unfoldAll(m_doc.Noeuds))
        m_session.requestRedraw();
}

void ViewState::selectUnfolded(qint32 index)
{
    if (!m_doc.isNode(index))
        return;
    m_session.commitDrag();
    Folding::unfoldPathTo(m_doc.Noeuds, index);
    m_doc.NoeudCourant = index;
}

void ViewState::goTo(TreeNavigation::Move move)
{
    const qint32 target = TreeNavigation::target(m_doc.Noeuds, m_doc.NoeudCourant, move);
    if (target >= 0)
        showNode(target);
}

void ViewState::showNode(qint32 index, bool centre)
{
    ChangeScope scope(m_session);
    if (!m_doc.isNode(index))
        return;
    selectUnfolded(index);
    m_session.requestRedraw();
    if (centre)
        m_session.requestCentre(index);
    else
        m_session.requestReveal(index);
}

void ViewState::openSearch()
{
    if (!m_searchOpen)
        m_search.prepare(m_doc.Noeuds);
    m_searchOpen = true;
}

void ViewState::closeSearch()
{
    if (!std::exchange(m_searchOpen, false))
        return;
    m_session.requestRedraw();
}

void ViewState::resetSearch()
{
    m_search = NodeSearch();
    m_searchOpen = false;
    m_matchToShow = -1;
}

void ViewState::search(const QString &text)
{
    m_search.run(m_doc.Noeuds, text);
    selectMatch(m_search.atOrAfter(m_doc.NoeudCourant));
}

void ViewState::searchStep(bool forward, const QString &text)
{
    m_searchOpen = true;
    m_search.run(m_doc.Noeuds, text);
    const qint32 selection = m_doc.NoeudCourant;
    selectMatch(forward ? m_search.after(selection) : m_search.before(selection));
}

void ViewState::refreshSearch()
{
    m_search.run(m_doc.Noeuds, m_search.text());
}

const std::vector<bool> *ViewState::searchMarks() const
{
    if (!m_searchOpen || m_search.text().isEmpty())
        return nullptr;
    return &m_search.matchFlags();
}

ViewState::SearchCount ViewState::searchCount() const
{
    return { int(m_search.matches().size()), m_search.indexOf(m_doc.NoeudCourant) };
}

void ViewState::selectMatch(int position)
{
    qint32 n = -1;
    if (position >= 0) {
        n = m_search.matches()[std::size_t(position)];
        selectUnfolded(n);
    }
    m_matchToShow = n;
}

void ViewState::showMatch()
{
    const qint32 n = std::exchange(m_matchToShow, -1);
    if (n >= 0 && n == m_doc.NoeudCourant)
        showNode(n, true);
    else
        m_session.requestRedraw();
}
