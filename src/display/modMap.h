// The radial layout of the tree and its drawing on a surface.
#pragma once

#include "display/MapLayout.h"
#include "display/Surface.h"
#include "model/Document.h"

#include <QColor>

#include <vector>

class CaptionWidthMemo;

// The background of the map's drawing area, wherever the map is drawn on screen or to a picture.
inline const QColor MapBackground(255, 255, 224);

// One step of the drawing's walk: a node entered (its branch and caption drawn) or left (its
// marks, its selection disc, the root's bubble).
struct DrawStep {
    qint32 node;
    qint32 parent;
    qint32 level;
    bool leave;
};

struct DrawOptions {
    // Draw the blue marks of forced children.
    bool showForcedPositions = true;
    // Honour the nodes' folded flags: a folded node is laid out and drawn as a leaf with a
    // mark that counts its hidden nodes, and the rest as if those nodes were not there. Only
    // the map window asks for it; files, export and printing always show the whole map.
    bool folding = false;
    // One flag per node, the nodes to mark as found (the map window's find bar), or none.
    const std::vector<bool> *matches = nullptr;
    // How the map is laid out when it is drawn from scratch.
    LayoutKind layout = LayoutKind::Classic;
    // One flag per node, the nodes whose branch, caption and marks are drawn (the map
    // window's culling: what cannot show is skipped before any font, width or sprite work),
    // or none for all. The root is always drawn: the drawing ends in the state its bubble
    // leaves.
    const std::vector<bool> *drawn = nullptr;
    // The drawn nodes' steps in the walk's order, root first and last, when the caller knows
    // them: a few nodes of a large map drawn again follow them instead of walking the tree.
    const std::vector<DrawStep> *order = nullptr;
    // Mark the nodes that have a note (read from another editor's file) with a small sheet by
    // their point. Only the map window asks for it.
    bool noteMarks = false;
    // The caption widths the map window keeps node by node for its own surface: a caption
    // drawn on it takes its width from there when its text and font are the same.
    CaptionWidthMemo *widths = nullptr;
    // One flag per node, the captions that can show where the map window draws through a cut
    // (CacheSchedule::captionsInView), or none for all: the others are skipped before any
    // font is made.
    const std::vector<bool> *captions = nullptr;
};

namespace modEcriture {
class CaptionFonts;
}

namespace modMap {

using ::SlantedCaption;

// Number of levels of the subtree of `index`: 1 for a leaf. With `folding`, a folded node
// counts as a leaf.
qint32 Profondeur(const NoeudList &nodes, qint32 index, bool folding = false);

// The layout of the whole map from the root, the way `kind` says, measuring captions on
// `surface`, whose size is the drawing area's; nothing is stored. With `folding`, the nodes
// below a folded node are not laid out (they keep the positions they had) and the others are
// placed as if those nodes were not in the map. `depth` is the tree's height, folds
// honoured as `folding` says, when the caller has it. The classic layout takes the widths
// `memo` kept for the same captions on the same surface, and keeps those it measures.
MapLayout layOutMap(const NoeudList &nodes, Surface &surface, LayoutKind kind, bool folding);
MapLayout layOutMap(const NoeudList &nodes, Surface &surface, LayoutKind kind, bool folding,
    qint32 depth, CaptionWidthMemo *memo = nullptr);
// The classic captions of the map as its records place it now, for drawing the subtree of
// `index`, at `level`, without laying it out again.
MapLayout storedLayout(const NoeudList &nodes, Surface &surface, bool folding = false,
    qint32 index = 0, qint32 level = 1);
// A value for the map as it stands, for a layout to fill: every node where its record puts it,
// none placed, no caption, the drawing area and the letter height taken from `surface`.
MapLayout emptyLayout(const NoeudList &nodes, Surface &surface, qint32 depth, bool folding);
// Writes the positions of the nodes `layout` placed into their records, as NodePositions::store
// does: for the copies that printing and pictures lay out.
void storePositions(NoeudList &nodes, const MapLayout &layout);
// The box the drawing covers with node `index`'s caption, measured with `fonts` when the
// layout left it to the caption's own measure; an empty box for a node without a caption.
SlantedBox captionBox(const MapLayout &layout, const NoeudList &nodes, qint32 index,
    modEcriture::CaptionFonts &fonts);

// Lays the whole map out from the root and stores the positions; returns the layout. The
// classic layout takes the widths `memo` keeps. (A cached surface's widths are measured ahead
// by CacheSchedule::layOut.)
MapLayout CalculerPositions(NoeudList &nodes, Surface &surface, bool folding = false,
    LayoutKind kind = LayoutKind::Classic, CaptionWidthMemo *memo = nullptr);

// Stores the position of node `index` and lays its subtree out in the sector from `start` to
// `end` degrees, the node being at `level` (the root is level 1).
void PlacerNoeud(NoeudList &nodes, Surface &surface, qint32 index, double start, double end,
    double x, double y, qint32 level);

// Clears the surface, lays the map out, stores the positions and draws it; returns the layout
// drawn.
MapLayout Redessiner(Document &doc, Surface &surface, const DrawOptions &options);

// Draws the whole map as `layout` places its nodes and captions, without clearing.
void drawMap(
    const Document &doc, Surface &surface, const DrawOptions &options, const MapLayout &layout);

// Draws the branches, captions and marks of the subtree of `index`, at `level`; the
// bubble too when the level is 1. Positions are those already stored.
void DessinerArbre(
    const Document &doc, Surface &surface, const DrawOptions &options, qint32 index, qint32 level);

// The bubble of node `index` at (x, y) from the centre: white ellipse, caption and URL, and
// the dotted box when it is the selected node.
void DessinerBulle(const Document &doc, Surface &surface, qint32 x, qint32 y, qint32 index);

// Where the classic layout writes a child's caption, for a parent at `level` and the letter
// height `letterHeight` of the surface's own font; from the two nodes' positions.
SlantedCaption placeCaption(double halfWidth, double halfHeight, const Noeud &parent,
    const Noeud &child, qint32 level, float letterHeight);
SlantedCaption placeCaption(double halfWidth, double halfHeight, qint32 x0, qint32 y0, qint32 xc,
    qint32 yc, qint32 level, float letterHeight);

// Caption size in points of the children of a node at `level` in a tree `depth` high.
quint8 captionSize(qint32 depth, qint32 level);
// Width in pixels of the branches from a node at `level`.
int branchWidth(qint32 depth, qint32 level);
// Colour of the branches from a node at `level`, and of their captions.
QColor levelColor(qint32 level);

}
