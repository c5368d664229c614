// The layout of a map as a value: where each node stands and where each caption is written.
#pragma once

#include "display/Surface.h"
#include "model/Noeud.h"

#include <QPoint>
#include <QStringList>

#include <optional>
#include <vector>

// The ways of laying a map out. Classic is the program's own radial layout, which every
// file's forced positions and every printout were made with; airy gives each subtree the room
// its captions need, so that no caption covers another. The choice is the user's, never the
// map's.
enum class LayoutKind { Classic, Airy };

// The layout's name in the settings and on the command line: "classic" or "airy". Anything
// else reads as classic, the layout every map was made with.
QString layoutSettingValue(LayoutKind kind);
LayoutKind layoutFromSetting(const QString &value);
std::optional<LayoutKind> layoutFromName(const QString &name);

// Where a child's caption is written: the middle of the top edge of its first line in
// drawing-area pixels, and its slant in degrees (between -90 and 90, so it never reads upside
// down). The drawing and the caption hit test both place captions with it.
struct SlantedCaption {
    qint32 x;
    qint32 y;
    float alpha;
};

// A child's caption as the drawing writes it.
struct MapCaption {
    SlantedCaption place { 0, 0, 0 };
    // Caption size in points.
    quint8 size = 0;
    // Whether the node has a caption drawn at all: false for the root, for nodes not laid out
    // (a fold hides them) and for nodes nobody's child list reaches.
    bool shown = false;
    // The lines written, first to last, each one `lineSpacing` pixels below the one before
    // across the slant and centred like it; empty for the node's caption on one line as it
    // stands.
    QStringList lines;
    float lineSpacing = 0;
    // The box the lines cover, along and across the slant, when the layout measured it; less
    // than zero when the box is the caption's own measure in its size (see captionBox).
    float width = -1;
    float height = -1;
};

// One layout of the map, for one drawing area. Positions are whole pixels from the area's
// centre, one per node; the rules' node records receive them through NodePositions::store.
struct MapLayout {
    LayoutKind kind = LayoutKind::Classic;
    // Whether folds were honoured: nodes below a folded node are then not laid out.
    bool folding = false;
    // The tree height the branch widths (and the classic caption sizes) were taken from.
    qint32 profondeur = 1;
    // Half the drawing area the caption anchors refer to, and the height of the letter "O"
    // in the surface's own font, which moves a caption off its branch.
    double halfWidth = 0;
    double halfHeight = 0;
    float letterHeight = 0;
    // One per node of the map.
    std::vector<QPoint> positions;
    // Whether the layout reached the node; the others keep the positions they had.
    std::vector<bool> placed;
    std::vector<MapCaption> captions;

    // Where the layout put node `index` of `nodes`: its record's place when the value does
    // not cover it (a value made before the node was added).
    QPoint positionOf(qint32 index, const NoeudList &nodes) const
    {
        if (index >= 0 && std::size_t(index) < positions.size())
            return positions[std::size_t(index)];
        const Noeud &n = nodes[index];
        return QPoint(n.X, n.Y);
    }
    bool isPlaced(qint32 index) const
    {
        return index >= 0 && std::size_t(index) < placed.size() && placed[std::size_t(index)];
    }
    // The caption of node `index`, or nullptr when none is drawn for it.
    const MapCaption *caption(qint32 index) const
    {
        if (index < 0 || std::size_t(index) >= captions.size())
            return nullptr;
        const MapCaption &c = captions[std::size_t(index)];
        return c.shown ? &c : nullptr;
    }
};

// A caption's box in the drawing area: the middle of its top edge, its slant, and its length
// along the slant and height across it.
struct SlantedBox {
    SlantedCaption place;
    double width;
    double height;
};
