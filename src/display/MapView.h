// The map window's view: a zoom and the map point shown at the middle of the window.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Drawing-area points are pixels from the area's top-left corner, as the layout and the rules
// use them; window points are the pixels shown. The view keeps the map point (in pixels from
// the area's centre, at 100 %) that sits at the middle of the window, so that a resize, which
// re-centres the map, keeps what was in the middle there. At 100 % centred it is the identity.
class MapView {
public:
    static constexpr double ZoomMin = 0.05;
    static constexpr double ZoomMax = 8.0;
    // Fitting a large map goes further down than the zoom steps, which then climb back from
    // there.
    static constexpr double FitMin = 0.01;
    // One step of the zoom commands and of a wheel notch.
    static constexpr double ZoomStep = 1.25;

    double zoom() const { return m_zoom; }
    QPointF centre() const { return m_centre; }
    bool isIdentity() const { return m_zoom == 1.0 && m_centre.isNull(); }
    void reset() { *this = MapView(); }

    QPointF toWindow(const QPointF &areaPoint, const QSizeF &area) const;
    QPointF toArea(const QPointF &windowPoint, const QSizeF &area) const;

    // Zooms by `factor` (kept within ZoomMin..ZoomMax) so that the drawing point under the
    // window point `anchor` stays there. False when the zoom was already at its bound.
    bool zoomBy(double factor, const QPointF &anchor, const QSizeF &area);
    // Sets the zoom, keeping the middle of the window where it is.
    void setZoom(double zoom);
    // Moves what is shown by `offset` window pixels (the map follows the pointer).
    void moveBy(const QPointF &offset);
    // Zooms and centres so that `map` (drawing-area pixels) fits the window with `margin`
    // window pixels all round; never beyond 100 %, never below FitMin.
    void fitTo(const QRectF &map, const QSizeF &area, double margin);
    // The whole-pixel move that brings the drawing point `areaPoint` at least `margin` window
    // pixels inside the window, or (0, 0) when it is already there. Far-off points (a node pinned
    // at the end of the 32-bit range, at 800 %) give moves no int holds: it stays a double.
    QPointF offsetToShow(const QPointF &areaPoint, const QSizeF &area, double margin) const;

private:
    void roundOffset();

    double m_zoom = 1.0;
    QPointF m_centre;
};
