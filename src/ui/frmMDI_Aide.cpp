// The help menu: help pages, contextual-help mode, product page and about box.
#include "ui/frmMDI.h"

void frmMDI::mnuAideIndex_Click() { }
void frmMDI::mnuAideContextuelle_Click() { }
void frmMDI::mnuAideNetProduit_Click() { }
void frmMDI::mnuAideAPropos_Click() { }
