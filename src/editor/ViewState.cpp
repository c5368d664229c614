// Folding branches and showing a node: the map window's own state, kept in the records while
// the map is open, never a step of the history nor a change to save.
#include "editor/Editor.h"

#include "model/Folding.h"
#include "model/TreeNavigation.h"

void Editor::keepSelectionShown()
{
    if (m_doc.isNode(m_doc.NoeudCourant))
        m_doc.NoeudCourant = Folding::shownAncestor(m_doc.Noeuds, m_doc.NoeudCourant);
}

void Editor::toggleFoldSelected()
{
    ChangeScope scope(*this);
    // A drag in progress ends as its own step before the map's shape on screen changes.
    commitDrag();
    if (Folding::toggle(m_doc.Noeuds, m_doc.NoeudCourant))
        requestRedraw();
}

void Editor::foldToLevel(qint32 level)
{
    ChangeScope scope(*this);
    commitDrag();
    if (!Folding::foldToLevel(m_doc.Noeuds, level))
        return;
    // No command may act on a node the user cannot see.
    keepSelectionShown();
    requestRedraw();
}

void Editor::unfoldAll()
{
    ChangeScope scope(*this);
    commitDrag();
    if (Folding::unfoldAll(m_doc.Noeuds))
        requestRedraw();
}

void Editor::selectUnfolded(qint32 index)
{
    if (!m_doc.isNode(index))
        return;
    commitDrag();
    Folding::unfoldPathTo(m_doc.Noeuds, index);
    m_doc.NoeudCourant = index;
}

void Editor::goTo(TreeNavigation::Move move)
{
    const qint32 target = TreeNavigation::target(m_doc.Noeuds, m_doc.NoeudCourant, move);
    if (target >= 0)
        showNode(target);
}

void Editor::showNode(qint32 index, bool centre)
{
    ChangeScope scope(*this);
    if (!m_doc.isNode(index))
        return;
    selectUnfolded(index);
    requestRedraw();
    if (centre)
        requestCentre(index);
    else
        requestReveal(index);
}
