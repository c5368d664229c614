// The node menu's commands and the node pop-up menu, carried out by the editor.
#include "ui/frmMDI.h"

void frmMDI::mnuNoeudInsererFils_Click()
{
    editor().insertChild();
}

void frmMDI::mnuNoeudSupprimer_Click()
{
    editor().deleteSelected();
}

void frmMDI::mnuNoeudDeforcer_Click()
{
    editor().unforceAll();
}

void frmMDI::mnuPopFrmMapInsFils_Click()
{
    editor().insertChild();
}

void frmMDI::mnuPopFrmMapSupFils_Click()
{
    editor().deleteSelectedFromPopup();
}

void frmMDI::mnuPopFrmMapForcerPos_Click()
{
    editor().toggleForcedSelected();
}
