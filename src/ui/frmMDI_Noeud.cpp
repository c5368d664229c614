// The node menu's commands and the node pop-up menu, carried out by the editor.
#include "ui/frmMDI.h"

void frmMDI::mnuNoeudInsererFils_Click()
{
    m_editor.insertChild();
}

void frmMDI::mnuNoeudSupprimer_Click()
{
    m_editor.deleteSelected();
}

void frmMDI::mnuNoeudDeforcer_Click()
{
    m_editor.unforceAll();
}

void frmMDI::mnuPopFrmMapInsFils_Click()
{
    m_editor.insertChild();
}

void frmMDI::mnuPopFrmMapSupFils_Click()
{
    m_editor.deleteSelectedFromPopup();
}

void frmMDI::mnuPopFrmMapForcerPos_Click()
{
    m_editor.toggleForcedSelected();
}
