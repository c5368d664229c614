// The comparison of a map with what its last layout was made from.
#include "display/LayoutInputs.h"

void LayoutInputs::note(const NoeudList &nodes, LayoutKind kind, const Surface &surface)
{
    m_valid = true;
    m_surface = &surface;
    m_kind = kind;
    m_width = surface.width();
    m_height = surface.height();
    m_twips = surface.twipsPerPixelY();
    // Written over the last ones: sharing a text or a list again costs no allocation.
    m_nodes.resize(std::size_t(nodes.size()));
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Noeud &n = nodes[i];
        Node &k = m_nodes[std::size_t(i)];
        k.caption = n.Legende;
        k.children = n.Fils;
        k.extras = n.extras.data();
        k.x = n.X;
        k.y = n.Y;
        k.count = n.NbFils;
        k.forced = n.PosForcee;
        k.folded = n.folded;
    }
}

bool LayoutInputs::same(const NoeudList &nodes, LayoutKind kind, const Surface &surface) const
{
    if (!m_valid || &surface != m_surface || kind != m_kind || surface.width() != m_width
        || surface.height() != m_height || surface.twipsPerPixelY() != m_twips
        || std::size_t(nodes.size()) != m_nodes.size())
        return false;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Noeud &n = nodes[i];
        const Node &k = m_nodes[std::size_t(i)];
        // A text or a list changed in place no longer shares its data with the one kept.
        if (n.X != k.x || n.Y != k.y || n.NbFils != k.count || n.PosForcee != k.forced
            || n.folded != k.folded || n.Legende.constData() != k.caption.constData()
            || n.Legende.size() != k.caption.size() || n.Fils.constData() != k.children.constData()
            || n.Fils.size() != k.children.size() || n.extras.data() != k.extras)
            return false;
    }
    return true;
}
