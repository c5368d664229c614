// Arrow-key navigation over the laid-out map.
#include "display/modDeplacements.h"

#include "model/Folding.h"
#include "model/Geometry.h"

#include <cmath>

namespace modDeplacements {

namespace {

    // Bearings and distances are single precision on purpose: the sector bounds below are
    // single-precision values, and which of two keys reaches a node near a diagonal depends on
    // the rounding.
    constexpr float sectorBound(int quarters, double margin)
    {
        return float(quarters * Pi / 4 + margin);
    }

    // Each sector is the quarter-turn around its axis widened by 0.05 rad on both sides, so
    // neighbouring sectors overlap around the diagonals. Bounds are inclusive.
    bool inSector(float theta, qint32 d)
    {
        switch (d) {
        case Left:
            return theta >= sectorBound(3, -0.05) && theta <= sectorBound(5, 0.05);
        case Right:
            return theta >= sectorBound(7, -0.05) || theta <= sectorBound(1, 0.05);
        case Down:
            return theta >= sectorBound(1, -0.05) && theta <= sectorBound(3, 0.05);
        case Up:
            return theta >= sectorBound(5, -0.05) && theta <= sectorBound(7, 0.05);
        default:
            return false;
        }
    }

}

qint32 ChercherVoisin(
    const NoeudList &nodes, qint32 x0, qint32 y0, qint32 d, const std::vector<bool> *hidden)
{
    qint32 best = -1;
    float bestDistance = 0;
    for (qint32 i = 0; i < nodes.size(); ++i) {
        const Noeud &n = nodes[i];
        if (n.X == x0 && n.Y == y0)
            continue;
        // Hidden nodes keep the places of an older layout: they are not on the screen.
        if (hidden && std::size_t(i) < hidden->size() && (*hidden)[std::size_t(i)])
            continue;
        // 64-bit differences: positions anywhere in the 32-bit range cannot overflow.
        const qint64 dx = qint64(n.X) - x0;
        const qint64 dy = qint64(n.Y) - y0;
        // The small offset keeps the division defined straight above and below.
        float theta = float(std::atan(double(dy) / (double(dx) + 0.000001)));
        if (dx < 0)
            theta = float(theta + Pi);
        while (theta < 0)
            theta = float(theta + 6.283185307);
        while (theta > 6.2831855)
            theta = float(theta - 6.283185307);
        if (!inSector(theta, d))
            continue;
        const float distance = float(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
        // Strictly nearer only: among equal distances the lowest index stays.
        if (best == -1 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

qint32 ChercherVoisin(
    NoeudList &nodes, Surface &surface, qint32 from, qint32 d, bool folding, LayoutKind kind)
{
    if (from < 0 || from >= nodes.size())
        return -1;
    // Search from where the layout puts the node now: a node just dragged is searched from
    // its forced place.
    modMap::CalculerPositions(nodes, surface, folding, kind);
    if (!folding)
        return ChercherVoisin(nodes, nodes[from].X, nodes[from].Y, d);
    const std::vector<bool> caches = Folding::hiddenNodes(nodes);
    return ChercherVoisin(
        nodes, nodes[from].X, nodes[from].Y, d, caches.empty() ? nullptr : &caches);
}

}
