// Sprites blended into an RGB32 image as QPainter blends an opaque colour.
#pragma once

#include "display/cache/SpriteCache.h"

#include <QImage>

#include <vector>

// A sprite to blend with its start pixel in the image and its colour (opaque ARGB).
struct PlacedSprite {
    const Sprite *sprite;
    int x;
    int y;
    quint32 colour;
};

// dst = colour x coverage + dst x (1 - coverage) over `count` pixels, channel by channel with
// QPainter's rounding, so that a blended sprite matches text and lines drawn directly.
void blendRun(quint32 *dst, const std::uint8_t *coverage, int count, quint32 colour);

// Blends the rows top .. bottom - 1 of the image from every sprite in order, so that overlaps
// come out as if drawn one after the other; bands can be blended side by side. `bits` is
// the image's memory, written in place.
void blendBand(uchar *bits, qsizetype stride, int width, const std::vector<PlacedSprite> &sprites,
    int top, int bottom);
// The same for the sprites of `sprites` at `indices` alone (in drawing order): those that
// reach the band.
void blendBand(uchar *bits, qsizetype stride, int width, const std::vector<PlacedSprite> &sprites,
    const std::vector<std::uint32_t> &indices, int top, int bottom);
// The same within `area` alone, which must lie inside the image: a strip drawn again.
void blendArea(
    uchar *bits, qsizetype stride, const QRect &area, const std::vector<PlacedSprite> &sprites);
