// The map window's image surface: captions and branches drawn once, then blended from a cache.
#pragma once

#include "display/PainterSurface.h"
#include "display/WidthsAhead.h"
#include "display/cache/GlyphRasteriser.h"
#include "display/cache/MaskRasteriser.h"
#include "display/cache/RenderPool.h"
#include "display/cache/SpriteBlend.h"
#include "display/cache/SpriteCache.h"
#include "display/cache/WidthCache.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Paints the picture of ImageSurface, up to antialiasing at the edges. Measured widths are
// remembered; each caption line and each segment is rasterised once into a coverage mask (a
// sprite) that later redraws blend in place: sprites are kept between redraws within a byte
// budget, rasterised and blended in batches on the pool's threads, and skipped when they
// fall outside the image. Slanted captions of simple text and solid branches two pixels wide
// or more are rasterised by our own scan converter, the rest by QPainter on a mask. What
// else is drawn goes to QPainter as in ImageSurface.
// What a sprite is rasterised from without a drawing function of its own: a text line, drawn
// by our own glyph path when `glyphs` says it suits it and by QPainter otherwise (or when the
// glyph path cannot), a solid segment, drawn by our own scan converter, or another segment,
// stroked by QPainter.
struct OwnRaster {
    std::optional<CaptionRun> caption;
    bool glyphs = false;
    std::optional<SegmentRun> segment;
    // A segment QPainter strokes with the surface's pen, round-capped: thin or dotted ones.
    struct PenLine {
        QPointF from;
        QPointF to;
        int width = 1;
        bool dotted = false;
    };
    std::optional<PenLine> penLine;
};

class CachedImageSurface : public ImageSurface {
public:
    CachedImageSurface(QSize size, qreal dpi, const QColor &background, const QFont &font,
        int threads = RenderPool::defaultThreads());
    ~CachedImageSurface() override;

    void clear() override;
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override;
    void print(const QString &text) override;
    // How many drawings were asked for so far: the map window tells by it whether anyone else
    // drew on its picture since it last did.
    quint64 strokes() const { return m_strokes; }
    // Blends keep to the area too, not only what QPainter draws.
    void setClip(const QRegion &area) override;
    // With threads to spare, while no width is kept and after a drawing that measured many
    // itself: the widths asked for that are not kept yet are measured on the pool's threads.
    // What textWidth gives afterwards is the same either way (CacheSchedule asks).
    bool measuresAhead() const;
    void measureAhead(const std::vector<WidthRequest> &requests);
    // The widths asked for, measured side by side on the pool's threads as textWidth would
    // measure them, and kept nowhere: for whoever keeps them. Worth it from this many.
    std::vector<float> measureSideBySide(const std::vector<WidthRequest> &requests);
    static constexpr std::size_t ManyWidths = 512;
    void knownWidth(const QString &text, float width) override;
    // Another map is shown: the widths kept are of no more use.
    void forgetWidths();

    // Bytes held by the caches of rendered captions and measured widths.
    std::size_t cacheBytes() const { return m_sprites.bytes() + m_widths.bytes(); }
    static constexpr std::size_t SpriteBudget = SpriteCache::DefaultBudget;
    static constexpr std::size_t WidthBudget = WidthCache::DefaultBudget;
    // Less room for sprites (at most the default); drawing waits for pending blends first.
    void setSpriteBudget(std::size_t bytes);
    // The map has been out of sight for long: the sprites and the widths go, the image stays;
    // the next drawing makes them again.
    void releaseCaches();
    // For a picture drawn once: caption sprites are neither looked up nor kept, each going
    // once blended. A picture's captions hardly ever repeat, unlike its segments (most
    // branches of a level have the same shape), and looking up and keeping a hundred thousand
    // caption sprites that no redraw will ask for costs the drawing thread more than
    // rasterising a rare repeat twice.
    void keepNoCaptions();

protected:
    // Blends what is pending into the image.
    void settle() const override { flush(); }
    void drawLine(const Font &f, const QString &text, double x, double y) override;
    float advance(const Face &face, const QString &text) override;

private:
    // A text to measure in a face, and its width once measured.
    struct Measure {
        const Face *face;
        const QString *text;
        float width;
    };
    void measureAll(std::vector<Measure> &measures);
    void flush() const;
    // Waits for the sprites first met so far and counts them into the cache; with `close`, the
    // helpers go.
    void keepRasterised(bool close) const;
    // The same, then blends if many are pending or the cache has gone over its budget.
    void settleJobs() const;
    bool canBlend();
    bool lineCached(float x1, float y1, float x2, float y2);
    // An outline alone in one opaque colour, nothing filled (the find bar's rings): from a
    // sprite too, so that thousands of them cost blends rather than strokes.
    bool ringCached(float cx, float cy, double rx, double ry, const QColor &colour);
    // Where the sprite of a text line starting at the given sub-pixel phase can have ink,
    // relative to the whole pixel under the start point.
    QRect spriteBox(const Font &f, const QString &text, double phaseX, double phaseY) const;
    // A box sure to hold the ink of a caption of simple text with that width, without measuring
    // its glyphs.
    static QRect generousBox(const Font &f, double width, double phaseX, double phaseY);
    // What rasterising a sprite not kept yet takes: where ink can fall, and how to draw it.
    struct SpriteRecipe {
        QRect box;
        std::function<void(QPainter &)> draw;
        OwnRaster own;
    };
    // Draws with the key's sprite, rasterising and keeping it first if needed, from what
    // `recipe()` gives. Skips what lies wholly outside the image. False when QPainter must draw
    // it after all (too big for a sprite).
    // The sprite is blended in `colour`, the foreground colour when none is given.
    template <typename Recipe>
    bool drawSprite(SpriteKey key, int originX, int originY, const Recipe &recipe,
        std::optional<QRgb> colour = std::nullopt);
    // Sprites are blended in batches, in drawing order, before anything else touches the
    // pixels: before QPainter draws, when the painting ends, when the image is read.
    void blend(const Sprite &sprite, int originX, int originY, QRgb colour);
    // A sprite first met: rasterised at the next flush, then kept if the budget allows.
    void rasteriseLater(SpriteKey key, bool keep, const QRect &box,
        std::function<void(QPainter &)> draw, OwnRaster own, bool cutAtEdges, int originX,
        int originY, QRgb colour);

    // Where blends may write; empty for the whole image.
    QRegion m_clip;
    quint64 m_strokes = 0;
    WidthCache m_widths;
    struct LastWidth {
        QString text;
        int face = -2; // no face has this id
        float width = 0;
    };
    LastWidth m_lastWidth;
    // Widths this frame and the one before measured as they were asked for.
    int m_widthMisses = 0;
    int m_widthMissesBefore = 0;
    mutable SpriteCache m_sprites { SpriteBudget }; // filled by flush(), which image() calls
    mutable std::unique_ptr<MaskRasteriser> m_rasteriser; // this thread's
    mutable GlyphRasteriser m_glyphs; // this thread's
    mutable std::vector<PlacedSprite> m_pending;
    struct Job {
        // Where the sprite goes: the cache's slot, or `sprite` when none is kept.
        Sprite *target = nullptr;
        std::optional<SpriteCache::Slot> slot;
        QRect box;
        bool cutAtEdges = false;
        std::function<void(QPainter &)> draw;
        OwnRaster own;
        Sprite sprite;
    };
    // Jobs go to the pool's threads in batches as they come, so that rasterising goes on while
    // the map is still being drawn; whichever thread claims a batch first rasterises it, this
    // one included when it needs the sprites. Batches are fed to a few helpers that stay
    // until the next blend, over several rounds of jobs (up to each time the jobs are
    // settled), rather than posted one by one: posting each batch to the pool took its lock
    // against every busy helper and woke a thread each time, which cost the drawing thread
    // more than the blends it waited for.
    struct Feed {
        explicit Feed(std::size_t capacity)
            : batches(capacity)
        {
        }
        static constexpr unsigned Closed = 1u << 31;
        // Batch n at n modulo the size: filled by the drawing thread before being published,
        // then only read until the round it belongs to is settled.
        std::vector<std::vector<Job *>> batches;
        // The first batch of the round under way; the drawing thread's alone.
        unsigned roundStart = 0;
        // How many batches are published, and Closed once no more will come.
        std::atomic<unsigned> state { 0 };
        // The first batch nobody claimed yet.
        std::atomic<unsigned> next { 0 };
        // Batches rasterised, or given up.
        std::atomic<unsigned> done { 0 };
        // Helpers posted for this round; the drawing thread's alone.
        int helpers = 0;
    };
    // The next published batch, claimed, or -1 when every published one is.
    static int claim(Feed &feed, unsigned published);
    static void rasterise(Job &job, GlyphRasteriser &glyphs, MaskRasteriser &masks);
    void postBatch() const;
    // Claims every batch no pool thread has started and waits for the others; with `close`,
    // the round is the last one and the helpers go.
    void settleBatches(bool rasteriseClaimed, bool close) const;
    // Gives up what is still to rasterise.
    void dropJobs() const;
    // The sprites the cache let go are freed on a pool thread.
    void letGoErased() const;
    // Within a capacity reserved once, never outgrown: addresses stay put, since batches
    // point at them (and pending blends at the sprites of unkept captions), and a frame
    // allocates nothing for them. At most MaxJobs, or MaxPending when captions are not kept.
    mutable std::vector<Job> m_jobs;
    bool m_keepsCaptions = true;
    mutable std::vector<Job *> m_unposted;
    // Rasterised since the last blend, newest last: what the budget may let go after it.
    mutable std::vector<SpriteCache::Slot> m_fresh;
    // This round's batches; shared, since a helper may look at it after the surface is gone.
    mutable std::shared_ptr<Feed> m_feed;
    mutable RenderPool m_pool;
};
