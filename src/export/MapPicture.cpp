// Measuring the drawn map and painting it shifted onto a canvas.
#include "export/MapPicture.h"

#include "display/BoundsSurface.h"
#include "display/PainterSurface.h"
#include "display/ViewSurface.h"
#include "display/cache/CacheSchedule.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"
#include "export/AreaSurface.h"

#include <QFontInfo>

#include <cmath>

// The cached surface starts on one pixel, enough to measure with: its image takes the
// canvas's size once the layout has told what that is, and the widths stay.
PictureDrawing::PictureDrawing(
    const Document &doc, QSize area, qreal dpi, const QFont &font, LayoutKind layout)
    : m_doc(unselectedCopy(doc.Noeuds))
    , m_area(area)
    , m_font(font)
    , m_kind(layout)
    , m_surface(std::make_unique<CachedImageSurface>(QSize(1, 1), dpi, MapBackground, font))
{
    // A picture's captions are drawn once each.
    m_surface->keepNoCaptions();
    if (m_doc.Noeuds.isEmpty())
        return;
    // Laid out at 100 % whatever the picture's scale, as the map window lays its map out.
    AreaSurface areaSurface(*m_surface, QSizeF(area), QPointF(0, 0));
    m_layout = CacheSchedule::layOut(m_doc.Noeuds, areaSurface, *m_surface, layout, false);
    modMap::storePositions(m_doc.Noeuds, m_layout);
}

PictureDrawing::~PictureDrawing() = default;

MapPlacement PictureDrawing::place(bool fit, int margin)
{
    MapPlacement p { m_area, m_area, QPointF(0, 0) };
    if (!fit)
        return p;
    BoundsSurface measuring(QSizeF(m_area), *m_surface);
    DrawOptions options;
    options.layout = m_kind;
    if (!m_doc.Noeuds.isEmpty())
        modMap::drawMap(m_doc, measuring, options, m_layout);
    QRectF extent = measuring.bounds();
    if (extent.isNull())
        extent = QRectF(QPointF(m_area.width() / 2.0, m_area.height() / 2.0), QSizeF(0, 0));
    const double left = std::floor(extent.left()) - margin;
    const double top = std::floor(extent.top()) - margin;
    const double right = std::ceil(extent.right()) + margin;
    const double bottom = std::ceil(extent.bottom()) + margin;
    // Clamped so that a map spread over billions of pixels still gives a size the caller
    // can refuse, instead of an overflow.
    const auto side = [](double v) { return int(std::clamp(v, 1.0, 1e9)); };
    p.canvas = QSize(side(right - left), side(bottom - top));
    p.offset = QPointF(-left, -top);
    return p;
}

void PictureDrawing::draw(Surface &surface)
{
    surface.clear();
    DrawOptions options;
    options.layout = m_kind;
    if (!m_doc.Noeuds.isEmpty())
        modMap::drawMap(m_doc, surface, options, m_layout);
}

Surface &PictureDrawing::measure()
{
    return *m_surface;
}

QImage PictureDrawing::render(const MapPlacement &placement, int percent)
{
    const QSize imageSize = MapPicture::scaledSize(placement.canvas, percent);
    m_surface->resize(imageSize);
    if (m_surface->image().size() != imageSize)
        return QImage();
    // The area sits at its place on the canvas at 100 %; the view scales the canvas about its
    // top-left corner.
    const double s = percent / 100.0;
    const QPointF middle(imageSize.width() / 2.0, imageSize.height() / 2.0);
    MapView view;
    view.setZoom(s);
    view.moveBy((middle - middle / s) * s);
    if (!m_doc.Noeuds.isEmpty()) {
        DrawOptions options;
        options.layout = m_kind;
        if (percent == 100) {
            // Drawn straight, as the window draws at 100 %.
            AreaSurface areaSurface(*m_surface, QSizeF(placement.area), placement.offset);
            modMap::drawMap(m_doc, areaSurface, options, m_layout);
        } else {
            ViewSurface drawing(*m_surface, view, FontDesc { -QFontInfo(m_font).pixelSize(), 0 });
            AreaSurface areaSurface(drawing, QSizeF(placement.area), placement.offset);
            modMap::drawMap(m_doc, areaSurface, options, m_layout);
        }
    }
    return m_surface->image();
}

namespace MapPicture {

MapPlacement place(const Document &doc, QSize area, bool fit, int margin, qreal dpi,
    const QFont &font, LayoutKind layout)
{
    if (!fit)
        return MapPlacement { area, area, QPointF(0, 0) };
    return PictureDrawing(doc, area, dpi, font, layout).place(fit, margin);
}

void draw(const Document &doc, Surface &surface, LayoutKind layout)
{
    Document copy = unselectedCopy(doc.Noeuds);
    DrawOptions options;
    options.layout = layout;
    modMap::Redessiner(copy, surface, options);
}

QSize scaledSize(QSize canvas, int percent)
{
    const auto side = [percent](int v) {
        return int(std::clamp(std::nearbyint(double(v) * percent / 100.0), 1.0, 2e9));
    };
    return QSize(side(canvas.width()), side(canvas.height()));
}

int largestScaleThatFits(QSize canvas, int limit, int upTo)
{
    for (int p = upTo; p >= 1; --p) {
        const QSize s = scaledSize(canvas, p);
        if (s.width() <= limit && s.height() <= limit)
            return p;
    }
    return 0;
}

QImage render(const Document &doc, const MapPlacement &placement, qreal dpi, const QFont &font,
    int percent, LayoutKind layout)
{
    return PictureDrawing(doc, placement.area, dpi, font, layout).render(placement, percent);
}

bool paint(const Document &doc, QPaintDevice *device, const MapPlacement &placement,
    const QFont &font, int percent, bool transparent, LayoutKind layout)
{
    const QColor background = transparent ? QColor(Qt::transparent) : MapBackground;
    PainterSurface surface(device, QSizeF(placement.area), background, font);
    if (!surface.isActive())
        return false;
    // The canvas may be larger than the area on every side: its rim gets the background too.
    if (!transparent)
        surface.fillCanvas(
            QRectF(QPointF(0, 0), QSizeF(scaledSize(placement.canvas, percent))), MapBackground);
    if (percent != 100)
        surface.scaleDrawing(percent / 100.0);
    surface.shiftOrigin(placement.offset);
    draw(doc, surface, layout);
    surface.endPainting();
    return true;
}

}
