// Extents of lines, boxes, ellipses and slanted text.
#include "display/BoundsSurface.h"

#include "model/Geometry.h"

#include <QTransform>

#include <cmath>

namespace {
QImage deviceAt(qreal dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter(dpi));
    image.setDotsPerMeterY(dotsPerMeter(dpi));
    return image;
}
}

// The initialisers run in the order the header declares the members: the image, the painter
// surface on it, then the reference to that surface. Reordering those declarations would bind the
// reference before its target exists.
BoundsSurface::BoundsSurface(QSizeF area, qreal dpi, const QFont &font)
    : m_area(area)
    , m_device(deviceAt(dpi))
    , m_own(std::make_unique<PainterSurface>(&m_device, area, Qt::white, font))
    , m_measure(*m_own)
{
}

BoundsSurface::BoundsSurface(QSizeF area, Surface &measure)
    : m_area(area)
    , m_measure(measure)
{
}

void BoundsSurface::add(const QRectF &r)
{
    // Every shape arrives with some width or height (pens are at least one pixel wide), so
    // none is a null rectangle that united() would ignore.
    m_bounds = m_bounds.isNull() ? r : m_bounds.united(r);
}

void BoundsSurface::line(float x1, float y1, float x2, float y2)
{
    // The pen reaches half its width past the end points on each side: 3 wide from (10, 20) to
    // (50, 20) covers (8.5, 18.5) to (51.5, 21.5).
    const qreal half = std::max(1, drawWidth()) / 2.0;
    add(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-half, -half, half, half));
}

void BoundsSurface::box(float x1, float y1, float x2, float y2)
{
    // A box extends exactly as far as its diagonal does, pen included.
    line(x1, y1, x2, y2);
}

void BoundsSurface::ellipse(float cx, float cy, float radius, float aspect, std::optional<QColor>)
{
    const qreal r = std::abs(radius);
    // The radius is the longer half-axis: radius 10 with aspect 2 gives 5 across and 10 down.
    const qreal rx = aspect <= 1.0f ? r : r / aspect;
    const qreal ry = aspect <= 1.0f ? r * aspect : r;
    const qreal half = std::max(1, drawWidth()) / 2.0;
    add(QRectF(cx - rx - half, cy - ry - half, 2 * (rx + half), 2 * (ry + half)));
}

void BoundsSurface::print(const QString &text)
{
    // Fonts not created through this surface have no entry and count as unslanted.
    const auto it = m_escapements.find(currentFont());
    const qint32 escapement = it != m_escapements.end() ? it->second : 0;
    const qreal lineHeight = m_measure.textHeight(QString());
    qreal x = currentX();
    qreal y = currentY();
    for (const QString &textLine : text.split(QStringLiteral("\r\n"))) {
        if (!textLine.isEmpty()) {
            // The same placement as the painter surface: rotated about the top-left corner.
            QTransform t;
            t.translate(x, y);
            // Escapement is in tenths of a degree counter-clockwise, while a positive Qt rotation
            // turns clockwise on the screen: 900 becomes -90, text running upwards.
            t.rotate(-escapement / 10.0);
            add(t.mapRect(QRectF(0, 0, m_measure.textWidth(textLine), lineHeight)));
        }
        // Later lines restart at the area's left edge and step straight down, whatever the slant.
        x = 0;
        y += lineHeight;
    }
}

FontHandle BoundsSurface::createFont(const FontDesc &desc)
{
    const FontHandle handle = m_measure.createFont(desc);
    m_escapements[handle] = desc.escapement;
    return handle;
}

void BoundsSurface::deleteFont(FontHandle font)
{
    m_measure.deleteFont(font);
    // A handle given out again must not inherit this slant.
    m_escapements.erase(font);
}
