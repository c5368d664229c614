// Saving and opening map files from the frame, and the recent-files menu.
#include "ui/frmMDI.h"

bool frmMDI::Enregistrer(const QString &)
{
    return false;
}

bool frmMDI::Ouvrir(const QString &)
{
    return false;
}

void frmMDI::MajDerniersFichiers()
{
}
