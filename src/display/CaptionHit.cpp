// The caption hit test: the same walk, anchors and measures as the drawing.
#include "display/CaptionHit.h"

#include "display/modEcriture.h"
#include "display/modMap.h"

#include <cmath>
#include <vector>

namespace {
constexpr double Pi = 3.1415926535;

// Whether (x, y) lies in the box of a caption written from the middle (ax, ay) of its top edge,
// `largeur` long and `hauteur` high, slanted by `alpha` degrees counter-clockwise.
bool dansBoite(
    double x, double y, const modMap::LegendeInclinee &place, double largeur, double hauteur)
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

qint32 LegendeSous(const Document &doc, Surface &surface, double x, double y)
{
    const NoeudList &noeuds = doc.Noeuds;
    if (noeuds.isEmpty())
        return -1;
    const qint32 nombre = qint32(noeuds.size());
    const qint32 profondeur = Profondeur(noeuds, 0);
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
    struct Cadre {
        qint32 n;
        qint32 niveau;
        int suivant;
    };
    std::vector<Cadre> pile { { 0, 1, 0 } };
    std::vector<bool> vu(std::size_t(nombre), false);
    vu[0] = true;
    while (!pile.empty()) {
        Cadre &cadre = pile.back();
        const Noeud &noeud = noeuds[cadre.n];
        if (cadre.suivant >= noeud.NbFils) {
            pile.pop_back();
            continue;
        }
        const int i = cadre.suivant++;
        const qint32 c = i < noeud.Fils.size() ? noeud.Fils[i] : -1;
        if (c < 0 || c >= nombre || vu[std::size_t(c)])
            continue;
        vu[std::size_t(c)] = true;
        const Noeud &fils = noeuds[c];
        const qint32 niveau = cadre.niveau;
        if (!fils.Legende.isEmpty()) {
            const quint8 s = TailleLegende(profondeur, niveau);
            const LegendeInclinee place
                = PlacerLegende(demiLargeur, demiHauteur, noeud, fils, niveau, hauteurO);
            // Drawn in walk order: a later caption lies over an earlier one.
            if (dansBoite(x, y, place, polices.largeur(fils.Legende, s),
                    polices.hauteur(fils.Legende, s)))
                trouve = c;
        }
        pile.push_back({ c, niveau + 1, 0 });
    }
    return trouve;
}

}
