// The program's own icon, for its windows and dialogs.
#pragma once

#include <QIcon>

// The icon of desktop/ramifex.svg, built into the program, drawn at the usual sizes.
QIcon programIcon();
