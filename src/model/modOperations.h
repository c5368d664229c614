// The three operations on the node array: insert a child, remove a node, find the nearest.
#pragma once

#include "model/Message.h"
#include "model/Noeud.h"

#include <optional>
#include <vector>

namespace modOperations {

// Appends an empty node as the last child of `parent`. Refused, with nothing appended, when
// `parent` names no node or already has 255 children; the refusal is the message to show.
std::optional<Message> InsererFils(NoeudList &nodes, qint32 parent);

// Removes node `p` with its whole subtree and renumbers every child list. Refused, with the
// array untouched, for index 0 or an index that names no node.
std::optional<Message> SupprimerNoeud(NoeudList &nodes, qint32 p);

// The index of the node nearest to (x, y) whose rounded distance is strictly below the hit
// radius `radius` (already rounded), the lowest index winning ties; -1 when none is near enough.
// Nodes flagged in `hidden` (when given) are not on the screen and are never hit.
qint32 NoeudProche(const NoeudList &nodes, qint32 x, qint32 y, qint32 radius,
    const std::vector<bool> *hidden = nullptr);

}
