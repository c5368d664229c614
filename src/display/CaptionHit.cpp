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
bool insideBox(
    double x, double y, const modMap::SlantedCaption &place, double largeur, double hauteur)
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
    const NoeudList &noeuds = doc.Noeuds;
    if (noeuds.isEmpty())
        return -1;
    const qint32 profondeur = Profondeur(noeuds, 0, folding);
    const double demiLargeur = double(surface.width() / 2.0f);
    const double demiHauteur = double(surface.height() / 2.0f);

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

    const float hauteurO = surface.textHeight(QStringLiteral("O"));
    modEcriture::CaptionFonts polices(surface);
    qint32 trouve = -1;
    // The drawing's walk: a child's level is its parent's, counted from 1 at the root.
    // Nodes a fold hides are not drawn: their captions are not there to be hit.
    const auto entrer = [&](const TreeStep &step) {
        if (step.parent < 0)
            return;
        const Noeud &fils = noeuds[step.node];
        if (fils.Legende.isEmpty())
            return;
        const qint32 niveau = step.level;
        const quint8 s = captionSize(profondeur, niveau);
        const SlantedCaption place
            = placeCaption(demiLargeur, demiHauteur, noeuds[step.parent], fils, niveau, hauteurO);
        // Drawn in walk order: a later caption lies over an earlier one.
        if (insideBox(x, y, place, polices.width(fils.Legende, s), polices.height(fils.Legende, s)))
            trouve = step.node;
    };
    walkTree(noeuds, 0, 0, folding, entrer, [](const TreeStep &) {});
    return trouve;
}

}
