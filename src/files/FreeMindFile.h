// FreeMind and Freeplane maps (.mm): the node tree with its texts and links, both ways, and what
// else the file holds kept with the nodes and written back.
#pragma once

#include "files/ReadResult.h"
#include "files/modES.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace FreeMindFile {

// The map as a .mm file: one `node` element per node reachable from the root, its caption in
// TEXT and its URL in LINK. A forced node also carries its position relative to the root, in
// per-mille of the drawing area's W × H, in attributes of our own that other editors ignore.
// What a node kept from a .mm file it was read from (its extras) is written back as it was read:
// its attributes and its other elements in their order, its rich caption while the caption is
// unchanged, its note as read unless it was edited (then in Freeplane's plain form). An ID met
// twice (a branch pasted twice) is given anew on the second node.
modES::WriteResult write(const NoeudList &nodes, float W, float H);

// Reads a .mm file written by FreeMind, Freeplane or Ramifex: the `node` tree, each caption from
// TEXT or from the plain text of a rich-text node, LINK as the URL, our own positions scaled to
// W × H, and everything else kept with its node, as read, for the writer. Several top nodes go
// under a new root named `defaultRoot`. Made for files from anywhere: no DTD is read and no
// entity expanded, the nesting and the node count are bounded, and nothing is recursive. On
// failure the error says why and no nodes are returned.
ReadResult read(const QByteArray &bytes, float W, float H, const QString &defaultRoot = {});

// Whether extras that come from elsewhere (the clipboard) can go into a .mm as they are: every
// attribute name a name, every piece one element or comment, well-formed, expanding no entity.
bool soundExtras(const NodeExtras &extras);

// What a map file (or another file, named by `format`, that writes back the extras of `kept`
// only) cannot hold of the nodes' extras (a .mm's notes, icons, attributes..., an OPML outline's
// other attributes), counted in one message; none when there is nothing.
std::optional<Message> lostInMapFile(const NoeudList &nodes,
    const QString &format = QStringLiteral("Un fichier Ramifex"),
    std::optional<NodeExtras::Origin> kept = std::nullopt);

}
