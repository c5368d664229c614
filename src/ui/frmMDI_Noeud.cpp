// The node menu's commands and the node pop-up menu.
#include "ui/frmMDI.h"

#include "model/modOperations.h"
#include "ui/frmMap.h"

void frmMDI::mnuNoeudInsererFils_Click() { }

void frmMDI::mnuNoeudSupprimer_Click()
{
    if (const auto refus = modOperations::SupprimerNoeud(m_doc.Noeuds, m_doc.NoeudCourant))
        m_toolkit.show(*refus);
    Redessiner();
    marquerModifie();
}

void frmMDI::mnuNoeudDeforcer_Click() { }
void frmMDI::mnuPopFrmMapInsFils_Click() { }
void frmMDI::mnuPopFrmMapSupFils_Click() { }
void frmMDI::mnuPopFrmMapForcerPos_Click() { }
