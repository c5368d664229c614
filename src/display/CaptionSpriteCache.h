// Rendered captions kept between redraws as coverage masks, bounded in bytes.
#pragma once

#include <QString>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

// One caption line as it was rasterised: an 8-bit coverage value per pixel, stored as one run
// of pixels per row (everything left and right of the run is empty), so that a slanted caption
// costs about its own area rather than its bounding box.
struct CaptionSprite {
    struct Row {
        std::int16_t x0 = 0; // first pixel of the run, from the sprite's left edge
        std::int16_t length = 0;
        std::int32_t offset = 0; // into coverage
    };
    // The sprite's top-left corner relative to the whole pixel under the text's start point.
    int left = 0;
    int top = 0;
    int width = 0;
    std::vector<Row> rows;
    std::vector<std::uint8_t> coverage;

    std::size_t bytes() const;
    bool empty() const { return coverage.empty(); }
};

// What a sprite depends on: the line of text, the font face, the rotation and where the start
// point falls inside its pixel. Glyph rasterisation depends on that sub-pixel phase, so the
// phase is kept exactly; a map dragged by whole pixels keeps it, and so keeps its sprites.
struct CaptionSpriteKey {
    QString text;
    int face = 0;
    std::int32_t escapement = 0;
    float phaseX = 0;
    float phaseY = 0;

    bool operator==(const CaptionSpriteKey &) const = default;
};

struct CaptionSpriteKeyHash {
    std::size_t operator()(const CaptionSpriteKey &k) const;
};

// Least recently used first out, within a byte budget. Sprites used in the current frame are
// never evicted for another one of the same frame: when a frame needs more than the budget,
// the surplus is drawn without being kept, so a map too big for the cache still finds most of
// its sprites on the next redraw instead of evicting each one just before it is needed.
class CaptionSpriteCache {
public:
    explicit CaptionSpriteCache(std::size_t budgetBytes = DefaultBudget);

    static constexpr std::size_t DefaultBudget = std::size_t(64) << 20;

    // The sprite for the key, or null; marks it used in the current frame.
    const CaptionSprite *find(const CaptionSpriteKey &key);
    // Keeps a copy of the sprite if the budget allows and returns it, else null.
    const CaptionSprite *insert(CaptionSpriteKey key, const CaptionSprite &sprite);
    // A new frame begins (the surface was cleared).
    void nextFrame() { ++m_frame; }
    void clear();

    std::size_t bytes() const { return m_bytes; }
    std::size_t budget() const { return m_budget; }
    std::size_t count() const { return m_index.size(); }

private:
    struct Entry {
        CaptionSpriteKey key;
        CaptionSprite sprite;
        std::size_t bytes = 0;
        std::uint64_t frame = 0;
    };
    using List = std::list<Entry>;

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::uint64_t m_frame = 1;
    List m_lru; // most recently used first
    std::unordered_map<CaptionSpriteKey, List::iterator, CaptionSpriteKeyHash> m_index;
};
