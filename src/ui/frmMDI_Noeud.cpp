// The node menu's commands and the node pop-up menu.
#include "ui/frmMDI.h"

#include "model/Folding.h"
#include "model/modOperations.h"
#include "ui/frmMap.h"
#include "ui/frmProperties.h"

void frmMDI::mnuNoeudInsererFils_Click()
{
    // A missing selection or a parent with 255 children is refused before anything is
    // appended, so the dialog never opens on a node that is not there.
    if (const auto refus = modOperations::InsererFils(m_doc.Noeuds, m_doc.NoeudCourant)) {
        m_toolkit.show(*refus);
        return;
    }
    // The new child must show: a folded parent opens.
    m_doc.Noeuds[m_doc.NoeudCourant].folded = false;
    // The new child is not drawn before the dialog: "Annuler" takes it away again.
    frmProperties proprietes(*this);
    proprietes.EditerNoeud(qint32(m_doc.Noeuds.size() - 1));
}

namespace {
// The selection keeps its index through a removal; should that now name a node inside a
// folded branch, it moves to the folded node that shows, so that nothing unseen is edited.
void selectionVisible(Document &doc)
{
    if (doc.isNode(doc.NoeudCourant))
        doc.NoeudCourant = Folding::shownAncestor(doc.Noeuds, doc.NoeudCourant);
}
}

void frmMDI::mnuNoeudSupprimer_Click()
{
    if (const auto refus = modOperations::SupprimerNoeud(m_doc.Noeuds, m_doc.NoeudCourant))
        m_toolkit.show(*refus);
    selectionVisible(m_doc);
    Redessiner();
    marquerModifie();
}

void frmMDI::mnuNoeudDeforcer_Click()
{
    for (Noeud &n : m_doc.Noeuds)
        n.PosForcee = false;
    Redessiner();
    // The forced flags and positions are stored in the map file: this is a change to save.
    marquerModifie();
}

void frmMDI::mnuPopFrmMapInsFils_Click()
{
    mnuNoeudInsererFils_Click();
}

void frmMDI::mnuPopFrmMapSupFils_Click()
{
    if (const auto refus = modOperations::SupprimerNoeud(m_doc.Noeuds, m_doc.NoeudCourant))
        m_toolkit.show(*refus);
    selectionVisible(m_doc);
    Redessiner();
}

void frmMDI::mnuPopFrmMapForcerPos_Click()
{
    // The node keeps the place the last layout gave it; freed, it goes back to its computed one.
    if (m_doc.isNode(m_doc.NoeudCourant)) {
        Noeud &n = m_doc.Noeuds[m_doc.NoeudCourant];
        n.PosForcee = !n.PosForcee;
    }
    Redessiner();
}
