// Slanted captions rasterised from cached glyph outlines by a scan converter of our own.
#pragma once

#include "display/cache/GlyphOutlines.h"
#include "display/cache/SpriteCache.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <limits>
#include <unordered_map>
#include <vector>

// One line of caption text to rasterise: its font, rotation and where its top-left corner
// falls inside its start pixel.
struct CaptionRun {
    QFont font;
    int face = 0; // the surface's face id: glyph outlines are kept by it
    double ascent = 0;
    qint32 escapement = 0;
    QString text;
    double phaseX = 0;
    double phaseY = 0;
    double width = 0; // as the surface measured it, shaping included
};

// A solid segment to rasterise: its ends relative to the whole pixel under its start, and its
// pen's width; the pen has round caps.
struct SegmentRun {
    QPointF from;
    QPointF to;
    double width = 1;
};

// Asking FreeType and QPainter for every glyph again at each new angle is what a slanted
// caption costs; here each glyph's outline is flattened once per face, then turned and
// filled by exact signed-area accumulation. One per thread: QRawFont is not shared across
// threads.
class GlyphRasteriser {
public:
    // Whether the text can go this way: one pixel-sized font, every character simple Latin
    // (no shaping beyond kerning) and present in the font. Cheap; any thread.
    static bool suits(const QFont &font, const QString &text);

    // The coverage of the caption over `box` (relative to the whole pixel under the start
    // point); false when a glyph is missing or shaping moved the glyphs (the summed advances
    // miss the measured width), and QPainter must draw it.
    bool run(const CaptionRun &caption, const QRect &box, Sprite &out);
    // The coverage of a stroked segment over `box`.
    void segment(const SegmentRun &segment, const QRect &box, Sprite &out);

private:
    struct Face {
        QRawFont raw;
        // Shared by every thread, so that a caption comes out the same whichever drew it.
        std::unordered_map<quint32, std::shared_ptr<const GlyphOutline>> glyphs;
    };
    Face &faceFor(const CaptionRun &caption);
    void start(const QRect &box);
    void addLine(float x0, float y0, float x1, float y1);
    void finish(const QRect &box, Sprite &out);

    std::unordered_map<int, Face> m_faces;
    // The accumulation buffer of the box being filled: (width + 2) cells a row, zero outside
    // the reach of each row.
    std::vector<float> m_area;
    struct Reach {
        int first = std::numeric_limits<int>::max();
        int last = -1;
    };
    std::vector<Reach> m_reach;
    int m_width = 0;
    int m_height = 0;
    std::vector<Sprite::Row> m_rows;
    std::vector<std::uint8_t> m_coverage;
};
