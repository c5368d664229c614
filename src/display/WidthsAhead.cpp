/*
 * Turns a node tree, or a finished layout, into a flat list of text and font height pairs. Nothing
 * is measured here: the surface only supplies its twips per pixel and identifies whose widths the
 * memo holds. One function walks the tree before positions exist, so it must work out sizes from
 * levels; the other runs on the layout's value and reads the sizes already chosen there. Both skip
 * what the memo already has, so their result depends on when they are called.
 */
#include "display/WidthsAhead.h"

#include "display/AiryLayout.h"
#include "display/CaptionWidthMemo.h"
#include "display/modEcriture.h"
#include "display/modMap.h"
#include "model/TreeWalk.h"

namespace modMap {

std::vector<WidthRequest> layoutWidths(const NoeudList &nodes, const Surface &surface,
    LayoutKind kind, qint32 depth, bool folding, const CaptionWidthMemo *memo)
{
    std::vector<WidthRequest> requests;
    if (nodes.isEmpty())
        return requests;
    // Only a first guess: wrapped captions can give several requests per node, and the vector then
    // grows.
    requests.reserve(std::size_t(nodes.size()));
    const float twips = surface.twipsPerPixelY();
    const QString os = QStringLiteral("OO");
    walkTree(
        nodes, 0, 1, folding,
        [&](const TreeStep &step) {
            const Noeud &node = nodes[step.node];
            if (kind == LayoutKind::Airy) {
                // The root is measured in the surface's own font, as its bubble is drawn.
                if (step.parent < 0)
                    return;
                const qint32 h = modEcriture::fontHeight(twips, Airy::captionSize(step.level));
                for (const QString &line : Airy::wrapCaption(node.Legende))
                    requests.push_back({ h, line });
                return;
            }
            // A child is placed at its caption's width in its parent's level's size; the
            // root's widths, in its own level's, push its children out.
            const qint32 level = step.parent < 0 ? step.level : step.level - 1;
            // For example, a child at level 3 is measured in the size of level 2.
            const qint32 h = modEcriture::fontHeight(twips, captionSize(depth, level));
            if (step.parent < 0) {
                // Neither root request names its node, so both are listed even when a memo is
                // given.
                requests.push_back({ h, node.Legende + os });
                requests.push_back({ h, node.Legende });
                return;
            }
            // Skips this node's own request only; the walk itself goes on.
            if (node.PosForcee || (memo && memo->find(surface, step.node, node.Legende, h)))
                return;
            requests.push_back({ h, node.Legende + os, step.node });
        },
        [](const TreeStep &) {});
    return requests;
}

std::vector<WidthRequest> drawingWidths(const MapLayout &layout, const NoeudList &nodes,
    const Surface &surface, const CaptionWidthMemo *memo, const std::vector<bool> *drawn)
{
    std::vector<WidthRequest> requests;
    // The shorter of the two bounds the loop, so both can be indexed by i.
    const std::size_t count = std::min(std::size_t(nodes.size()), layout.captions.size());
    requests.reserve(count);
    const float twips = surface.twipsPerPixelY();
    for (std::size_t i = 0; i < count; ++i) {
        const MapCaption &c = layout.captions[i];
        // A node past the end of the flags counts as not drawn.
        if (!c.shown || (drawn && (i >= drawn->size() || !(*drawn)[i])))
            continue;
        const qint32 h = modEcriture::fontHeight(twips, c.size);
        if (!c.lines.isEmpty()) {
            for (const QString &line : c.lines)
                requests.push_back({ h, line });
            continue;
        }
        const QString &text = nodes[qsizetype(i)].Legende;
        // Looks up the caption without "OO", a separate lookup from the one layoutWidths makes.
        if (memo && memo->findAlone(surface, qint32(i), text, h))
            continue;
        requests.push_back({ h, text, qint32(i) });
    }
    return requests;
}

}
