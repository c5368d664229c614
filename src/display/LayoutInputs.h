// What the last layout of a map was made from, node by node, so that a window can tell that a
// new layout would give the same value and keep the one it has.
#pragma once

#include "display/MapLayout.h"
#include "display/Surface.h"
#include "model/Noeud.h"

#include <vector>

// A layout reads each node's caption, children, forced flag, fold and place, the layout kind
// and the surface it measures on; the same of all of them gives the same layout. Captions and
// child lists are held shared: one changed where it stands is detached from the copy kept here,
// so that comparing where their data lie is enough. The extras are held too, though no layout
// reads them: the window takes a map whose layout it keeps for the map it drew last, and the
// drawing marks a note (extras are never changed in place: a new note is a new payload).
class LayoutInputs {
public:
    // Takes note of `nodes` as laid out just now in `kind` on `surface`, positions stored.
    void note(const NoeudList &nodes, LayoutKind kind, const Surface &surface);
    // Whether nothing a layout reads, nor any extras, has changed since the last note.
    bool same(const NoeudList &nodes, LayoutKind kind, const Surface &surface) const;
    void forget() { *this = LayoutInputs(); }
    std::size_t bytes() const { return m_nodes.capacity() * sizeof(Node); }

private:
    struct Node {
        QString caption;
        QVector<qint32> children;
        const NodeExtras *extras = nullptr;
        qint32 x = 0;
        qint32 y = 0;
        quint8 count = 0;
        bool forced = false;
        bool folded = false;
    };
    bool m_valid = false;
    const Surface *m_surface = nullptr;
    LayoutKind m_kind = LayoutKind::Classic;
    float m_width = 0;
    float m_height = 0;
    float m_twips = 0;
    std::vector<Node> m_nodes;
};
