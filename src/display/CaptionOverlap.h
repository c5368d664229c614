// Whether captions cover one another: their slanted boxes as drawn, by a separating-axis test.
#pragma once

#include "display/MapLayout.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <utility>

namespace CaptionOverlap {

// The four corners of a caption's box in drawing-area pixels: the top edge's two ends, then
// the bottom edge's, in the same turn.
std::array<QPointF, 4> corners(const SlantedBox &box);

// Whether two slanted boxes share more than `tolerance` pixels across every axis: boxes that
// only touch, or whose outlines cross by less than the tolerance, do not cover each other.
bool overlap(
    const std::array<QPointF, 4> &a, const std::array<QPointF, 4> &b, double tolerance = 0.5);

// Two captions of `layout` that cover each other, among those whose box meets `within`
// (drawing-area pixels; the whole map when null), or none; captions are measured on
// `surface`, whose current font stays. Stops at the first pair found, so that a map full of
// overlaps is told at once; captions with no text are skipped, and captions far from `within`
// are not even measured.
std::optional<std::pair<qint32, qint32>> firstOverlap(const MapLayout &layout,
    const NoeudList &nodes, Surface &surface, const QRectF &within = QRectF());

}
