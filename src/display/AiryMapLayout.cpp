// The adapter from the airy layout's own result to the value the drawing and the hit tests
// read.
#include "display/AiryMapLayout.h"

#include "display/AiryLayout.h"
#include "display/modMap.h"
#include "model/Geometry.h"

#include <cmath>

namespace modMap {

MapLayout airyMapLayout(const NoeudList &noeuds, Surface &surface, bool folding, qint32 profondeur)
{
    MapLayout l = emptyLayout(noeuds, surface, profondeur, folding);
    l.kind = LayoutKind::Airy;
    const std::size_t n = std::size_t(noeuds.size());
    if (noeuds.isEmpty())
        return l;

    const AiryLayout aere = Airy::layOut(noeuds, surface, folding);
    const std::size_t m = std::min(n, aere.nodes.size());
    for (std::size_t i = 0; i < m; ++i) {
        const AiryNode &a = aere.nodes[i];
        if (!a.shown)
            continue;
        l.placed[i] = true;
        l.positions[i] = QPoint(roundToInt32(a.position.x()), roundToInt32(a.position.y()));
        if (!a.hasCaption)
            continue;
        const AiryCaption &c = a.caption;
        MapCaption &legende = l.captions[i];
        legende.shown = true;
        legende.place = SlantedCaption { roundToInt32(l.halfWidth + c.anchor.x()),
            roundToInt32(l.halfHeight + c.anchor.y()), c.alpha };
        legende.size = c.size;
        legende.lines = c.lines;
        legende.lineSpacing = float(c.lineSpacing);
        // The box as the layout kept it clear of the others: its top edge's length, and the
        // distance from the top edge down to the bottom one.
        legende.width = float(std::hypot(a.box[1].x() - a.box[0].x(), a.box[1].y() - a.box[0].y()));
        legende.height
            = float(std::hypot(a.box[3].x() - a.box[0].x(), a.box[3].y() - a.box[0].y()));
    }
    return l;
}

}
