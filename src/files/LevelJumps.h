// Level jumps met while reading a file: the first ones told one by one, the others gathered in
// one message with their count and their lines, in the window and on the command line alike.
#pragma once

#include "model/Message.h"

#include <QString>
#include <QVector>

#include <optional>

namespace LevelJumps {

// How many jumps are told one by one before the others are gathered.
inline constexpr int Shown = 20;

// "3, 7-9, 12": the lines, runs of consecutive ones joined; after 100 runs, "et N autres"
// gives how many lines are left out.
QString lineList(const QVector<qint64> &lines);

// The message for the jumps after the first `Shown` (none when there are no more), with the
// title and icon of the others.
std::optional<Message> summary(const QVector<Message> &messages, const QVector<qint64> &lines);

// One jump for a terminal: its line and the message on one line.
QString forCommandLine(const Message &message, qint64 line);

}
