// What the map window's last drawing showed, node by node: where each node's drawing can
// reach, so that what cannot show is not drawn, and what a new drawing changes, so that only
// that is drawn again.
#pragma once

#include "display/MapLayout.h"
#include "display/MapView.h"
#include "display/Surface.h"
#include "display/modMap.h"
#include "model/Document.h"

#include <QRegion>
#include <QSize>

#include <optional>
#include <vector>

class DrawnFrame {
public:
    // Takes note of the map as it is about to be drawn, laid out as `layout` says, through
    // `view` on an
    // image of `image` pixels; `measure` is the surface the layout measured on, its own font in
    // force. Gives the window pixels that differ from the drawing noted last, or nothing when
    // the whole picture must be drawn: the first time, after forget(), when the view, the
    // image, the tree's shape or the order of the drawing changed, or when the change covers
    // much of the picture.
    // `sameMap` says that the records and the layout are those of the last change(): only the
    // selection and the find bar's marks can differ, and only their nodes are compared.
    std::optional<QRegion> change(const Document &doc, const MapLayout &layout, Surface &measure,
        const DrawOptions &options, const MapView &view, QSize image, bool sameMap = false);
    // The picture now shows the map noted last through `view`, drawn whole or moved and
    // completed (a pan, a zoom): what a later change is compared with.
    void shown(const MapView &view);
    // The nodes whose drawing can reach `area` (window pixels), one flag each, through the
    // view of the last change() or shown().
    // When `order` is given and few nodes are drawn, it receives their steps in the order of
    // the last change()'s walk; else it is left empty.
    void cull(const QRegion &area, std::vector<bool> &drawn,
        std::vector<DrawStep> *order = nullptr) const;
    // Node `index`'s parent as the last change() walked the map: -1 for the root, -2 when the
    // walk did not reach it.
    qint32 parentOf(qint32 index) const;
    // Nothing is known of the picture any more.
    void forget() { m_valid = false; }
    // The same, and the memory held for the nodes goes.
    void release() { *this = DrawnFrame(); }
    // Bytes held for the nodes.
    std::size_t bytes() const;

private:
    // What a node's own drawing depends on: its branch from its parent, its caption, its marks
    // and its selection disc (the bubble and the URL for the root).
    struct Node {
        QString caption;
        qint32 x = 0;
        qint32 y = 0;
        // The parent's place: a forced child's branch follows it.
        qint32 px = 0;
        qint32 py = 0;
        qint32 parent = -1;
        qint32 level = 0;
        qint32 foldCount = 0;
        // The caption as the layout places it: anchor, slant, size, lines and measured box.
        qint32 cx = 0;
        qint32 cy = 0;
        float alpha = 0;
        float cw = -1;
        float ch = -1;
        QStringList lines;
        quint8 size = 0;
        quint8 flags = 0;
        bool operator==(const Node &) const = default;
    };
    // Every field but the two texts (and the flags when `flags` is false): a field added to
    // Node must be added there too.
    static bool sameFields(const Node &a, const Node &b, bool flags);
    // Where a node's drawing can reach, in drawing-area pixels at 100 %; an empty box when it
    // is not drawn, an infinite one when it can reach anywhere.
    struct Box {
        float left = 0;
        float top = 0;
        float right = -1;
        float bottom = -1;
    };
    struct Setting {
        QSize image;
        QSizeF area;
        double zoom = 1;
        QPointF centre;
        qint32 profondeur = 0;
        float heightO = 0;
        float twips = 0;
        LayoutKind kind = LayoutKind::Classic;
        bool showForced = true;
        bool folding = false;
        QString rootUrl;
        bool operator==(const Setting &) const = default;
    };
    static Setting settingOf(const Document &doc, const MapLayout &layout, Surface &measure,
        const DrawOptions &options, const MapView &view, QSize image);
    // The change of a map that is as it was: its marks alone.
    std::optional<QRegion> marksChange(const Document &doc, const DrawOptions &options);
    // The selection and the find bar's marks drawn, for marksChange to compare with.
    void noteMarks(const Document &doc, const DrawOptions &options);
    // The boxes of every node from the records, for the view's zoom: captions drawn at
    // another zoom than 100 % are given room for fonts a whole pixel high.
    void makeBoxes();
    Box boxOf(const Node &n) const;
    Box rootBox(const Document &doc, Surface &measure) const;
    // Where the marks drawn at a node's point reach, for a node that is not the root.
    Box marksBox(const Node &n) const;
    QRect toWindow(const Box &b) const;

    bool m_valid = false;
    Setting m_setting;
    MapView m_view;
    std::vector<Node> m_nodes;
    std::vector<Box> m_boxes;
    Box m_root;
    // The caption widths' allowance the boxes were made with.
    float m_boxSlack = 0;
    // For each node, the rank of its entry and of its exit in the last drawing's order (-1
    // when it was not drawn).
    std::vector<qint64> m_ranks;
    qint32 m_selected = -1;
    std::vector<bool> m_matches;
    // Per caption size, the letter height; per level, the branch width.
    std::vector<float> m_em;
    std::vector<float> m_pen;
};
