// Measuring the drawn map and painting it shifted onto a canvas.
#include "export/MapPicture.h"

#include "display/BoundsSurface.h"
#include "display/PainterSurface.h"
#include "display/modMap.h"

#include <cmath>

namespace {
// The drawing as the window makes it, minus the selection mark: nothing is selected.
Document withoutSelection(const Document &doc)
{
    Document copie = doc;
    copie.NoeudCourant = -1;
    return copie;
}
}

namespace MapPicture {

MapPlacement place(const Document &doc, QSize area, bool fit, int margin, qreal dpi,
    const QFont &font, LayoutKind layout)
{
    MapPlacement p { area, area, QPointF(0, 0) };
    if (!fit)
        return p;
    Document copie = withoutSelection(doc);
    BoundsSurface mesure(QSizeF(area), dpi, font);
    DrawOptions options;
    options.layout = layout;
    modMap::Redessiner(copie, mesure, options);
    QRectF etendue = mesure.bounds();
    if (etendue.isNull())
        etendue = QRectF(QPointF(area.width() / 2.0, area.height() / 2.0), QSizeF(0, 0));
    const double left = std::floor(etendue.left()) - margin;
    const double top = std::floor(etendue.top()) - margin;
    const double right = std::ceil(etendue.right()) + margin;
    const double bottom = std::ceil(etendue.bottom()) + margin;
    // Clamped so that a map spread over billions of pixels still gives a size the caller
    // can refuse, instead of an overflow.
    const auto side = [](double v) { return int(std::clamp(v, 1.0, 1e9)); };
    p.canvas = QSize(side(right - left), side(bottom - top));
    p.offset = QPointF(-left, -top);
    return p;
}

bool paint(const Document &doc, QPaintDevice *device, const MapPlacement &placement,
    const QFont &font, LayoutKind layout)
{
    Document copie = withoutSelection(doc);
    PainterSurface surface(device, QSizeF(placement.area), MapBackground, font);
    if (!surface.isActive())
        return false;
    // The canvas may be larger than the area on every side: its rim gets the background too.
    surface.fillCanvas(QRectF(QPointF(0, 0), QSizeF(placement.canvas)), MapBackground);
    surface.shiftOrigin(placement.offset);
    DrawOptions options;
    options.layout = layout;
    modMap::Redessiner(copie, surface, options);
    surface.end();
    return true;
}

}
