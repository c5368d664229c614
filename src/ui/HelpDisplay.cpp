// The help window.
#include "ui/HelpDisplay.h"

namespace HelpDisplay {

void show(QWidget *, Toolkit *toolkit, HelpCommand, int)
{
    // The help pages come with the help window; until then say so.
    toolkit->messageBox(QStringLiteral("L'aide n'est pas disponible."), QStringLiteral("Aide"),
                        MsgIcon::Information);
}

}
