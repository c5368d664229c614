// The print command.
#include "ui/frmMDI.h"

void frmMDI::mnuFichierImprimer_Click() { }
