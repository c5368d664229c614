// What an import of another program's file tells of what it left out or changed: one box,
// however many things there are to tell.
#pragma once

#include "model/Message.h"

#include <QVector>

#include <optional>

namespace ImportSummary {

// The title of the summary when no reader gave one that only informs.
QString defaultTitle();

// The readers' warnings gathered in one message, in their order, a blank line between them.
// Its title informs: the first one that does not announce an error, else defaultTitle(). Its
// icon is a warning when one of them was (a caption cut is a change, not news), else the
// information icon. Nothing when there is nothing to tell.
std::optional<Message> summary(const QVector<Message> &warnings);

}
