// The drawing surface painted by QPainter: the map window's image, image files, SVG, the page.
#pragma once

#include "display/SpriteCache.h"
#include "display/Surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

class QPaintDevice;

// Paints into an 8-bit scratch mask and keeps the coverage as a sprite; one per thread.
class MaskRasteriser {
public:
    MaskRasteriser(int dotsPerMeterX, int dotsPerMeterY);
    ~MaskRasteriser();
    MaskRasteriser(const MaskRasteriser &) = delete;
    MaskRasteriser &operator=(const MaskRasteriser &) = delete;

    // Paints `draw` (in coordinates relative to the whole pixel under the start point) in
    // opaque black over `box`; with `cutAtEdges` the mask is exactly the box, so that the
    // drawing is cut where the box ends.
    Sprite run(const QRect &box, const std::function<void(QPainter &)> &draw, bool cutAtEdges);
    bool resolution(int dotsPerMeterX, int dotsPerMeterY) const
    {
        return dotsPerMeterX == m_dotsPerMeterX && dotsPerMeterY == m_dotsPerMeterY;
    }

private:
    int m_dotsPerMeterX;
    int m_dotsPerMeterY;
    QImage m_scratch;
    std::unique_ptr<QPainter> m_scratchPainter; // declared after m_scratch: ends first
};

// How text reaches the device.
enum class TextRendering {
    // Every font built anew when created, every text measured and drawn by QPainter each time.
    Plain,
    // Fonts shared by description and measured widths remembered. On an RGB32 image, each
    // caption line and each segment is also rasterised once into a coverage mask (a sprite)
    // that later redraws blend in place: sprites are kept between redraws within a byte
    // budget, rasterised and blended in batches on several threads, and skipped when they
    // fall outside the image. What else is drawn goes to QPainter as with Plain.
    Cached,
};

class PainterSurface : public Surface {
public:
    // Paints on `device`, which must outlive the surface; `size` is the drawing area in
    // pixels (a printer's printable area, say) and `font` the surface's own font.
    PainterSurface(QPaintDevice *device, QSizeF size, const QColor &background, const QFont &font,
        TextRendering rendering = TextRendering::Cached);
    ~PainterSurface() override;

    float width() const override { return float(m_size.width()); }
    float height() const override { return float(m_size.height()); }
    float twipsPerPixelY() const override;

    void clear() override;
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override;
    void print(const QString &text) override;
    float textWidth(const QString &text) override;
    float textHeight(const QString &text) override;

    FontHandle createFont(const FontDesc &desc) override;
    FontHandle selectFont(FontHandle font) override;
    void deleteFont(FontHandle font) override;
    FontHandle currentFont() const override { return m_current; }

    QColor background() const { return m_background; }
    QFont ownFont() const { return m_ownFont; }
    QPainter *painter()
    {
        flush();
        return m_painter.get();
    }
    TextRendering textRendering() const { return m_rendering; }
    // Bytes held by the caches of rendered captions and measured widths, and their bounds.
    std::size_t cacheBytes() const { return m_sprites.bytes() + m_widthBytes; }
    static constexpr std::size_t SpriteBudget = SpriteCache::DefaultBudget;
    // Less room for sprites (at most the default); drawing waits for pending blends first.
    void setSpriteBudget(std::size_t bytes);
    static constexpr std::size_t WidthBudget = std::size_t(32) << 20;
    // Ends painting on the device (a printer sends its document); begin() starts again.
    void end();
    bool begin();

protected:
    void restart(QPaintDevice *device, QSizeF size);
    // Blends what is pending into the image.
    void flush() const;
    // Runs `work` on `threads` threads, this one included, and waits for all.
    void runEverywhere(int threads, const std::function<void()> &work) const;

private:
    // A font as built for one height, shared by every handle of that height when cached.
    struct Face {
        QFont font;
        QFontMetricsF metrics;
        int id = 0;
    };
    struct Font {
        std::shared_ptr<Face> face;
        qint32 escapement = 0;
    };
    struct WidthKey {
        QString text;
        int face = 0;
        bool operator==(const WidthKey &) const = default;
        friend std::size_t qHash(const WidthKey &k, std::size_t seed = 0) noexcept
        {
            return ::qHash(k.text, seed ^ std::size_t(k.face));
        }
    };

    const Font &current() const;
    std::shared_ptr<Face> makeFace(qint32 height);
    float advance(const Face &face, const QString &text);
    void sweepWidths();
    void drawLine(const Font &f, const QString &text, double x, double y);
    bool canBlend() const;
    bool drawCached(const Font &f, const QString &text, double x, double y);
    bool lineCached(float x1, float y1, float x2, float y2);
    // Where the sprite of a text line starting at the given sub-pixel phase can have ink,
    // relative to the whole pixel under the start point.
    QRect spriteBox(const Font &f, const QString &text, double phaseX, double phaseY) const;
    // Draws with the key's sprite, rasterising and keeping it first if needed; `boxOf` gives
    // where ink can fall. Skips what lies wholly outside the image. False when QPainter must
    // draw it after all (too big for a sprite).
    bool drawSprite(SpriteKey key, const std::function<QRect()> &boxOf, int originX, int originY,
        const std::function<void(QPainter &)> &draw);
    // Sprites are blended in batches, in drawing order, before anything else touches the
    // pixels: before QPainter draws, when the painting ends, when the image is read.
    void blend(const Sprite &sprite, int originX, int originY);
    // A sprite first met: rasterised at the next flush, then kept if the budget allows.
    void rasteriseLater(SpriteKey key, const QRect &box, std::function<void(QPainter &)> draw,
        bool cutAtEdges, int originX, int originY);
    void targetChanged();
    QPen pen(const QColor &color) const;
    QBrush brush() const;

    QPaintDevice *m_device;
    QSizeF m_size;
    QColor m_background;
    QFont m_ownFont;
    std::unique_ptr<QPainter> m_painter;
    std::unordered_map<FontHandle, Font> m_fonts;
    FontHandle m_current = 0;
    FontHandle m_nextHandle = 1;

    TextRendering m_rendering;
    // Cached rendering only: faces by requested height, widths, sprites, and the RGB32 image
    // that sprites are blended into (null when the device is anything else).
    std::unordered_map<qint32, std::shared_ptr<Face>> m_faces;
    struct Width {
        float width = 0;
        std::uint64_t frame = 0; // the last frame that asked for it
    };
    QHash<WidthKey, Width> m_widths;
    std::size_t m_widthBytes = 0;
    std::uint64_t m_frame = 1;
    std::uint64_t m_sweptFrame = 0;
    mutable SpriteCache m_sprites { SpriteBudget }; // filled by flush(), which image() calls
    QImage *m_target = nullptr;
    std::unique_ptr<MaskRasteriser> m_rasteriser;
    struct Pending {
        const Sprite *sprite;
        int x;
        int y;
        quint32 colour;
    };
    mutable std::vector<Pending> m_pending;
    struct Job {
        SpriteKey key;
        QRect box;
        bool cutAtEdges = false;
        std::function<void(QPainter &)> draw;
        Sprite sprite;
    };
    mutable std::deque<Job> m_jobs; // stable addresses: pending blends point at their sprites
    mutable qint64 m_pendingPixels = 0;
    std::unique_ptr<QThreadPool> m_pool;
};

// Holds the image so that it exists before the painting base class begins on it.
struct ImageSurfaceStorage {
    std::unique_ptr<QImage> m_image;
};

// A surface that owns its image: the map window's persistent picture, or a PNG to be saved.
class ImageSurface : private ImageSurfaceStorage, public PainterSurface {
public:
    ImageSurface(QSize size, qreal dpi, const QColor &background, const QFont &font,
        TextRendering rendering = TextRendering::Cached);
    ~ImageSurface() override;

    const QImage &image() const
    {
        flush();
        return *m_image;
    }
    // A new, cleared image of the given size; the drawing state and the fonts stay.
    void resize(QSize size);

private:
    static std::unique_ptr<QImage> makeImage(QSize size, qreal dpi);
    qreal m_dpi;
};
