// QPainter behind the drawing surface.
#include "display/PainterSurface.h"

#include <QPaintDevice>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <latch>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Each channel of an ARGB pixel times a / 255, rounded as QPainter's own blending rounds.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// dst = colour × coverage + dst × (1 - coverage) over `to` pixels, channel by channel with
// QPainter's rounding, so that a blended sprite matches text and lines drawn directly.
void blendRun(quint32 *dst, const std::uint8_t *cov, int to, quint32 colour)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k80 = _mm_set1_epi16(0x80);
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i solid = _mm_set1_epi32(int(colour));
    const __m128i colour16 = _mm_unpacklo_epi8(solid, zero);
    const auto mul = [&](__m128i x, __m128i a) {
        __m128i t = _mm_mullo_epi16(x, a);
        t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
        return _mm_srli_epi16(_mm_add_epi16(t, k80), 8);
    };
    const auto four = [&](quint32 *d4, const std::uint8_t *c4) {
        std::uint32_t a4;
        std::memcpy(&a4, c4, 4);
        if (a4 == 0)
            return;
        if (a4 == 0xffffffffu) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d4), solid);
            return;
        }
        __m128i a = _mm_cvtsi32_si128(int(a4));
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a); // each coverage byte four times, pixel by pixel
        const __m128i aLo = _mm_unpacklo_epi8(a, zero);
        const __m128i aHi = _mm_unpackhi_epi8(a, zero);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d4));
        const __m128i lo = _mm_add_epi16(
            mul(colour16, aLo), mul(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k255, aLo)));
        const __m128i hi = _mm_add_epi16(
            mul(colour16, aHi), mul(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k255, aHi)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d4), _mm_packus_epi16(lo, hi));
    };
    for (; i + 4 <= to; i += 4)
        four(dst + i, cov + i);
    if (i < to) {
        // The last one to three pixels through a four-pixel copy, coverage 0 past the end.
        quint32 d4[4] = {};
        std::uint8_t c4[4] = {};
        for (int k = 0; k < to - i; ++k) {
            d4[k] = dst[i + k];
            c4[k] = cov[i + k];
        }
        four(d4, c4);
        for (int k = 0; k < to - i; ++k)
            dst[i + k] = d4[k];
        i = to;
    }
#endif
    for (; i < to; ++i) {
        const quint32 a = cov[i];
        if (a == 255)
            dst[i] = colour;
        else if (a != 0)
            dst[i] = byteMul(colour, a) + byteMul(dst[i], 255 - a);
    }
}

// Sprites first met wait for the next flush, at most this many; below ParallelJobs they are
// rasterised in this thread.
constexpr std::size_t MaxJobs = 4096;
constexpr int ParallelJobs = 8;
// Below this many pending pixels, blending in one thread is quicker than waking others.
constexpr qint64 ParallelPixels = 200000;

// The calling thread's own copy of a face's font. Copies of one QFont share its private
// data, where the font engine of the thread that used it last is cached: threads drawing with
// shared copies would keep replacing it, under the font database's lock. A copy changed and
// changed back owns its data.
const QFont &threadFont(int face, const QFont &font)
{
    thread_local std::unordered_map<int, QFont> fonts;
    if (const auto it = fonts.find(face); it != fonts.end())
        return it->second;
    if (fonts.size() > 512)
        fonts.clear();
    QFont own = font;
    if (own.pixelSize() > 0) {
        const int px = own.pixelSize();
        own.setPixelSize(px + 1);
        own.setPixelSize(px);
    } else {
        const qreal pt = own.pointSizeF();
        own.setPointSizeF(pt + 1);
        own.setPointSizeF(pt);
    }
    return fonts.emplace(face, std::move(own)).first->second;
}

// Beyond this many sizes the face table starts again; handles keep their own faces.
constexpr std::size_t MaxFaces = 256;
// What one remembered width costs beyond its text: hash node, key and value.
constexpr std::size_t WidthEntryOverhead = 128;
// Positions this far out are left to QPainter rather than to the sprite arithmetic; so are
// sprites with a side beyond what a row run can hold.
constexpr double MaxSpriteCoordinate = 1 << 24;
constexpr int MaxSpriteSide = std::numeric_limits<std::int16_t>::max();
}

PainterSurface::PainterSurface(QPaintDevice *device, QSizeF size, const QColor &background,
    const QFont &font, TextRendering rendering)
    : m_device(device)
    , m_size(size)
    , m_background(background)
    , m_ownFont(font)
    , m_rendering(rendering)
    , m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
    m_fonts.emplace(
        0, Font { std::make_shared<Face>(Face { font, QFontMetricsF(font, device), 0 }), 0 });
    targetChanged();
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
    flush();
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void PainterSurface::restart(QPaintDevice *device, QSizeF size)
{
    end();
    const bool sameResolution = device->logicalDpiX() == m_device->logicalDpiX()
        && device->logicalDpiY() == m_device->logicalDpiY();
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
    if (!sameResolution) {
        m_widths.clear();
        m_widthBytes = 0;
        m_sprites.clear();
    }
    targetChanged();
    begin();
}

void PainterSurface::targetChanged()
{
    m_target = nullptr;
    m_rasteriser.reset();
    if (m_rendering != TextRendering::Cached || m_device->devType() != QInternal::Image)
        return;
    auto *image = static_cast<QImage *>(m_device);
    if (image->format() == QImage::Format_RGB32)
        m_target = image;
    m_rasteriser = m_target
        ? std::make_unique<MaskRasteriser>(m_target->dotsPerMeterX(), m_target->dotsPerMeterY())
        : nullptr;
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
    if (m_target && QRectF(QPointF(0, 0), m_size).contains(QRectF(m_target->rect()))) {
        // What is still pending would be covered anyway.
        m_pending.clear();
        m_jobs.clear();
        m_pendingPixels = 0;
    } else {
        flush();
    }
    m_painter->fillRect(QRectF(QPointF(0, 0), m_size), m_background);
    m_sprites.nextFrame();
    ++m_frame;
}

void PainterSurface::line(float x1, float y1, float x2, float y2)
{
    if (m_target && lineCached(x1, y1, x2, y2))
        return;
    flush();
    m_painter->setPen(pen(foreColor()));
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterSurface::box(float x1, float y1, float x2, float y2)
{
    flush();
    m_painter->setPen(pen(foreColor()));
    m_painter->setBrush(brush());
    m_painter->drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void PainterSurface::ellipse(
    float cx, float cy, float radius, float aspect, std::optional<QColor> outline)
{
    const double r = std::abs(radius);
    const double rx = aspect <= 1.0f ? r : r / aspect;
    const double ry = aspect <= 1.0f ? r * aspect : r;
    flush();
    m_painter->setPen(pen(outline.value_or(foreColor())));
    m_painter->setBrush(brush());
    m_painter->drawEllipse(QPointF(cx, cy), rx, ry);
}

void PainterSurface::print(const QString &text)
{
    const Font &f = current();
    const QStringList lignes = text.split(QStringLiteral("\r\n"));
    const double hauteur = f.face->metrics.height();
    double x = currentX();
    double y = currentY();
    for (const QString &ligne : lignes) {
        if (!ligne.isEmpty())
            drawLine(f, ligne, x, y);
        // The next line starts at the left edge of the area, one line lower.
        x = 0;
        y += hauteur;
    }
}

void PainterSurface::drawLine(const Font &f, const QString &text, double x, double y)
{
    if (m_target && drawCached(f, text, x, y))
        return;
    flush();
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

bool PainterSurface::canBlend() const
{
    // An opaque colour on an untransformed, unclipped painter: what the blend reproduces.
    return foreColor().alpha() == 255 && m_painter->worldTransform().type() == QTransform::TxNone
        && !m_painter->hasClipping()
        && m_painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

bool PainterSurface::drawCached(const Font &f, const QString &text, double x, double y)
{
    if (!transparentText() || !canBlend())
        return false;
    if (!(std::abs(x) < MaxSpriteCoordinate && std::abs(y) < MaxSpriteCoordinate))
        return false;
    const double originX = std::floor(x);
    const double originY = std::floor(y);
    const double phaseX = x - originX;
    const double phaseY = y - originY;
    SpriteKey key { text, f.face->id, f.escapement, float(phaseX), float(phaseY), 0, 0, QRect() };
    // Far from the image whatever its angle: skipped without measuring its ink.
    const double reach = advance(*f.face, text) + 2 * f.face->metrics.height() + 4;
    if (x + reach < 0 || y + reach < 0 || x - reach > m_target->width()
        || y - reach > m_target->height())
        return true;
    const auto box = [&] { return spriteBox(f, text, phaseX, phaseY); };
    // Drawn later, maybe in another thread: everything by value.
    return drawSprite(std::move(key), box, int(originX), int(originY),
        [font = f.face->font, face = f.face->id, ascent = f.face->metrics.ascent(),
            escapement = f.escapement, text, phaseX, phaseY](QPainter &p) {
            p.setFont(threadFont(face, font));
            p.translate(phaseX, phaseY);
            if (escapement != 0)
                p.rotate(-escapement / 10.0);
            p.drawText(QPointF(0, ascent), text);
        });
}

bool PainterSurface::lineCached(float x1, float y1, float x2, float y2)
{
    if (!canBlend())
        return false;
    if (!(std::abs(x1) < MaxSpriteCoordinate && std::abs(y1) < MaxSpriteCoordinate
            && std::abs(x2) < MaxSpriteCoordinate && std::abs(y2) < MaxSpriteCoordinate))
        return false;
    const double originX = std::floor(x1);
    const double originY = std::floor(y1);
    const QPointF from(x1 - originX, y1 - originY);
    const QPointF to(x2 - originX, y2 - originY);
    const int width = std::max(1, drawWidth());
    SpriteKey key { QString(), SpriteKey::LineFace, width * 4 + int(drawStyle()), float(from.x()),
        float(from.y()), float(to.x()), float(to.y()), QRect() };
    const auto box = [&] {
        const double margin = width / 2.0 + 2;
        return QRectF(from, to)
            .normalized()
            .adjusted(-margin, -margin, margin, margin)
            .toAlignedRect();
    };
    const QPen crayon = pen(Qt::black);
    return drawSprite(
        std::move(key), box, int(originX), int(originY), [crayon, from, to](QPainter &p) {
            p.setPen(crayon);
            p.drawLine(from, to);
        });
}

bool PainterSurface::drawSprite(SpriteKey key, const std::function<QRect()> &boxOf, int originX,
    int originY, const std::function<void(QPainter &)> &draw)
{
    const Sprite *whole = m_sprites.find(key);
    const QRect box = whole ? whole->box : boxOf();
    if (box.width() > MaxSpriteSide || box.height() > MaxSpriteSide)
        return false;
    const QRect image = m_target->rect();
    const QRect placed = box.translated(originX, originY);
    if (!placed.intersects(image))
        return true; // nothing of it would fall inside the image
    if (image.contains(placed)) {
        if (whole)
            blend(*whole, originX, originY);
        else
            rasteriseLater(std::move(key), box, draw, false, originX, originY);
        return true;
    }
    // Across the edges: the part inside, rasterised on a mask whose edges fall where the
    // image's do, so that the cut antialiasing comes out as QPainter's own.
    key.clip = (placed & image).translated(-originX, -originY);
    if (const Sprite *part = m_sprites.find(key)) {
        blend(*part, originX, originY);
        return true;
    }
    const QRect cut = key.clip;
    rasteriseLater(std::move(key), cut, draw, true, originX, originY);
    return true;
}

void PainterSurface::rasteriseLater(SpriteKey key, const QRect &box,
    std::function<void(QPainter &)> draw, bool cutAtEdges, int originX, int originY)
{
    m_jobs.push_back({ std::move(key), box, cutAtEdges, std::move(draw), Sprite() });
    blend(m_jobs.back().sprite, originX, originY);
    if (m_jobs.size() >= MaxJobs)
        flush();
}

QRect PainterSurface::spriteBox(
    const Font &f, const QString &text, double phaseX, double phaseY) const
{
    const QFontMetricsF &metrics = f.face->metrics;
    QTransform placement;
    placement.translate(phaseX, phaseY);
    if (f.escapement != 0)
        placement.rotate(-f.escapement / 10.0);
    // The advance box and the ink box, with room for antialiasing at the edges.
    const QRectF extent = QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height())
                              .united(metrics.boundingRect(text).translated(0, metrics.ascent()))
                              .adjusted(-2, -2, 2, 2);
    return placement.mapRect(extent).toAlignedRect().adjusted(-1, -1, 1, 1);
}

MaskRasteriser::MaskRasteriser(int dotsPerMeterX, int dotsPerMeterY)
    : m_dotsPerMeterX(dotsPerMeterX)
    , m_dotsPerMeterY(dotsPerMeterY)
{
}

MaskRasteriser::~MaskRasteriser() = default;

Sprite MaskRasteriser::run(
    const QRect &box, const std::function<void(QPainter &)> &draw, bool cutAtEdges)
{
    if (m_scratch.width() < box.width() || m_scratch.height() < box.height()) {
        m_scratchPainter.reset();
        m_scratch = QImage(std::max(box.width(), m_scratch.width()),
            std::max(box.height(), m_scratch.height()), QImage::Format_Alpha8);
        // The same resolution as the map, so that point-sized fonts come out the same size.
        m_scratch.setDotsPerMeterX(m_dotsPerMeterX);
        m_scratch.setDotsPerMeterY(m_dotsPerMeterY);
    }
    for (int row = 0; row < box.height(); ++row)
        std::memset(m_scratch.scanLine(row), 0, size_t(box.width()));
    const auto prepare = [&box](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(QColor(0, 0, 0));
        p.setTransform(QTransform::fromTranslate(-box.left(), -box.top()));
    };
    if (cutAtEdges) {
        // A device exactly the box's size: its edges are where the drawing is cut.
        QImage mask(m_scratch.bits(), box.width(), box.height(), m_scratch.bytesPerLine(),
            QImage::Format_Alpha8);
        mask.setDotsPerMeterX(m_scratch.dotsPerMeterX());
        mask.setDotsPerMeterY(m_scratch.dotsPerMeterY());
        QPainter p(&mask);
        prepare(p);
        draw(p);
    } else {
        // Nothing reaches the edges of the box: one painter serves every sprite.
        if (!m_scratchPainter)
            m_scratchPainter = std::make_unique<QPainter>(&m_scratch);
        prepare(*m_scratchPainter);
        draw(*m_scratchPainter);
    }

    Sprite sprite;
    int first = -1;
    int last = -1;
    std::vector<std::pair<int, int>> runs(size_t(box.height()), { 0, 0 });
    for (int row = 0; row < box.height(); ++row) {
        const uchar *line = m_scratch.constScanLine(row);
        int a = 0;
        while (a < box.width() && line[a] == 0)
            ++a;
        if (a == box.width())
            continue;
        int b = box.width();
        while (line[b - 1] == 0)
            --b;
        runs[size_t(row)] = { a, b - a };
        if (first < 0)
            first = row;
        last = row;
    }
    sprite.box = box;
    if (first < 0)
        return sprite; // no ink: an empty sprite, still worth remembering
    sprite.top = box.top() + first;
    std::size_t total = 0;
    for (int row = first; row <= last; ++row)
        total += size_t(runs[size_t(row)].second);
    sprite.coverage.reserve(total);
    sprite.rows.reserve(size_t(last - first + 1));
    for (int row = first; row <= last; ++row) {
        const auto [a, n] = runs[size_t(row)];
        sprite.rows.push_back(
            { std::int16_t(a), std::int16_t(n), std::int32_t(sprite.coverage.size()) });
        const uchar *line = m_scratch.constScanLine(row) + a;
        sprite.coverage.insert(sprite.coverage.end(), line, line + n);
    }
    return sprite;
}

void PainterSurface::blend(const Sprite &sprite, int originX, int originY)
{
    m_pending.push_back({ &sprite, originX, originY, foreColor().rgb() | 0xff000000u });
    m_pendingPixels += qint64(sprite.coverage.size());
}

void PainterSurface::runEverywhere(int threads, const std::function<void()> &work) const
{
    // Not QThreadPool::waitForDone(), which also ends the pool's threads: they keep their
    // font engines and masks from one flush to the next.
    // Shared: a thread may still be inside count_down() when the wait returns.
    const auto done = std::make_shared<std::latch>(threads - 1);
    for (int t = 1; t < threads; ++t) {
        m_pool->start([&work, done] {
            work();
            done->count_down();
        });
    }
    work();
    done->wait();
}

void PainterSurface::flush() const
{
    if (m_pending.empty())
        return;
    if (!m_jobs.empty()) {
        // The sprites first met since the last flush, side by side: QPainter paints text on
        // images in any thread, and each thread has its own mask.
        const int count = int(m_jobs.size());
        const int threads = count < ParallelJobs ? 1 : m_pool->maxThreadCount();
        if (threads <= 1) {
            for (Job &job : m_jobs)
                job.sprite = m_rasteriser->run(job.box, job.draw, job.cutAtEdges);
        } else {
            std::atomic<int> next { 0 };
            const int dpmX = m_target->dotsPerMeterX();
            const int dpmY = m_target->dotsPerMeterY();
            const auto travail = [&] {
                // Each pool thread keeps its mask and painter from one flush to the next.
                thread_local std::unique_ptr<MaskRasteriser> rasteriser;
                if (!rasteriser || !rasteriser->resolution(dpmX, dpmY))
                    rasteriser = std::make_unique<MaskRasteriser>(dpmX, dpmY);
                for (int i = next++; i < count; i = next++) {
                    Job &job = m_jobs[size_t(i)];
                    job.sprite = rasteriser->run(job.box, job.draw, job.cutAtEdges);
                }
            };
            runEverywhere(threads, travail);
        }
        for (Job &job : m_jobs) {
            m_pendingPixels += qint64(job.sprite.coverage.size());
            m_sprites.insert(std::move(job.key), job.sprite);
        }
    }
    // The painter draws straight into the image's pixels and keeps nothing pending, so
    // blending into the same memory before its next drawing keeps the order of drawing.
    // constBits: the image must not be detached from the buffer the painter holds.
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    const int w = m_target->width();
    const int h = m_target->height();
    const auto bande = [&](int top, int bottom) {
        for (const Pending &p : m_pending) {
            const Sprite &sprite = *p.sprite;
            const int y0 = p.y + sprite.top;
            const int first = std::max(0, top - y0);
            const int last = std::min(int(sprite.rows.size()), bottom - y0);
            const int left = p.x + sprite.box.left();
            for (int r = first; r < last; ++r) {
                const Sprite::Row &row = sprite.rows[size_t(r)];
                const int x0 = left + row.x0;
                const int from = std::max(0, -x0);
                const int to = std::min(int(row.length), w - x0);
                if (from >= to)
                    continue;
                auto *dst = reinterpret_cast<quint32 *>(bits + (y0 + r) * stride) + (x0 + from);
                blendRun(dst, sprite.coverage.data() + row.offset + from, to - from, p.colour);
            }
        }
    };
    // Bands of rows blended side by side: each band takes every sprite in order, so overlaps
    // come out as if drawn one after the other. Small bands taken in turn by whichever thread
    // is free, this one included, so that a busy core holds up little.
    const int threads = m_pendingPixels < ParallelPixels ? 1 : m_pool->maxThreadCount();
    if (threads <= 1 || h < 64) {
        bande(0, h);
    } else {
        const int bands = std::min(h / 16, threads * 4);
        std::atomic<int> next { 0 };
        const auto travail = [&] {
            for (int i = next++; i < bands; i = next++)
                bande(h * i / bands, h * (i + 1) / bands);
        };
        runEverywhere(threads, travail);
    }
    m_pending.clear();
    m_jobs.clear();
    m_pendingPixels = 0;
}

void PainterSurface::setSpriteBudget(std::size_t bytes)
{
    flush();
    m_sprites.setBudget(std::min(bytes, SpriteBudget));
}

float PainterSurface::advance(const Face &face, const QString &text)
{
    if (m_rendering != TextRendering::Cached)
        return float(face.metrics.horizontalAdvance(text));
    WidthKey key { text, face.id };
    const auto it = m_widths.find(key);
    if (it != m_widths.end()) {
        it->frame = m_frame;
        return it->width;
    }
    const float width = float(face.metrics.horizontalAdvance(text));
    const std::size_t cost = std::size_t(text.size()) * 2 + WidthEntryOverhead;
    if (m_widthBytes + cost > WidthBudget)
        sweepWidths();
    if (m_widthBytes + cost <= WidthBudget) {
        m_widths.insert(std::move(key), Width { width, m_frame });
        m_widthBytes += cost;
    }
    return width;
}

void PainterSurface::sweepWidths()
{
    // Widths not asked for in this frame or the one before go. When the map needs more than
    // the budget, what is kept stays and the rest is measured each time, rather than each
    // entry evicting the next one needed; one sweep a frame at most.
    if (m_sweptFrame == m_frame)
        return;
    m_sweptFrame = m_frame;
    for (auto it = m_widths.begin(); it != m_widths.end();) {
        if (it->frame + 1 < m_frame) {
            m_widthBytes -= std::size_t(it.key().text.size()) * 2 + WidthEntryOverhead;
            it = m_widths.erase(it);
        } else {
            ++it;
        }
    }
}

float PainterSurface::textWidth(const QString &text)
{
    return advance(*current().face, text);
}

float PainterSurface::textHeight(const QString &text)
{
    const qsizetype lignes = text.count(QStringLiteral("\r\n")) + 1;
    return float(current().face->metrics.height() * double(lignes));
}

std::shared_ptr<PainterSurface::Face> PainterSurface::makeFace(qint32 height)
{
    QFont font;
    font.setStyleStrategy(QFont::PreferAntialias);
    if (height < 0) {
        // A negative height is the character height, which is Qt's pixel size.
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the whole cell: scale the pixel size to fit it.
        font.setPixelSize(height);
        const double cell = QFontMetricsF(font, m_device).height();
        font.setPixelSize(std::max(1, int(std::lround(double(height) * height / cell))));
    } else {
        font = m_ownFont;
    }
    // Ids are unique across surfaces: the threads that rasterise sprites key their fonts by it.
    static std::atomic<int> nextFace { 1 };
    return std::make_shared<Face>(Face { font, QFontMetricsF(font, m_device), nextFace++ });
}

FontHandle PainterSurface::createFont(const FontDesc &desc)
{
    std::shared_ptr<Face> face;
    if (m_rendering != TextRendering::Cached) {
        face = makeFace(desc.height);
    } else if (desc.height == 0) {
        face = m_fonts.at(0).face;
    } else {
        // Fonts of one height differ only by their rotation, which is applied when drawing.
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

ImageSurface::ImageSurface(
    QSize size, qreal dpi, const QColor &background, const QFont &font, TextRendering rendering)
    : ImageSurfaceStorage { makeImage(size, dpi) }
    , PainterSurface(m_image.get(), QSizeF(size), background, font, rendering)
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
