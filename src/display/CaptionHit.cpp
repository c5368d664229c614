// The caption hit test: the same walk, anchors and measures as the drawing.
#include "display/CaptionHit.h"

#include "display/modEcriture.h"
#include "display/modMap.h"

#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <cmath>

namespace {

// Whether (x, y) lies in the box of a caption written from the middle (ax, ay) of its top edge,
// `largeur` long and `hauteur` high, slanted by `alpha` degrees counter-clockwise.
bool insideBox(double x, double y, const SlantedCaption &place, double largeur, double hauteur)
{
    const double r = double(place.alpha) * Pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // Along the text (right on the screen when unslanted) and down across it.
    const double dx = x - place.x;
    const double dy = y - place.y;
    const double u = dx * c - dy * s;
    const double v = dx * s + dy * c;
    return std::abs(u) <= largeur / 2.0 && v >= 0 && v <= hauteur;
}
}

namespace modMap {

qint32 captionUnder(const Document &doc, Surface &surface, double x, double y, bool folding)
{
    if (doc.Noeuds.isEmpty())
        return -1;
    return captionUnder(doc, storedLayout(doc.Noeuds, surface, folding), surface, x, y);
}

qint32 captionUnder(
    const Document &doc, const MapLayout &layout, Surface &surface, double x, double y)
{
    const NoeudList &noeuds = doc.Noeuds;
    if (noeuds.isEmpty())
        return -1;
    const double demiLargeur = layout.halfWidth;
    const double demiHauteur = layout.halfHeight;

    // The root's bubble is drawn after every branch: it covers them.
    {
        const Noeud &racine = noeuds[0];
        const double c = std::nearbyint(surface.textWidth(racine.Legende)) / 2.0;
        const double e = std::nearbyint(surface.textHeight(racine.Legende)) / 2.0;
        const double rx = std::nearbyint(c + surface.textWidth(QStringLiteral("OO")));
        const double ry = std::nearbyint(surface.textHeight(QStringLiteral("O")) / 2.0f + e);
        const double dx = x - (demiLargeur + racine.X);
        const double dy = y - (demiHauteur + racine.Y);
        if (rx > 0 && ry > 0 && (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0)
            return 0;
    }

    modEcriture::CaptionFonts polices(surface);
    qint32 trouve = -1;
    // The drawing's walk. Nodes a fold hides are not drawn: their captions are not there to be
    // hit.
    const auto entrer = [&](const TreeStep &step) {
        if (step.parent < 0 || noeuds[step.node].Legende.isEmpty())
            return;
        if (!layout.caption(step.node))
            return;
        const SlantedBox box = captionBox(layout, noeuds, step.node, polices);
        // Drawn in walk order: a later caption lies over an earlier one.
        if (insideBox(x, y, box.place, box.width, box.height))
            trouve = step.node;
    };
    walkTree(noeuds, 0, 0, layout.folding, entrer, [](const TreeStep &) {});
    return trouve;
}

}
