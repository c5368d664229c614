// The adapter from the airy layout's own result to the value the drawing and the hit tests
// read.
#include "display/AiryMapLayout.h"

#include "display/AiryLayout.h"
#include "display/modMap.h"
#include "model/Geometry.h"

#include <cmath>

namespace modMap {

MapLayout airyMapLayout(const NoeudList &nodes, Surface &surface, bool folding, qint32 profondeur)
{
    MapLayout l = emptyLayout(nodes, surface, profondeur, folding);
    l.kind = LayoutKind::Airy;
    const std::size_t n = std::size_t(nodes.size());
    if (nodes.isEmpty())
        return l;

    const AiryLayout airy = Airy::layOut(nodes, surface, folding);
    const std::size_t m = std::min(n, airy.nodes.size());
    for (std::size_t i = 0; i < m; ++i) {
        const AiryNode &a = airy.nodes[i];
        if (!a.shown)
            continue;
        l.placed[i] = true;
        l.positions[i] = QPoint(roundToInt32(a.position.x()), roundToInt32(a.position.y()));
        if (!a.hasCaption)
            continue;
        const AiryCaption &c = a.caption;
        MapCaption &caption = l.captions[i];
        caption.shown = true;
        caption.place = SlantedCaption { roundToInt32(l.halfWidth + c.anchor.x()),
            roundToInt32(l.halfHeight + c.anchor.y()), c.alpha };
        caption.size = c.size;
        caption.lines = c.lines;
        caption.lineSpacing = float(c.lineSpacing);
        // The box as the layout kept it clear of the others: its top edge's length, and the
        // distance from the top edge down to the bottom one.
        caption.width = float(std::hypot(a.box[1].x() - a.box[0].x(), a.box[1].y() - a.box[0].y()));
        caption.height
            = float(std::hypot(a.box[3].x() - a.box[0].x(), a.box[3].y() - a.box[0].y()));
    }
    return l;
}

}
