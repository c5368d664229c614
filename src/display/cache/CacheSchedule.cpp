#include "display/cache/CacheSchedule.h"

#include "display/CaptionWidthMemo.h"
#include "display/ViewSurface.h"
#include "display/WidthsAhead.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modEcriture.h"

#include <algorithm>
#include <cmath>

namespace CacheSchedule {

namespace {

    // What the layout and the drawing measure for a node, measured side by side and kept in the
    // memo by node: the memo is where they would look first, so the cache's own table of widths
    // need not hold them as well.
    void keepAhead(const std::vector<WidthRequest> &requests, const NoeudList &nodes,
        const Surface &measure, CachedImageSurface &cache, CaptionWidthMemo &memo, bool alone)
    {
        if (requests.size() < CachedImageSurface::ManyWidths)
            return;
        const std::vector<float> widths = cache.measureSideBySide(requests);
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const WidthRequest &r = requests[i];
            if (r.node < 0)
                continue;
            const QString &caption = nodes[r.node].Legende;
            if (alone)
                memo.keepAlone(measure, r.node, caption, r.height, widths[i]);
            else
                memo.keep(measure, r.node, caption, r.height, widths[i]);
        }
    }

    // The widths a drawing through `view` asks of the captions shown: of those it writes, in
    // the fonts the view makes (`greeked` false), or of those it greeks, which are measured at
    // 100 % (`greeked` true).
    void viewRequests(const MapLayout &layout, const NoeudList &nodes, const ViewSurface &view,
        const std::vector<bool> &shown, bool greeked, std::vector<WidthRequest> &requests)
    {
        const std::size_t count
            = std::min({ std::size_t(nodes.size()), layout.captions.size(), shown.size() });
        const float twips = view.twipsPerPixelY();
        for (std::size_t i = 0; i < count; ++i) {
            const MapCaption &c = layout.captions[i];
            if (!shown[i] || !c.shown)
                continue;
            const qint32 h = modEcriture::fontHeight(twips, c.size);
            if (view.greeks(h) != greeked)
                continue;
            const qint32 height = greeked ? h : view.heightBelow(h);
            if (!c.lines.isEmpty()) {
                for (const QString &line : c.lines)
                    requests.push_back({ height, line });
                continue;
            }
            requests.push_back({ height, nodes[qsizetype(i)].Legende });
        }
    }

}

MapLayout layOut(const NoeudList &nodes, Surface &measure, CachedImageSurface &cache,
    LayoutKind kind, bool folding, CaptionWidthMemo *memo)
{
    const qint32 depth = nodes.isEmpty() ? 1 : modMap::Profondeur(nodes, 0, folding);
    // Decided once for both lists: measuring the first changes what the surface keeps.
    const bool ahead = !nodes.isEmpty() && cache.measuresAhead()
        && (!memo || memo->mostlyUnmeasured(nodes.size()));
    // The classic layout keeps its widths by node in the memo; the drawing's are measured
    // once it is known what it draws (drawingAhead). Side by side they are measured as the
    // cached surface itself measures.
    const bool byNode
        = memo && kind == LayoutKind::Classic && &measure == static_cast<const Surface *>(&cache);
    if (ahead) {
        std::vector<WidthRequest> requests
            = modMap::layoutWidths(nodes, measure, kind, depth, folding, memo);
        if (byNode)
            keepAhead(requests, nodes, measure, cache, *memo, false);
        else
            cache.measureAhead(requests);
    }
    MapLayout layout = modMap::layOutMap(nodes, measure, kind, folding, depth, memo);
    if (ahead && !byNode)
        cache.measureAhead(modMap::drawingWidths(layout, nodes, measure, memo));
    return layout;
}

void drawingAhead(const MapLayout &layout, const NoeudList &nodes, CachedImageSurface &cache,
    CaptionWidthMemo &memo, const std::vector<bool> *drawn)
{
    if (!memo.keptFor(cache))
        return;
    keepAhead(
        modMap::drawingWidths(layout, nodes, cache, &memo, drawn), nodes, cache, cache, memo, true);
}

MapLayout Redessiner(Document &doc, CachedImageSurface &cache, const DrawOptions &options)
{
    cache.clear();
    if (doc.Noeuds.isEmpty())
        return MapLayout {};
    MapLayout layout = layOut(doc.Noeuds, cache, cache, options.layout, options.folding);
    modMap::storePositions(doc.Noeuds, layout);
    modMap::drawMap(doc, cache, options, layout);
    return layout;
}

void captionsInView(const MapLayout &layout, const NoeudList &nodes, const ViewSurface &view,
    const std::vector<bool> *drawn, std::vector<bool> &shown)
{
    const std::size_t count = std::min(std::size_t(nodes.size()), layout.captions.size());
    shown.assign(count, false);
    const float twips = view.twipsPerPixelY();
    for (std::size_t i = 0; i < count; ++i) {
        const MapCaption &c = layout.captions[i];
        if (!c.shown || (drawn && (i >= drawn->size() || !(*drawn)[i])))
            continue;
        const double em = std::abs(double(modEcriture::fontHeight(twips, c.size)));
        const double e = (0.75 * double(nodes[qsizetype(i)].Legende.size()) + 2.0) * em + 2.0
            + double(std::max(0.0f, c.height));
        shown[i] = view.mayShow(QRectF(c.place.x - e, c.place.y - e, 2 * e, 2 * e));
    }
}

std::vector<WidthRequest> viewWidths(const MapLayout &layout, const NoeudList &nodes,
    const ViewSurface &view, const std::vector<bool> &shown)
{
    std::vector<WidthRequest> requests;
    viewRequests(layout, nodes, view, shown, false, requests);
    return requests;
}

void measureView(const MapLayout &layout, const NoeudList &nodes, const ViewSurface &view,
    const std::vector<bool> &shown, CachedImageSurface &cache)
{
    std::vector<WidthRequest> requests = viewWidths(layout, nodes, view, shown);
    // Greeked captions measure at 100 % on the cache: the window's memo keeps those widths by
    // node, not the cache's own table, which is what they ask.
    viewRequests(layout, nodes, view, shown, true, requests);
    cache.measureAhead(requests);
}

}
