// Captions and segments painted into an 8-bit coverage mask and kept as sprites.
#pragma once

#include "display/cache/SpriteCache.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

// Paints into an 8-bit scratch mask and keeps the coverage as a sprite; one per thread.
class MaskRasteriser {
public:
    MaskRasteriser(int dotsPerMeterX, int dotsPerMeterY);
    ~MaskRasteriser();
    MaskRasteriser(const MaskRasteriser &) = delete;
    MaskRasteriser &operator=(const MaskRasteriser &) = delete;

    // Paints `draw` (in coordinates relative to the whole pixel under the start point) in
    // opaque black over `box`; with `cutAtEdges` the mask is exactly the box, so that the
    // drawing is cut where the box ends.
    Sprite run(const QRect &box, const std::function<void(QPainter &)> &draw, bool cutAtEdges);
    bool resolution(int dotsPerMeterX, int dotsPerMeterY) const
    {
        return dotsPerMeterX == m_dotsPerMeterX && dotsPerMeterY == m_dotsPerMeterY;
    }

private:
    int m_dotsPerMeterX;
    int m_dotsPerMeterY;
    QImage m_scratch;
    std::unique_ptr<QPainter> m_scratchPainter; // declared after m_scratch: ends first
};
