// Markdown notes (.md): the map as nested lists under a heading, and notes read back as a map.
#pragma once

#include "files/ReadResult.h"
#include "files/modES.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>

namespace MarkdownFile {

// The map as Markdown: the root as a level-1 heading, the other nodes as nested "-" lists (two
// spaces a level), a node with a URL as the link "[caption](url)". Characters Markdown would
// read as formatting are escaped with a backslash. UTF-8, LF line ends.
modES::WriteResult write(const NoeudList &nodes);

// Reads Markdown: headings and list items ("-", "*", "+", "1." or "1)") become nodes. The first
// heading, when nothing comes before it, is the root; otherwise the root is captioned
// `defaultRootCaption`. A heading goes under the nearest heading of a lower level before it, a
// list item under the item it is indented into, else under the heading above it. An item's
// continuation lines join its caption; a link "[text](url)" or "<url>" gives the node its URL
// (the first one), its text staying in the caption; backslash escapes and character
// references are decoded. Every other line (paragraphs, code, quotes, tables) is left out and
// counted in one warning. Never recursive; nesting and node count bounded as for .mm files.
ReadResult read(const QByteArray &bytes, const QString &defaultRootCaption);

}
