// Caption and segment sprites: when to draw from them, when to rasterise, when to blend.
#include "display/cache/CachedImageSurface.h"
#include "display/cache/ThreadFont.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {
// Sprites first met wait to be rasterised, at most this many; they go to the pool's threads
// BatchJobs at a time, what is left over being rasterised in this thread when they are needed.
constexpr std::size_t MaxJobs = 2048;
constexpr std::size_t BatchJobs = 32;
// Blends wait for this many sprites at most: enough to share out well over the threads.
constexpr std::size_t MaxPending = 16384;
// Below this many pending pixels, blending in one thread is quicker than waking others.
constexpr qint64 ParallelPixels = 200000;
// Positions this far out are left to QPainter rather than to the sprite arithmetic; so are
// sprites with a side beyond what a row run can hold.
constexpr double MaxSpriteCoordinate = 1 << 24;
constexpr int MaxSpriteSide = std::numeric_limits<std::int16_t>::max();

// The pixels a text line's extent covers once moved to its phase and turned (tenths of a degree),
// with one more all round.
QRect placedBox(qint32 escapement, const QRectF &extent, double phaseX, double phaseY)
{
    QTransform placement;
    placement.translate(phaseX, phaseY);
    if (escapement != 0)
        placement.rotate(-escapement / 10.0);
    return placement.mapRect(extent).toAlignedRect().adjusted(-1, -1, 1, 1);
}
}

CachedImageSurface::CachedImageSurface(
    QSize size, qreal dpi, const QColor &background, const QFont &font, int threads)
    : ImageSurface(size, dpi, background, font)
    , m_pool(threads)
{
    m_sprites.setAsideErased(m_pool.threads() > 1);
}

CachedImageSurface::~CachedImageSurface()
{
    // The image goes with the surface: what is still pending would never be seen.
    dropJobs();
}

void CachedImageSurface::clear()
{
    ++m_strokes;
    const bool whole
        = QRectF(QPointF(0, 0), QSizeF(width(), height())).contains(QRectF(pixels().rect()));
    // What is still pending would be covered anyway.
    if (whole)
        dropJobs();
    ImageSurface::clear();
    if (whole)
        m_sprites.nextWholeFrame();
    else
        m_sprites.nextFrame();
    letGoErased();
    m_widths.nextFrame();
    m_widthMissesBefore = m_widthMisses;
    m_widthMisses = 0;
}

void CachedImageSurface::box(float x1, float y1, float x2, float y2)
{
    ++m_strokes;
    ImageSurface::box(x1, y1, x2, y2);
}

void CachedImageSurface::ellipse(
    float cx, float cy, float radius, float aspect, std::optional<QColor> outline)
{
    ++m_strokes;
    const double r = std::abs(double(radius));
    const double rx = aspect <= 1.0f ? r : r / double(aspect);
    const double ry = aspect <= 1.0f ? r * double(aspect) : r;
    if (fillStyle() == FillStyle::Solid
        || !ringCached(cx, cy, rx, ry, outline.value_or(foreColor())))
        ImageSurface::ellipse(cx, cy, radius, aspect, outline);
}

void CachedImageSurface::print(const QString &text)
{
    ++m_strokes;
    ImageSurface::print(text);
}

void CachedImageSurface::line(float x1, float y1, float x2, float y2)
{
    ++m_strokes;
    if (!lineCached(x1, y1, x2, y2))
        ImageSurface::line(x1, y1, x2, y2);
}

void CachedImageSurface::drawLine(const Font &f, const QString &text, double x, double y)
{
    if (!transparentText() || !canBlend()
        || !(std::abs(x) < MaxSpriteCoordinate && std::abs(y) < MaxSpriteCoordinate)) {
        ImageSurface::drawLine(f, text, x, y);
        return;
    }
    const double originX = std::floor(x);
    const double originY = std::floor(y);
    const double phaseX = x - originX;
    const double phaseY = y - originY;
    SpriteKey key { text, f.face->id, f.escapement, float(phaseX), float(phaseY), 0, 0, QRect() };
    // Far from the image whatever its angle: skipped without measuring its ink. Glyphs are
    // rarely wider than two line heights, so only a caption that bound puts out of reach is
    // measured to be sure; the others go on to the sprite's own box, which says exactly.
    const QImage &image = pixels();
    const auto far = [&](double reach) {
        return x + reach < 0 || y + reach < 0 || x - reach > image.width()
            || y - reach > image.height();
    };
    const double h = f.face->metrics.height();
    if (far((2.0 * double(text.size()) + 2) * h + 4) && far(advance(*f.face, text) + 2 * h + 4))
        return;
    // Built only for a sprite not kept yet, and drawn later, maybe in another thread:
    // everything by value.
    const auto recipe = [&] {
        // Slanted captions from cached glyph outlines; straight ones stay with QPainter, which
        // hints them as the plain surface does.
        const bool glyphs = f.escapement % 3600 != 0 && GlyphRasteriser::suits(f.face->font, text);
        CaptionRun caption { f.face->font, f.face->id, f.face->metrics.ascent(), f.escapement, text,
            phaseX, phaseY, glyphs ? advance(*f.face, text) : 0.0 };
        // The glyph path needs no exact ink box, which costs shaping the text twice: a generous
        // one from the measured width does, only empty rows and columns being added.
        const QRect box = glyphs ? generousBox(f, caption.width, phaseX, phaseY)
                                 : spriteBox(f, text, phaseX, phaseY);
        return SpriteRecipe { box, {},
            OwnRaster { std::move(caption), glyphs, std::nullopt, std::nullopt } };
    };
    if (!drawSprite(std::move(key), int(originX), int(originY), recipe))
        ImageSurface::drawLine(f, text, x, y);
}

bool CachedImageSurface::canBlend()
{
    // An opaque colour on an untransformed painter, unclipped or clipped to the area the
    // blends keep to as well: what the blend reproduces.
    QPainter &p = painter();
    return foreColor().alpha() == 255 && p.worldTransform().type() == QTransform::TxNone
        && (!p.hasClipping() || !m_clip.isEmpty())
        && p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

bool CachedImageSurface::lineCached(float x1, float y1, float x2, float y2)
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
    const auto recipe = [&] {
        const double margin = width / 2.0 + 2;
        const QRect box = QRectF(from, to)
                              .normalized()
                              .adjusted(-margin, -margin, margin, margin)
                              .toAlignedRect();
        if (drawStyle() == DrawStyle::Solid && width >= 2)
            return SpriteRecipe { box, {},
                OwnRaster {
                    std::nullopt, false, SegmentRun { from, to, double(width) }, std::nullopt } };
        // Without a drawing function of its own: one allocated for every thin branch of a
        // zoom level not drawn yet cost the drawing thread more than the stroke's details.
        return SpriteRecipe { box, {},
            OwnRaster { std::nullopt, false, std::nullopt,
                OwnRaster::PenLine { from, to, width, drawStyle() == DrawStyle::Dot } } };
    };
    return drawSprite(std::move(key), int(originX), int(originY), recipe);
}

bool CachedImageSurface::ringCached(float cx, float cy, double rx, double ry, const QColor &colour)
{
    // Rings larger than this are rare (the root's with a long caption): QPainter draws them.
    constexpr double MaxRingRadius = 512;
    if (colour.alpha() != 255 || !canBlend())
        return false;
    if (!(std::abs(cx) < MaxSpriteCoordinate && std::abs(cy) < MaxSpriteCoordinate
            && rx <= MaxRingRadius && ry <= MaxRingRadius))
        return false;
    const double originX = std::floor(cx);
    const double originY = std::floor(cy);
    const QPointF centre(cx - originX, cy - originY);
    const int width = std::max(1, drawWidth());
    SpriteKey key { QString(), SpriteKey::RingFace, width * 4 + int(drawStyle()), float(centre.x()),
        float(centre.y()), float(rx), float(ry), QRect() };
    const auto recipe = [&] {
        const double margin = width / 2.0 + 2;
        const QRect box = QRectF(centre.x() - rx - margin, centre.y() - ry - margin,
            2 * (rx + margin), 2 * (ry + margin))
                              .toAlignedRect();
        return SpriteRecipe { box,
            [blackPen = pen(Qt::black), centre, rx, ry](QPainter &p) {
                p.setPen(blackPen);
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(centre, rx, ry);
            },
            OwnRaster {} };
    };
    return drawSprite(std::move(key), int(originX), int(originY), recipe, colour.rgb());
}

template <typename Recipe>
bool CachedImageSurface::drawSprite(
    SpriteKey key, int originX, int originY, const Recipe &recipe, std::optional<QRgb> colour)
{
    const QRgb ink = colour.value_or(foreColor().rgb()) | 0xff000000u;
    const bool keep
        = m_keepsCaptions || key.face == SpriteKey::LineFace || key.face == SpriteKey::RingFace;
    const SpriteCache::Hit whole = keep ? m_sprites.lookup(key) : SpriteCache::Hit {};
    std::optional<SpriteRecipe> made;
    if (!whole.sprite)
        made = recipe();
    const QRect box = whole.sprite ? whole.box : made->box;
    if (box.width() > MaxSpriteSide || box.height() > MaxSpriteSide)
        return false;
    const QRect image = pixels().rect();
    const QRect placed = box.translated(originX, originY);
    if (!placed.intersects(image))
        return true; // nothing of it would fall inside the image
    if (image.contains(placed)) {
        if (whole.sprite)
            blend(*whole.sprite, originX, originY, ink);
        else
            rasteriseLater(std::move(key), keep, box, std::move(made->draw), std::move(made->own),
                false, originX, originY, ink);
        return true;
    }
    // Across the edges: the part inside, rasterised on a mask whose edges fall where the
    // image's do, so that the cut antialiasing comes out as QPainter's own.
    key.clip = (placed & image).translated(-originX, -originY);
    if (const Sprite *part = keep ? m_sprites.find(key) : nullptr) {
        blend(*part, originX, originY, ink);
        return true;
    }
    if (!made)
        made = recipe();
    const QRect cut = key.clip;
    rasteriseLater(std::move(key), keep, cut, std::move(made->draw), std::move(made->own), true,
        originX, originY, ink);
    return true;
}

void CachedImageSurface::rasteriseLater(SpriteKey key, bool keep, const QRect &box,
    std::function<void(QPainter &)> draw, OwnRaster own, bool cutAtEdges, int originX, int originY,
    QRgb colour)
{
    const std::size_t bound = m_keepsCaptions ? MaxJobs : MaxPending;
    if (m_jobs.capacity() < bound)
        m_jobs.reserve(bound);
    Job &job = m_jobs.emplace_back();
    job.box = box;
    job.cutAtEdges = cutAtEdges;
    job.draw = std::move(draw);
    job.own = std::move(own);
    if (keep) {
        // Found from now on, so that the same sprite met again before the flush waits for it
        // too.
        job.slot = m_sprites.reserve(std::move(key), box);
        job.target = &job.slot->sprite();
    } else {
        job.target = &job.sprite;
    }
    blend(*job.target, originX, originY, colour);
    m_unposted.push_back(&job);
    if (m_pool.threads() > 1 && m_unposted.size() >= BatchJobs)
        postBatch();
    // Unkept sprites wait with their jobs for their blend, which waits for them all.
    if (!m_keepsCaptions) {
        if (m_jobs.size() >= MaxPending)
            flush();
    } else if (m_jobs.size() >= MaxJobs) {
        settleJobs();
    }
}

void CachedImageSurface::keepRasterised(bool close) const
{
    settleBatches(true, close);
    for (Job &job : m_jobs) {
        if (!job.slot)
            continue;
        m_sprites.fill(*job.slot);
        m_fresh.push_back(*job.slot);
        job.slot.reset();
    }
    // Unkept sprites stay with their jobs until blended.
    if (m_keepsCaptions)
        m_jobs.clear();
}

void CachedImageSurface::settleJobs() const
{
    // The helpers stay for the next round.
    keepRasterised(false);
    // Blended later, many at once, unless the cache must let some of them go first.
    if (m_sprites.bytes() > m_sprites.budget() || m_pending.size() >= MaxPending)
        flush();
}

QRect CachedImageSurface::spriteBox(
    const Font &f, const QString &text, double phaseX, double phaseY) const
{
    const QFontMetricsF &metrics = f.face->metrics;
    // The advance box and the ink box, with room for antialiasing at the edges.
    const QRectF extent = QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height())
                              .united(metrics.boundingRect(text).translated(0, metrics.ascent()))
                              .adjusted(-2, -2, 2, 2);
    return placedBox(f.escapement, extent, phaseX, phaseY);
}

QRect CachedImageSurface::generousBox(const Font &f, double width, double phaseX, double phaseY)
{
    // Simple Latin glyphs keep within half a line's height of their advance box.
    const double h = f.face->metrics.height();
    const QRectF extent
        = QRectF(0, 0, width, h).adjusted(-h / 2 - 2, -h / 2 - 2, h / 2 + 2, h / 2 + 2);
    return placedBox(f.escapement, extent, phaseX, phaseY);
}

void CachedImageSurface::blend(const Sprite &sprite, int originX, int originY, QRgb colour)
{
    m_pending.push_back({ &sprite, originX, originY, colour | 0xff000000u });
}

void CachedImageSurface::rasterise(Job &job, GlyphRasteriser &glyphs, MaskRasteriser &masks)
{
    Sprite &sprite = *job.target;
    if (job.own.segment) {
        glyphs.segment(*job.own.segment, job.box, sprite);
    } else if (const std::optional<CaptionRun> &caption = job.own.caption) {
        if (!job.own.glyphs || !glyphs.run(*caption, job.box, sprite))
            sprite = masks.run(
                job.box,
                [&caption](QPainter &p) {
                    p.setFont(threadFont(caption->face, caption->font));
                    p.translate(caption->phaseX, caption->phaseY);
                    if (caption->escapement != 0)
                        p.rotate(-caption->escapement / 10.0);
                    p.drawText(QPointF(0, caption->ascent), caption->text);
                },
                job.cutAtEdges);
    } else if (const std::optional<OwnRaster::PenLine> &line = job.own.penLine) {
        sprite = masks.run(
            job.box,
            [&line](QPainter &p) {
                // The surface's pen, in black: the coverage is all a sprite keeps.
                QPen crayon(QColor(0, 0, 0), std::max(1, line->width));
                crayon.setStyle(line->dotted ? Qt::DotLine : Qt::SolidLine);
                crayon.setCapStyle(Qt::RoundCap);
                p.setPen(crayon);
                p.drawLine(line->from, line->to);
            },
            job.cutAtEdges);
    } else {
        sprite = masks.run(job.box, job.draw, job.cutAtEdges);
    }
    sprite.narrow();
}

int CachedImageSurface::claim(Feed &feed, unsigned published)
{
    unsigned i = feed.next.load(std::memory_order_relaxed);
    while (i < published)
        if (feed.next.compare_exchange_weak(i, i + 1, std::memory_order_relaxed))
            return int(i);
    return -1;
}

void CachedImageSurface::postBatch() const
{
    if (!m_feed) {
        // At most this many batches before the jobs are settled again.
        const std::size_t bound = m_keepsCaptions ? MaxJobs : MaxPending;
        m_feed = std::make_shared<Feed>(bound / BatchJobs + 1);
    }
    Feed &feed = *m_feed;
    const unsigned published = feed.state.load(std::memory_order_relaxed);
    if (published - feed.roundStart == feed.batches.size()) {
        // Never expected: the round is full, so it ends here.
        settleBatches(true, false);
        return;
    }
    // The place's old batch, of a round settled, comes back empty for the next one.
    feed.batches[published % feed.batches.size()].swap(m_unposted);
    m_unposted.clear();
    // Publishes the batch's jobs and their slots to whichever thread claims it.
    feed.state.store(published + 1, std::memory_order_release);
    // Waking a sleeping thread costs this one a system call, and the helpers rasterise faster
    // than this thread draws: one is woken, or one more started, only when a second batch
    // waits. A batch left waiting goes with the next one, or to this thread when it settles.
    const bool waiting = published + 1 - feed.next.load(std::memory_order_relaxed) >= 2;
    if (waiting)
        feed.state.notify_one();
    if (feed.helpers >= m_pool.threads() - 1 || (feed.helpers > 0 && !waiting))
        return;
    ++feed.helpers;
    const int dpmX = pixels().dotsPerMeterX();
    const int dpmY = pixels().dotsPerMeterY();
    m_pool.post([feed = m_feed, dpmX, dpmY] {
        // Each pool thread keeps its mask, painter and glyph outlines from one batch to the
        // next: QPainter paints text on images in any thread, and QRawFont stays in its own.
        thread_local std::unique_ptr<MaskRasteriser> masks;
        thread_local GlyphRasteriser glyphs;
        if (!masks || !masks->resolution(dpmX, dpmY))
            masks = std::make_unique<MaskRasteriser>(dpmX, dpmY);
        for (;;) {
            const unsigned state = feed->state.load(std::memory_order_acquire);
            const int i = claim(*feed, state & ~Feed::Closed);
            if (i >= 0) {
                for (Job *job : feed->batches[unsigned(i) % feed->batches.size()])
                    rasterise(*job, glyphs, *masks);
                feed->done.fetch_add(1, std::memory_order_release);
                feed->done.notify_all();
            } else if ((state & Feed::Closed) != 0) {
                return;
            } else {
                feed->state.wait(state, std::memory_order_acquire);
            }
        }
    });
}

void CachedImageSurface::settleBatches(bool rasteriseClaimed, bool close) const
{
    if (rasteriseClaimed && !m_unposted.empty()) {
        const int dpmX = pixels().dotsPerMeterX();
        const int dpmY = pixels().dotsPerMeterY();
        if (!m_rasteriser || !m_rasteriser->resolution(dpmX, dpmY))
            m_rasteriser = std::make_unique<MaskRasteriser>(dpmX, dpmY);
        for (Job *job : m_unposted)
            rasterise(*job, m_glyphs, *m_rasteriser);
    }
    m_unposted.clear();
    if (!m_feed)
        return;
    Feed &feed = *m_feed;
    // When closed, the helpers leave once nothing is left; either way this thread takes its
    // share of what is left meanwhile, with the help of those asleep if much is.
    const unsigned published = close
        ? feed.state.fetch_or(Feed::Closed, std::memory_order_acq_rel) & ~Feed::Closed
        : feed.state.load(std::memory_order_relaxed);
    if (close || published - feed.next.load(std::memory_order_relaxed) >= 2)
        feed.state.notify_all();
    for (int i = claim(feed, published); i >= 0; i = claim(feed, published)) {
        if (rasteriseClaimed) {
            const int dpmX = pixels().dotsPerMeterX();
            const int dpmY = pixels().dotsPerMeterY();
            if (!m_rasteriser || !m_rasteriser->resolution(dpmX, dpmY))
                m_rasteriser = std::make_unique<MaskRasteriser>(dpmX, dpmY);
            for (Job *job : feed.batches[unsigned(i) % feed.batches.size()])
                rasterise(*job, m_glyphs, *m_rasteriser);
        }
        feed.done.fetch_add(1, std::memory_order_relaxed);
    }
    for (unsigned done = feed.done.load(std::memory_order_acquire); done != published;
         done = feed.done.load(std::memory_order_acquire))
        feed.done.wait(done, std::memory_order_acquire);
    // Every batch published is done: their places may take the next round's.
    feed.roundStart = published;
    if (close)
        m_feed.reset();
}

void CachedImageSurface::dropJobs() const
{
    settleBatches(false, true);
    for (const Job &job : m_jobs)
        if (job.slot)
            m_sprites.drop(*job.slot);
    m_jobs.clear();
    m_pending.clear();
    // Those rasterised already stay, as far as the budget goes.
    m_sprites.trim(m_fresh);
    m_fresh.clear();
    letGoErased();
}

void CachedImageSurface::flush() const
{
    if (m_pending.empty())
        return;
    // The pool's threads blend next, and must not be held by helpers waiting for batches.
    keepRasterised(true);
    qint64 pendingPixels = 0;
    for (const PlacedSprite &p : m_pending)
        pendingPixels += qint64(p.sprite->coverage.size());
    // The painter draws straight into the image's pixels and keeps nothing pending, so
    // blending into the same memory before its next drawing keeps the order of drawing.
    // constBits: the image must not be detached from the buffer the painter holds.
    const QImage &image = pixels();
    uchar *bits = const_cast<uchar *>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    const int w = image.width();
    const int h = image.height();
    if (!m_clip.isEmpty()) {
        for (const QRect &r : m_clip.intersected(image.rect()))
            blendArea(bits, stride, r, m_pending);
    } else {
        // Bands of rows blended side by side: small bands taken in turn by whichever thread
        // is free, this one included, so that a busy core holds up little.
        const int threads = pendingPixels < ParallelPixels ? 1 : m_pool.threads();
        if (threads <= 1 || h < 64) {
            blendBand(bits, stride, w, m_pending, 0, h);
        } else {
            const int bands = std::min(h / 16, threads * 4);
            // Each band goes through the sprites that reach it alone, in drawing order.
            std::vector<std::vector<std::uint32_t>> inBand(static_cast<std::size_t>(bands));
            const auto bandOf = [&](int y) {
                int b = int(qint64(y) * bands / h);
                while (b > 0 && h * b / bands > y)
                    --b;
                while (b + 1 < bands && h * (b + 1) / bands <= y)
                    ++b;
                return b;
            };
            for (std::size_t i = 0; i < m_pending.size(); ++i) {
                const PlacedSprite &p = m_pending[i];
                const int top = std::max(0, p.y + p.sprite->top);
                const int bottom = std::min(h, p.y + p.sprite->top + p.sprite->rowCount());
                if (top >= bottom)
                    continue;
                for (int b = bandOf(top), last = bandOf(bottom - 1); b <= last; ++b)
                    inBand[std::size_t(b)].push_back(std::uint32_t(i));
            }
            std::atomic<int> next { 0 };
            const auto work = [&] {
                for (int i = next++; i < bands; i = next++)
                    blendBand(bits, stride, w, m_pending, inBand[std::size_t(i)], h * i / bands,
                        h * (i + 1) / bands);
            };
            m_pool.runEverywhere(threads, work);
        }
    }
    m_pending.clear();
    // Blended: unkept sprites go, and what the budget cannot keep may go now. The pool's
    // threads allocated the sprites' pixels and give them back, off this thread.
    if (!m_keepsCaptions && m_pool.threads() > 1 && m_jobs.size() >= BatchJobs) {
        auto blended = std::make_shared<std::vector<Sprite>>();
        blended->reserve(m_jobs.size());
        for (Job &job : m_jobs)
            if (job.target == &job.sprite)
                blended->push_back(std::move(job.sprite));
        m_pool.post([blended = std::move(blended)]() mutable { blended.reset(); });
    }
    m_jobs.clear();
    m_sprites.trim(m_fresh);
    m_fresh.clear();
    letGoErased();
}

void CachedImageSurface::setClip(const QRegion &area)
{
    // What is pending was drawn under the old area.
    flush();
    ImageSurface::setClip(area);
    m_clip = area;
}

void CachedImageSurface::releaseCaches()
{
    flush();
    m_sprites.clear();
    m_jobs = std::vector<Job>();
    forgetWidths();
}

void CachedImageSurface::keepNoCaptions()
{
    // Nothing is pending once flushed: the jobs' room grows while it holds none.
    flush();
    m_keepsCaptions = false;
    m_jobs.reserve(MaxPending);
}

void CachedImageSurface::setSpriteBudget(std::size_t bytes)
{
    flush();
    m_sprites.setBudget(std::min(bytes, SpriteBudget));
    letGoErased();
}

void CachedImageSurface::letGoErased() const
{
    if (std::shared_ptr<void> erased = m_sprites.takeErased())
        m_pool.post([erased = std::move(erased)]() mutable { erased.reset(); });
}
