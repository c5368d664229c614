// The arrow moves that select and redraw.
#include "editor/modDeplacements_Aller.h"

namespace modDeplacements {

namespace {

    // Shared by the four moves below, which differ only in the direction. The selection is written
    // before the redraw, so that the map is drawn with the new node selected.
    bool goTowards(Document &doc, Surface &surface, const DrawOptions &options, Direction d)
    {
        // Searched with the same folding and layout the redraw uses. Index 0 is the root, a valid
        // neighbour, so only a negative result means none.
        const qint32 r = ChercherVoisin(
            doc.Noeuds, surface, doc.NoeudCourant, d, options.folding, options.layout);
        if (r < 0)
            return false;
        doc.NoeudCourant = r;
        modMap::Redessiner(doc, surface, options);
        return true;
    }

}

bool AllerAGauche(Document &doc, Surface &surface, const DrawOptions &options)
{
    return goTowards(doc, surface, options, Left);
}

bool AllerADroite(Document &doc, Surface &surface, const DrawOptions &options)
{
    return goTowards(doc, surface, options, Right);
}

bool AllerEnBas(Document &doc, Surface &surface, const DrawOptions &options)
{
    return goTowards(doc, surface, options, Down);
}

bool AllerEnHaut(Document &doc, Surface &surface, const DrawOptions &options)
{
    return goTowards(doc, surface, options, Up);
}

}
