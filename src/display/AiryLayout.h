// The spacious layout: where every node and caption goes so that no caption covers another.
#pragma once

#include "display/Surface.h"
#include "model/Noeud.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <array>
#include <vector>

// Coordinates are drawing-area pixels from the centre of the area, x to the right, y downwards,
// the same frame as a node's X and Y.

// One caption as the spacious layout writes it: `lines` one under the other, each centred on
// its own anchor, the first line's anchor being `anchor` (the middle of its top edge) and each
// next one `lineSpacing` further down across the slant. Every line is written slanted by
// `alpha` degrees (counter-clockwise on screen, between -90 and 90, so that nothing reads upside
// down; a multiple of a tenth of a degree, the precision fonts are turned by) in the caption
// font of `size` points.
struct AiryCaption {
    QPointF anchor;
    float alpha = 0;
    quint8 size = 0;
    QStringList lines;
    double lineSpacing = 0;
    // The widest line's width, measured in the caption font unrotated.
    double width = 0;
};

struct AiryNode {
    // False for a node the layout did not reach (below a folded node when folds are honoured,
    // or out of the tree's reach); nothing else of the record is meaningful then.
    bool shown = false;
    QPointF position;
    // Every shown node but the root whose caption is not empty: its caption along the branch
    // from its parent. An empty caption is placed all the same (it keeps a line of room).
    bool hasCaption = false;
    AiryCaption caption;
    std::array<QPointF, 4> box {};
};

struct AiryLayout {
    // One entry per node index of the map.
    std::vector<AiryNode> nodes;
    // The root's ellipse, centred on the root, measured in the surface's own font the way the
    // bubble measures it: its semi-axes in pixels.
    double rootRx = 0;
    double rootRy = 0;
    // The rectangle holding every shown caption box, node point and the root's ellipse.
    QRectF extent;
};

namespace Airy {

// The box a placed caption covers as drawn: its four corners, the top edge first (left then
// right along the text), then bottom right and bottom left. The drawing, the caption hit test
// and the layout's own separation checks all use this one box.
std::array<QPointF, 4> captionCorners(const AiryCaption &caption);

// Whether the point lies in the caption's box (edges included).
bool captionContains(const AiryCaption &caption, const QPointF &point);

// Caption size in points of a node at `level` (the root's children are level 2): it depends
// on the level alone, so that a node added deep down resizes nothing else.
quint8 captionSize(qint32 level);

// The lines a caption is written on: the caption itself up to `MaxLineChars` characters;
// longer, wrapped at spaces on up to three lines of similar length, the third ending in "…"
// when the text does not fit. Line breaks in the caption count as spaces.
inline constexpr int MaxLineChars = 30;
QStringList wrapCaption(const QString &text);

// Lays the map out, measuring every caption in its caption font on `surface` (whose current
// font stays). With `folding`, a folded node is a leaf and nothing below it is shown. Forced
// nodes stay where their X and Y put them and their subtrees fan out around them; every other
// position is the layout's own, and the map is not changed. On a big map the subtrees of the
// root's children are placed side by side, by the global thread pool's threads as well as the
// calling one, with the very same result as `sideBySide` false gives: every family placed one
// after another on the calling thread.
AiryLayout layOut(
    const NoeudList &nodes, Surface &surface, bool folding = false, bool sideBySide = true);

}
