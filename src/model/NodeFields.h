// What the properties dialog shows of one node and gives back edited, and the one place the
// edited fields are written into the map.
#pragma once

#include "model/Noeud.h"

#include <QString>

class Document;

struct NodeFields {
    QString Legende;
    QString URL;
    bool PosForcee = false;
    // The forced position; an unforced node keeps its stored one, for the next layout to move.
    qint32 X = 0;
    qint32 Y = 0;
    // The plain text of the node's note, empty when it has none.
    QString note;

    bool operator==(const NodeFields &) const = default;
};

namespace NodeFieldsOps {

// The title of the properties dialog's error boxes.
QString errorTitle();

// The fields of node `n` as the dialog opens on them.
NodeFields fieldsOf(const Noeud &n);

// Writes `fields` into node `index` of `doc`. A note given as the node already has it stays
// as its file had it (a rich note included); a changed one becomes the plain text given.
// Unforced, the node keeps its stored position until the next layout places it. Returns
// whether the record changed; nothing is written for an index that names no node. The unsaved
// flag is the caller's.
bool apply(Document &doc, qint32 index, const NodeFields &fields);

// "Annuler" gives back a node that was never named nor placed (an empty caption at (0, 0):
// a child just inserted): true when node `index` is one.
bool givenUpOnCancel(const Document &doc, qint32 index);

}
