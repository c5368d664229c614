// The view's arithmetic.
#include "display/MapView.h"

#include <algorithm>
#include <cmath>

QPointF MapView::toWindow(const QPointF &areaPoint, const QSizeF &area) const
{
    // Exactly the same pixels at 100 % centred, with no rounding on the way.
    if (isIdentity())
        return areaPoint;
    const QPointF middle(area.width() / 2.0, area.height() / 2.0);
    return middle + m_zoom * (areaPoint - middle - m_centre);
}

QPointF MapView::toArea(const QPointF &windowPoint, const QSizeF &area) const
{
    if (isIdentity())
        return windowPoint;
    const QPointF middle(area.width() / 2.0, area.height() / 2.0);
    return (windowPoint - middle) / m_zoom + middle + m_centre;
}

bool MapView::zoomBy(double factor, const QPointF &anchor, const QSizeF &area)
{
    const double zoom = std::clamp(m_zoom * factor, std::min(ZoomMin, m_zoom), ZoomMax);
    if (zoom == m_zoom)
        return false;
    const QPointF point = toArea(anchor, area);
    const QPointF middle(area.width() / 2.0, area.height() / 2.0);
    m_zoom = zoom;
    m_centre = point - middle - (anchor - middle) / m_zoom;
    roundOffset();
    return true;
}

void MapView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, ZoomMin, ZoomMax);
    roundOffset();
}

void MapView::moveBy(const QPointF &offset)
{
    m_centre -= offset / m_zoom;
    roundOffset();
}

void MapView::fitTo(const QRectF &map, const QSizeF &area, double margin)
{
    const double l = std::max(1.0, area.width() - 2 * margin);
    const double h = std::max(1.0, area.height() - 2 * margin);
    const double zoom = std::min(l / std::max(1.0, map.width()), h / std::max(1.0, map.height()));
    // A map that already fits is shown at its real size, not blown up.
    m_zoom = std::clamp(zoom, FitMin, 1.0);
    m_centre = map.center() - QPointF(area.width() / 2.0, area.height() / 2.0);
    roundOffset();
}

QPointF MapView::offsetToShow(const QPointF &areaPoint, const QSizeF &area, double margin) const
{
    const QPointF p = toWindow(areaPoint, area);
    auto axis = [margin](double v, double size) {
        // A window too small for the margins keeps the point in its middle.
        const double m = std::min(margin, size / 2.0);
        if (v < m)
            return std::ceil(m - v);
        if (v > size - m)
            return std::floor(size - m - v);
        return 0.0;
    };
    return QPointF(axis(p.x(), area.width()), axis(p.y(), area.height()));
}

void MapView::roundOffset()
{
    // Steps that come back to 100 % centred give back the exact drawing of 100 %.
    if (std::abs(m_zoom - 1.0) < 1e-9)
        m_zoom = 1.0;
    if (m_zoom == 1.0 && std::abs(m_centre.x()) < 1e-6 && std::abs(m_centre.y()) < 1e-6)
        m_centre = QPointF();
}
