// Folding branches and showing a node: the map window's own state, kept in the records while
// the map is open, never a step of the history nor a change to save.
#include "editor/ViewState.h"

#include "editor/EditSession.h"
#include "model/Folding.h"
#include "model/TreeNavigation.h"

using ChangeScope = EditSession::ChangeScope;

ViewState::ViewState(EditSession &session)
    : m_session(session)
    , m_doc(session.document())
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
