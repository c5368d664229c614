// QPainter behind the drawing surface.
#include "display/PainterSurface.h"

#include <QPaintDevice>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Beyond this many sizes the face table starts again; handles keep their own faces.
constexpr std::size_t MaxFaces = 256;
}

PainterSurface::PainterSurface(
    QPaintDevice *device, QSizeF size, const QColor &background, const QFont &font)
    : m_device(device)
    , m_size(size)
    , m_background(background)
    , m_ownFont(font)
{
    m_fonts.emplace(
        0, Font { std::make_shared<Face>(Face { font, QFontMetricsF(font, device), 0 }), 0 });
    beginPainting();
}

PainterSurface::~PainterSurface()
{
    // A subclass has settled, or dropped, what it held back by now: no virtual call here.
    if (isActive())
        m_painter->end();
}

bool PainterSurface::beginPainting()
{
    if (isActive())
        return true;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_device))
        return false;
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setRenderHint(QPainter::TextAntialiasing);
    m_painter->setWorldTransform(m_world);
    return true;
}

bool PainterSurface::endPainting()
{
    settle();
    return isActive() && m_painter->end();
}

void PainterSurface::shiftOrigin(QPointF offset)
{
    m_world = QTransform::fromTranslate(offset.x(), offset.y()) * m_world;
    if (isActive())
        m_painter->translate(offset);
}

void PainterSurface::scaleDrawing(qreal factor)
{
    m_world = QTransform::fromScale(factor, factor) * m_world;
    if (isActive())
        m_painter->scale(factor, factor);
}

void PainterSurface::setClip(const QRegion &area)
{
    if (!isActive())
        return;
    settle();
    if (area.isEmpty()) {
        m_painter->setClipping(false);
        return;
    }
    // Switched on first: once switched off, a region set alone does not hold QPainter's
    // ellipses (Qt 6.4), which then spill over what the strips keep as it is.
    m_painter->setClipping(true);
    m_painter->setClipRegion(area);
}

void PainterSurface::fillCanvas(const QRectF &area, const QColor &color)
{
    if (!isActive())
        return;
    settle();
    m_painter->save();
    m_painter->resetTransform();
    m_painter->fillRect(area, color);
    m_painter->restore();
}

void PainterSurface::restart(QPaintDevice *device, QSizeF size)
{
    endPainting();
    m_device = device;
    m_size = size;
    // Metrics depend on the device's resolution; faces are shared, so update each once.
    std::vector<Face *> faces;
    for (auto &[handle, f] : m_fonts)
        faces.push_back(f.face.get());
    for (auto &[height, face] : m_faces)
        faces.push_back(face.get());
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    for (Face *face : faces)
        face->metrics = QFontMetricsF(face->font, device);
    beginPainting();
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

void PainterSurface::clear()
{
    settle();
    m_painter->fillRect(QRectF(QPointF(0, 0), m_size), m_background);
}

void PainterSurface::line(float x1, float y1, float x2, float y2)
{
    settle();
    m_painter->setPen(pen(foreColor()));
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterSurface::box(float x1, float y1, float x2, float y2)
{
    settle();
    m_painter->setPen(pen(foreColor()));
    m_painter->setBrush(fillStyle() == FillStyle::Solid ? QBrush(fillColor()) : QBrush());
    m_painter->drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void PainterSurface::ellipse(
    float cx, float cy, float radius, float aspect, std::optional<QColor> outline)
{
    const double r = std::abs(radius);
    const double rx = aspect <= 1.0f ? r : r / aspect;
    const double ry = aspect <= 1.0f ? r * aspect : r;
    settle();
    m_painter->setPen(pen(outline.value_or(foreColor())));
    m_painter->setBrush(fillStyle() == FillStyle::Solid ? QBrush(fillColor()) : QBrush());
    m_painter->drawEllipse(QPointF(cx, cy), rx, ry);
}

void PainterSurface::print(const QString &text)
{
    const Font &f = current();
    // One line, the common case, goes on as the same string and without a list: what keeps
    // it (a cache key) shares its text rather than copying it.
    if (!text.contains(QStringLiteral("\r\n"))) {
        if (!text.isEmpty())
            drawLine(f, text, currentX(), currentY());
        return;
    }
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const double lineHeight = f.face->metrics.height();
    double x = currentX();
    double y = currentY();
    for (const QString &textLine : lines) {
        if (!textLine.isEmpty())
            drawLine(f, textLine, x, y);
        // The next line starts at the left edge of the area, one line lower.
        x = 0;
        y += lineHeight;
    }
}

void PainterSurface::drawLine(const Font &f, const QString &text, double x, double y)
{
    settle();
    const QFontMetricsF &metrics = f.face->metrics;
    m_painter->setFont(f.face->font);
    m_painter->setPen(foreColor());
    m_painter->save();
    m_painter->translate(x, y);
    if (f.escapement != 0)
        m_painter->rotate(-f.escapement / 10.0);
    if (!transparentText())
        m_painter->fillRect(
            QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height()), m_background);
    m_painter->drawText(QPointF(0, metrics.ascent()), text);
    m_painter->restore();
}

float PainterSurface::advance(const Face &face, const QString &text)
{
    return float(face.metrics.horizontalAdvance(text));
}

float PainterSurface::textWidth(const QString &text)
{
    return advance(*current().face, text);
}

float PainterSurface::textHeight(const QString &text)
{
    const qsizetype lineCount = text.count(QStringLiteral("\r\n")) + 1;
    return float(current().face->metrics.height() * double(lineCount));
}

std::shared_ptr<PainterSurface::Face> PainterSurface::makeFace(qint32 height)
{
    QFont font;
    font.setStyleStrategy(QFont::PreferAntialias);
    if (height < 0) {
        // A negative height is the character height, which is Qt's pixel size.
        font.setPixelSize(-height);
    } else {
        // A positive height is the whole cell: scale the pixel size to fit it.
        font.setPixelSize(height);
        const double cell = QFontMetricsF(font, m_device).height();
        font.setPixelSize(std::max(1, int(std::lround(double(height) * height / cell))));
    }
    // Ids are unique across surfaces: threads that draw captions may key their fonts by it.
    static std::atomic<int> nextFace { 1 };
    return std::make_shared<Face>(Face { font, QFontMetricsF(font, m_device), nextFace++ });
}

FontHandle PainterSurface::createFont(const FontDesc &desc)
{
    std::shared_ptr<Face> face;
    if (desc.height == 0) {
        face = m_fonts.at(0).face;
    } else {
        std::shared_ptr<Face> &slot = m_faces[desc.height];
        if (!slot) {
            if (m_faces.size() > MaxFaces) {
                m_faces.clear();
                return createFont(desc);
            }
            slot = makeFace(desc.height);
        }
        face = slot;
    }
    const FontHandle handle = m_nextHandle++;
    m_fonts.emplace(handle, Font { std::move(face), desc.escapement });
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
    endPainting();
}

void ImageSurface::scrollPixels(QPoint offset)
{
    settle();
    QImage &image = *m_image;
    const int w = image.width();
    const int h = image.height();
    const int dx = offset.x();
    const int dy = offset.y();
    if (offset.isNull() || std::abs(dx) >= w || std::abs(dy) >= h)
        return;
    // The painter draws straight into these bits: constBits keeps the buffer it holds.
    uchar *bits = const_cast<uchar *>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    const int bytes = int(sizeof(quint32)) * (w - std::abs(dx));
    const int from = dx < 0 ? -dx : 0;
    const int to = dx > 0 ? dx : 0;
    // Rows are taken in the order that reads each before it is written over.
    const auto moveRow = [&](int y) {
        std::memmove(bits + (y + dy) * stride + qsizetype(to) * 4,
            bits + y * stride + qsizetype(from) * 4, size_t(bytes));
    };
    if (dy > 0)
        for (int y = h - 1 - dy; y >= 0; --y)
            moveRow(y);
    else
        for (int y = -dy; y < h; ++y)
            moveRow(y);
}

void ImageSurface::resize(QSize size)
{
    auto image = makeImage(size, m_dpi);
    restart(image.get(), QSizeF(size));
    m_image = std::move(image);
    clear();
}
