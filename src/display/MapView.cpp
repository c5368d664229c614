// The view's arithmetic.
#include "display/MapView.h"

#include <algorithm>
#include <cmath>

QPointF MapView::toWindow(const QPointF &zone, const QSizeF &aire) const
{
    // Exactly the same pixels at 100 % centred, with no rounding on the way.
    if (isIdentity())
        return zone;
    const QPointF milieu(aire.width() / 2.0, aire.height() / 2.0);
    return milieu + m_zoom * (zone - milieu - m_centre);
}

QPointF MapView::toArea(const QPointF &fenetre, const QSizeF &aire) const
{
    if (isIdentity())
        return fenetre;
    const QPointF milieu(aire.width() / 2.0, aire.height() / 2.0);
    return (fenetre - milieu) / m_zoom + milieu + m_centre;
}

bool MapView::zoomBy(double facteur, const QPointF &fixe, const QSizeF &aire)
{
    const double zoom = std::clamp(m_zoom * facteur, std::min(ZoomMin, m_zoom), ZoomMax);
    if (zoom == m_zoom)
        return false;
    const QPointF point = toArea(fixe, aire);
    const QPointF milieu(aire.width() / 2.0, aire.height() / 2.0);
    m_zoom = zoom;
    m_centre = point - milieu - (fixe - milieu) / m_zoom;
    roundOffset();
    return true;
}

void MapView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, ZoomMin, ZoomMax);
    roundOffset();
}

void MapView::deplacer(const QPointF &decalage)
{
    m_centre -= decalage / m_zoom;
    roundOffset();
}

void MapView::ajuster(const QRectF &carte, const QSizeF &aire, double marge)
{
    const double l = std::max(1.0, aire.width() - 2 * marge);
    const double h = std::max(1.0, aire.height() - 2 * marge);
    const double zoom
        = std::min(l / std::max(1.0, carte.width()), h / std::max(1.0, carte.height()));
    // A map that already fits is shown at its real size, not blown up.
    m_zoom = std::clamp(zoom, FitMin, 1.0);
    m_centre = carte.center() - QPointF(aire.width() / 2.0, aire.height() / 2.0);
    roundOffset();
}

QPointF MapView::offsetToShow(const QPointF &zone, const QSizeF &aire, double marge) const
{
    const QPointF p = toWindow(zone, aire);
    auto axe = [marge](double v, double taille) {
        // A window too small for the margins keeps the point in its middle.
        const double m = std::min(marge, taille / 2.0);
        if (v < m)
            return std::ceil(m - v);
        if (v > taille - m)
            return std::floor(taille - m - v);
        return 0.0;
    };
    return QPointF(axe(p.x(), aire.width()), axe(p.y(), aire.height()));
}

void MapView::roundOffset()
{
    // Steps that come back to 100 % centred give back the exact drawing of 100 %.
    if (std::abs(m_zoom - 1.0) < 1e-9)
        m_zoom = 1.0;
    if (m_zoom == 1.0 && std::abs(m_centre.x()) < 1e-6 && std::abs(m_centre.y()) < 1e-6)
        m_centre = QPointF();
}
