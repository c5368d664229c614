// The program's help window, showing the French help pages.
#pragma once

#include "ui/Toolkit.h"

class QWidget;

namespace HelpDisplay {
// Shows the contents or the topic of a context number; `toolkit` reports a missing help file.
void show(QWidget *owner, Toolkit *toolkit, HelpCommand command, int context);
}
