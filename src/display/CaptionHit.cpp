// The caption hit test: the same walk, anchors and measures as the drawing.
#include "display/CaptionHit.h"

#include "display/modEcriture.h"
#include "display/modMap.h"

#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <cmath>

namespace {

// Whether (x, y) lies in the box of a caption written from the middle (ax, ay) of its top edge,
// `width` long and `height` high, slanted by `alpha` degrees counter-clockwise.
bool insideBox(double x, double y, const SlantedCaption &place, double width, double height)
{
    const double r = double(place.alpha) * Pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // Along the text (right on the screen when unslanted) and down across it.
    const double dx = x - place.x;
    const double dy = y - place.y;
    const double u = dx * c - dy * s;
    const double v = dx * s + dy * c;
    return std::abs(u) <= width / 2.0 && v >= 0 && v <= height;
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
    const NoeudList &nodes = doc.Noeuds;
    if (nodes.isEmpty())
        return -1;
    const double halfWidth = layout.halfWidth;
    const double halfHeight = layout.halfHeight;

    // The root's bubble is drawn after every branch: it covers them.
    {
        const Noeud &root = nodes[0];
        const double c = std::nearbyint(surface.textWidth(root.Legende)) / 2.0;
        const double e = std::nearbyint(surface.textHeight(root.Legende)) / 2.0;
        const double rx = std::nearbyint(c + surface.textWidth(QStringLiteral("OO")));
        const double ry = std::nearbyint(surface.textHeight(QStringLiteral("O")) / 2.0f + e);
        const QPoint at = layout.positionOf(0, nodes);
        const double dx = x - (halfWidth + at.x());
        const double dy = y - (halfHeight + at.y());
        if (rx > 0 && ry > 0 && (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0)
            return 0;
    }

    modEcriture::CaptionFonts fonts(surface);
    qint32 found = -1;
    // The drawing's walk. Nodes a fold hides are not drawn: their captions are not there to be
    // hit.
    const auto enter = [&](const TreeStep &step) {
        if (step.parent < 0 || nodes[step.node].Legende.isEmpty())
            return;
        if (!layout.caption(step.node))
            return;
        const SlantedBox box = captionBox(layout, nodes, step.node, fonts);
        // Drawn in walk order: a later caption lies over an earlier one.
        if (insideBox(x, y, box.place, box.width, box.height))
            found = step.node;
    };
    walkTree(nodes, 0, 0, layout.folding, enter, [](const TreeStep &) {});
    return found;
}

}
