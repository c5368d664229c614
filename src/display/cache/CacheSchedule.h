// What the cached surface's side decides around a layout and its drawing, from the layout's
// value: which widths to measure ahead, side by side on the surface's threads, and which
// captions a drawing through a cut of the window can skip before making any font.
#pragma once

#include "display/MapLayout.h"
#include "display/WidthsAhead.h"
#include "display/modMap.h"
#include "model/Document.h"

#include <vector>

class CachedImageSurface;
class CaptionWidthMemo;
class ViewSurface;

namespace CacheSchedule {

// The layout modMap::layOutMap makes, measured on `measure` (the cached surface `cache`, or a
// surface that measures on it); nothing is stored. When `cache` would measure ahead and
// `memo` keeps few of the widths, what the layout will measure is measured first, then what
// the drawing of its value will (in the classic layout with a memo, those of the layout are
// kept in the memo, and drawingAhead measures the drawing's). The positions and captions are
// the same either way.
MapLayout layOut(const NoeudList &nodes, Surface &measure, CachedImageSurface &cache,
    LayoutKind kind, bool folding, CaptionWidthMemo *memo = nullptr);

// Before `layout` is drawn on the cached surface itself: when many of the captions it writes
// alone are not in `memo` yet (a first drawing), they are measured side by side into it, for
// the nodes `drawn` flags (all when null). `memo` must be the one the layout was made with.
void drawingAhead(const MapLayout &layout, const NoeudList &nodes, CachedImageSurface &cache,
    CaptionWidthMemo &memo, const std::vector<bool> *drawn);

// modMap::Redessiner on the cached surface, with the widths measured ahead as layOut does.
MapLayout Redessiner(Document &doc, CachedImageSurface &cache, const DrawOptions &options);

// One flag per node: whether the caption `layout` places for it can show through `view`'s
// cut, for the nodes `drawn` flags (all when null). A caption lies within half its length of
// its anchor along its slant, and a line across; a glyph is at most one and a half of the
// font's height wide.
void captionsInView(const MapLayout &layout, const NoeudList &nodes, const ViewSurface &view,
    const std::vector<bool> *drawn, std::vector<bool> &shown);

// What drawing `layout` through `view` measures on the surface below, for the captions
// flagged in `shown`: each caption, or each of its lines, in its font as the view makes it.
// Greeked captions are measured at 100 % and are left out.
std::vector<WidthRequest> viewWidths(const MapLayout &layout, const NoeudList &nodes,
    const ViewSurface &view, const std::vector<bool> &shown);
// Before a whole drawing through `view`: those widths, which a zoom level not drawn yet
// has to measure anew, and the greeked captions' at 100 %, measured ahead on the cache's
// threads when many are missing. What the drawing measures is the same either way.
void measureView(const MapLayout &layout, const NoeudList &nodes, const ViewSurface &view,
    const std::vector<bool> &shown, CachedImageSurface &cache);

}
