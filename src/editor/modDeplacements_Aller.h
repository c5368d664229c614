// The arrow moves that select: they change the map's selection, so they live with the editor,
// beside the neighbour search of the drawing they are built on.
#pragma once

#include "display/modDeplacements.h"

namespace modDeplacements {

// Each moves the selection to the neighbour found from the selected node and redraws the
// surface; true when it moved. Nothing happens, and false comes back, when nothing is
// selected, the selection names no node, or no neighbour lies that way. The document's
// unsaved flag is never touched: moving the selection is no edit.
bool AllerAGauche(Document &doc, Surface &surface, const DrawOptions &options);
bool AllerADroite(Document &doc, Surface &surface, const DrawOptions &options);
bool AllerEnBas(Document &doc, Surface &surface, const DrawOptions &options);
bool AllerEnHaut(Document &doc, Surface &surface, const DrawOptions &options);

}
