// Checks of a fixed dialog's layout that catch a wrong position or size without restating
// the dialog's own table: every control inside the dialog, none hiding another, every caption
// shown whole, and Tab walking the controls in reading order.
#pragma once

#include <QStringList>

class QWidget;

// One line per fault found, naming the controls; empty when the layout is sound.
QStringList dialogLayoutFaults(const QWidget &dialog);
