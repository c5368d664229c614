// Limits every reader holds to, whatever the file: a quick pass over the bytes refuses, before
// any parsing, an element with too many attributes and a text too long to be a caption; the
// captions read are then cut to what a caption may hold.
#pragma once

#include "files/ReadResult.h"
#include "model/Message.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace ReadLimits {

// Far beyond what a mind map's node carries; a parser that checks attributes for doubles may
// take time in the square of their number.
inline constexpr int MaxAttributes = 1000;
// The longest attribute value, text between tags or line a file may hold, in bytes.
inline constexpr qsizetype MaxFieldBytes = 1000000;
// The longest caption, in characters: longer ones are cut, and the editors take no more.
inline constexpr qsizetype MaxCaption = 10000;

enum class Shape {
    Xml, // .mm, OPML
    Lines, // map files, outlines, Markdown
};

// The message refusing the file, naming the line, or none when it is within the limits.
// `title` is the title of the reader's other messages. Linear in the size of the file.
std::optional<Message> preScan(const QByteArray &bytes, Shape shape, const QString &title);

// Cuts every caption longer than MaxCaption; one message saying how many were cut, if any.
std::optional<Message> cutCaptions(NoeudList &nodes, const QString &title);

// `read` run on `bytes` within the limits: refused by the pre-scan, or its captions cut (the
// message after the reader's own warnings).
ReadResult within(const QByteArray &bytes, Shape shape, const QString &title,
    const std::function<ReadResult()> &read);

}
