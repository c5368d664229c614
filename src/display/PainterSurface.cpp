// QPainter behind the drawing surface.
#include "display/PainterSurface.h"

#include <QPaintDevice>

#include <cmath>

PainterSurface::PainterSurface(QPaintDevice *device, QSizeF size, const QColor &background,
                               const QFont &font)
    : m_device(device)
    , m_size(size)
    , m_background(background)
    , m_ownFont(font)
{
    m_fonts.emplace(0, Font { font, QFontMetricsF(font, device), 0 });
    begin();
}

PainterSurface::~PainterSurface()
{
    end();
}

bool PainterSurface::begin()
{
    if (m_painter && m_painter->isActive())
        return true;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_device))
        return false;
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setRenderHint(QPainter::TextAntialiasing);
    return true;
}

void PainterSurface::end()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void PainterSurface::restart(QPaintDevice *device, QSizeF size)
{
    end();
    m_device = device;
    m_size = size;
    // Metrics depend on the device's resolution.
    for (auto &[handle, f] : m_fonts)
        f.metrics = QFontMetricsF(f.font, device);
    begin();
}

float PainterSurface::twipsPerPixelY() const
{
    return 1440.0f / float(m_device->logicalDpiY());
}

const PainterSurface::Font &PainterSurface::current() const
{
    const auto it = m_fonts.find(m_current);
    return it != m_fonts.end() ? it->second : m_fonts.at(0);
}

QPen PainterSurface::pen(const QColor &color) const
{
    QPen p(color, std::max(1, drawWidth()));
    p.setStyle(drawStyle() == DrawStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

QBrush PainterSurface::brush() const
{
    return fillStyle() == FillStyle::Solid ? QBrush(fillColor()) : QBrush(Qt::NoBrush);
}

void PainterSurface::clear()
{
    m_painter->fillRect(QRectF(QPointF(0, 0), m_size), m_background);
}

void PainterSurface::line(float x1, float y1, float x2, float y2)
{
    m_painter->setPen(pen(foreColor()));
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterSurface::box(float x1, float y1, float x2, float y2)
{
    m_painter->setPen(pen(foreColor()));
    m_painter->setBrush(brush());
    m_painter->drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void PainterSurface::ellipse(float cx, float cy, float radius, float aspect,
                             std::optional<QColor> outline)
{
    const double r = std::abs(radius);
    const double rx = aspect <= 1.0f ? r : r / aspect;
    const double ry = aspect <= 1.0f ? r * aspect : r;
    m_painter->setPen(pen(outline.value_or(foreColor())));
    m_painter->setBrush(brush());
    m_painter->drawEllipse(QPointF(cx, cy), rx, ry);
}

void PainterSurface::print(const QString &text)
{
    const Font &f = current();
    m_painter->setFont(f.font);
    m_painter->setPen(foreColor());
    const QStringList lignes = text.split(QStringLiteral("\r\n"));
    const double hauteur = f.metrics.height();
    double x = currentX();
    double y = currentY();
    for (const QString &ligne : lignes) {
        if (!ligne.isEmpty()) {
            m_painter->save();
            m_painter->translate(x, y);
            if (f.escapement != 0)
                m_painter->rotate(-f.escapement / 10.0);
            if (!transparentText())
                m_painter->fillRect(QRectF(0, 0, f.metrics.horizontalAdvance(ligne), hauteur),
                                    m_background);
            m_painter->drawText(QPointF(0, f.metrics.ascent()), ligne);
            m_painter->restore();
        }
        // The next line starts at the left edge of the area, one line lower.
        x = 0;
        y += hauteur;
    }
}

float PainterSurface::textWidth(const QString &text)
{
    return float(current().metrics.horizontalAdvance(text));
}

float PainterSurface::textHeight(const QString &text)
{
    const qsizetype lignes = text.count(QStringLiteral("\r\n")) + 1;
    return float(current().metrics.height() * double(lignes));
}

FontHandle PainterSurface::createFont(const FontDesc &desc)
{
    QFont font;
    font.setStyleStrategy(QFont::PreferAntialias);
    if (desc.height < 0) {
        // A negative height is the character height, which is Qt's pixel size.
        font.setPixelSize(-desc.height);
    } else if (desc.height > 0) {
        // A positive height is the whole cell: scale the pixel size to fit it.
        font.setPixelSize(desc.height);
        const double cell = QFontMetricsF(font, m_device).height();
        font.setPixelSize(std::max(1, int(std::lround(desc.height * desc.height / cell))));
    } else {
        font = m_ownFont;
    }
    const FontHandle handle = m_nextHandle++;
    m_fonts.emplace(handle, Font { font, QFontMetricsF(font, m_device), desc.escapement });
    return handle;
}

FontHandle PainterSurface::selectFont(FontHandle font)
{
    if (!m_fonts.count(font))
        return 0;
    const FontHandle previous = m_current;
    m_current = font;
    return previous;
}

void PainterSurface::deleteFont(FontHandle font)
{
    if (font == 0)
        return;
    m_fonts.erase(font);
    if (m_current == font)
        m_current = 0;
}

std::unique_ptr<QImage> ImageSurface::makeImage(QSize size, qreal dpi)
{
    auto image = std::make_unique<QImage>(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image->setDotsPerMeterX(dotsPerMeter);
    image->setDotsPerMeterY(dotsPerMeter);
    return image;
}

ImageSurface::ImageSurface(QSize size, qreal dpi, const QColor &background, const QFont &font)
    : ImageSurfaceStorage { makeImage(size, dpi) }
    , PainterSurface(m_image.get(), QSizeF(size), background, font)
    , m_dpi(dpi)
{
    clear();
}

ImageSurface::~ImageSurface()
{
    end();
}

void ImageSurface::resize(QSize size)
{
    auto image = makeImage(size, m_dpi);
    restart(image.get(), QSizeF(size));
    m_image = std::move(image);
    clear();
}
