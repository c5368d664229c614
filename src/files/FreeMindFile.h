// FreeMind and Freeplane maps (.mm): the node tree with its texts and links, both ways.
#pragma once

#include "files/ReadResult.h"
#include "files/modES.h"
#include "model/Noeud.h"

#include <QByteArray>

namespace FreeMindFile {

// The map as a .mm file: one `node` element per node reachable from the root, its caption in
// TEXT and its URL in LINK. A forced node also carries its position relative to the root, in
// per-mille of the drawing area's W × H, in attributes of our own that other editors ignore.
modES::WriteResult write(const NoeudList &noeuds, float W, float H);

// Reads a .mm file written by FreeMind, Freeplane or Ramifex: the `node` tree, each caption from
// TEXT or from the plain text of a rich-text node, LINK as the URL, and our own positions
// scaled to W × H. Everything else is left out and counted in one warning. Made for files from
// anywhere: no DTD is read and no entity expanded, the nesting and the node count are bounded,
// and nothing is recursive. On failure the error says why and no nodes are returned.
ReadResult read(const QByteArray &octets, float W, float H);

}
