// The radial layout of the tree and its drawing on a surface.
#pragma once

#include "display/Surface.h"
#include "model/Document.h"

struct DrawOptions {
    // Draw the blue marks of forced children.
    bool afficherPosForcees = true;
};

namespace modMap {

// Number of levels of the subtree of `index`: 1 for a leaf.
qint32 Profondeur(const NoeudList &noeuds, qint32 index);

// Lays the whole map out from the root, measuring captions on `surface`.
void CalculerPositions(NoeudList &noeuds, Surface &surface);

// Clears the surface, lays the map out and draws it.
void Redessiner(Document &doc, Surface &surface, const DrawOptions &options);

}
