// Glyph outlines that do not depend on which thread asks for them, nor on what it drew before.
#pragma once

#include <QFont>

#include <memory>
#include <vector>

// One straight edge of a flattened glyph outline: pixels from the pen position on the baseline,
// y down.
struct OutlineEdge {
    float x0, y0, x1, y1;
};
using GlyphOutline = std::vector<OutlineEdge>;

// The outline of a glyph of the surface's face `face` (whose font is `font`), flattened; kept
// for the whole process, shared by every thread. Any thread.
//
// A thread's FreeType face keeps the sub-pixel offset of the last glyph QPainter drew with it
// and applies it to outlines asked for afterwards, so QRawFont::pathForGlyph differs slightly
// with the thread and with what it drew. The outlines are therefore all made on one thread of
// their own, which draws nothing.
std::shared_ptr<const GlyphOutline> glyphOutline(int face, const QFont &font, quint32 glyph);
