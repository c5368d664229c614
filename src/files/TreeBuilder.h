// What the readers of other editors' files share: a tree built node by node under limits of our
// own, the messages that refuse a file, and captions made fit for a one-line map file.
#pragma once

#include "files/modES.h"
#include "model/Message.h"
#include "model/Noeud.h"

#include <QString>

#include <optional>

namespace TreeBuilder {

// The deepest nesting a file of another editor may hold, in nodes below the root (an XML file
// may nest a few elements more). Far beyond any map a person draws, and it bounds the readers'
// stacks whatever the file.
inline constexpr int MaxDepth = 2000;
// The most nodes a file may give: more would only exhaust memory before anything is shown.
inline constexpr qint64 MaxNodes = 1000000;

// The title of every message the importers show.
QString importTitle();
// A message that refuses the file: it is not imported, the map stays as it was.
Message refusal(const QString &text);
// The refusal of an XML file with a document type definition, whose entities are never
// expanded: such a file is refused before its body is read.
Message dtdRefusal();

// A tree read in file order, parent before children, so every child's index is greater than
// its parent's.
class Tree {
public:
    Tree();

    NoeudList &noeuds() { return m_noeuds; }
    Noeud &root() { return m_noeuds[0]; }

    // Appends a node as the last child of `parent` and returns its index, or the message that
    // refuses the file: a 256th child (naming the parent, and the line when known, 0 if not)
    // or too many nodes.
    std::optional<Message> append(qint32 parent, qint64 line, qint32 &index);

private:
    NoeudList m_noeuds;
};

// The refusal of a nesting deeper than MaxDepth, at that line.
Message tooDeep(qint64 line);

// A caption or URL on one line: every line end (CR LF, LF or CR) becomes one space, so that the
// map file, the outline and Markdown can all carry it.
QString onOneLine(const QString &text);

// A per-mille position of a file, scaled to a drawing area `size` pixels long and rounded to
// the nearest pixel, halves to even, clamped to what a coordinate holds.
qint32 pixels(double perMilleValue, float size);
// A node's position relative to the root as a per-mille of `size`, as map files write it.
QString perMille(qint32 position, qint32 origin, float size);

// The refusal of a map deeper than MaxDepth below its root, which no reader of another editor's
// format would take back, or the empty optional: every writer of those formats says the same.
std::optional<Message> tooDeepToWrite(const NoeudList &noeuds);

// The refusal of a file whose export would be too large to be read back, or the empty optional.
std::optional<Message> tooLargeToReadBack(qint64 size);

}
