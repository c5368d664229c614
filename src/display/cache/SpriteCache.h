// Rendered captions and lines kept between redraws as coverage masks, bounded in bytes.
#pragma once

#include <QHash>
#include <QRect>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

// One caption line or one line segment as it was rasterised: an 8-bit coverage value per
// pixel, stored as one run of pixels per row (everything left and right of the run is empty),
// so that a slanted caption or branch costs about its own area rather than its bounding box.
struct Sprite {
    // Runs follow one another in coverage, row after row.
    struct Row {
        std::int16_t x0 = 0; // first pixel of the run, from the sprite's left edge
        std::int16_t length = 0;
    };
    // The same in half the bytes, for a sprite at most 255 pixels wide: most captions.
    struct NarrowRow {
        std::uint8_t x0 = 0;
        std::uint8_t length = 0;
    };
    // Where ink can fall, relative to the whole pixel under the start point: what was
    // rasterised. Rows start at `top`, runs are measured from box.left().
    QRect box;
    int top = 0;
    std::vector<Row> rows; // or, when narrow() made them so,
    std::vector<NarrowRow> narrowRows;
    std::vector<std::uint8_t> coverage;

    std::size_t bytes() const;
    bool empty() const { return coverage.empty(); }
    int rowCount() const { return int(rows.size() + narrowRows.size()); }
    // Keeps the rows as narrow ones if every run fits them.
    void narrow();
};

// What a sprite depends on. Text: the line of text, the font face, the rotation. A segment:
// its pen (face LineFace, `variant` its width and style) and its end relative to the whole
// pixel under its start. A ring (face RingFace, `variant` its pen): its two radii in place
// of the end. All: where the start point (a ring's centre) falls inside its pixel, kept
// exactly since rasterisation depends on it; a map moved by whole pixels keeps it, and its
// sprites.
struct SpriteKey {
    static constexpr int LineFace = -1;
    static constexpr int RingFace = -2;

    QString text;
    int face = 0;
    std::int32_t variant = 0; // the escapement of text
    float phaseX = 0;
    float phaseY = 0;
    float endX = 0;
    float endY = 0;
    // Null for a whole sprite; for one crossing the image's edges, the part inside (relative
    // to the whole pixel under the start), since the edges cut into the antialiasing.
    QRect clip;

    // The numbers first: keys that differ mostly differ there, and the text is read only
    // when they match.
    bool operator==(const SpriteKey &o) const
    {
        return face == o.face && variant == o.variant && phaseX == o.phaseX && phaseY == o.phaseY
            && endX == o.endX && endY == o.endY && clip == o.clip && text == o.text;
    }
};

std::size_t qHash(const SpriteKey &k, std::size_t seed = 0) noexcept;

// Least recently used first out, within a byte budget. Sprites used in the current frame are
// never evicted for another one of the same frame: when a frame needs more than the budget,
// the surplus is drawn without being kept, so a map too big for the cache still finds most of
// its sprites on the next redraw instead of evicting each one just before it is needed.
// One thread uses the cache; only a reserved slot's sprite may be written by another.
class SpriteCache {
    struct Entry;
    using List = std::list<Entry>;

public:
    explicit SpriteCache(std::size_t budgetBytes = DefaultBudget);

    static constexpr std::size_t DefaultBudget = std::size_t(128) << 20;

    // The sprite for the key and the box it was rasterised over, or null; marks it used in
    // the current frame.
    struct Hit {
        const Sprite *sprite = nullptr;
        QRect box;
    };
    Hit lookup(const SpriteKey &key);
    const Sprite *find(const SpriteKey &key) { return lookup(key).sprite; }
    // Keeps a copy of the sprite if the budget allows and returns it, else null.
    const Sprite *insert(SpriteKey key, const Sprite &sprite);

    // A place for a sprite still to rasterise, in use by the current frame: found from now
    // on (with its box, the sprite itself being written elsewhere), and never moved, so that
    // another thread may fill it. Once filled, `fill` counts its bytes; `trim` then brings
    // the cache back within its budget.
    class Slot {
    public:
        Sprite &sprite() const { return m_entry->sprite; }

    private:
        friend class SpriteCache;
        List::iterator m_entry;
    };
    Slot reserve(SpriteKey key, const QRect &box);
    void fill(Slot slot);
    // A slot that will not be filled after all.
    void drop(Slot slot);
    // Entries of earlier frames go first, least recently used first; if the current frame
    // still needs more than the budget, the newest of `fresh` go, so that the sprites of a map
    // too big for the cache are not each evicted just before they are needed again.
    void trim(const std::vector<Slot> &fresh);

    // A new frame begins (the surface was cleared).
    void nextFrame() { ++m_frame; }
    // A frame of the whole picture begins: of what no frame used since the last one began,
    // the least recently used goes until the cache holds at most twice what was used (and at
    // least MinimumKept), so that sprites left behind by a change do not pile up to the budget.
    void nextWholeFrame();
    static constexpr std::size_t MinimumKept = std::size_t(16) << 20;
    void clear();
    // A new budget; least recently used entries go until the cache fits it.
    void setBudget(std::size_t bytes);

    // With `kept`, what goes out is only set aside, to be destroyed by whoever takes it: freeing
    // many sprites, whose memory other threads allocated, costs the drawing thread more than
    // the rest of their eviction. Without, it is freed at once.
    void setAsideErased(bool kept);
    // What was set aside since the last call, or null; destroying it frees it, on any thread.
    std::shared_ptr<void> takeErased();

    std::size_t bytes() const { return m_bytes; }
    std::size_t budget() const { return m_budget; }
    std::size_t count() const { return m_count; }

private:
    struct Entry {
        SpriteKey key;
        QRect box;
        Sprite sprite;
        std::size_t bytes = 0;
        std::uint64_t frame = 0;
        std::size_t hash = 0; // of the key, as the index keeps it: its slot is found by it
    };
    void erase(List::iterator entry);

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::uint64_t m_frame = 1;
    // The first frame of the whole picture now under way, and the bytes used since it began.
    std::uint64_t m_wholeFrame = 1;
    std::size_t m_used = 0;
    List m_lru; // most recently used first
    // Entries let go, emptied, for the next ones to take: a whole frame of a large map makes
    // a hundred thousand entries, and allocating each one cost the drawing thread more than
    // the rest of keeping it. At most as many as are kept, and MinimumSpare.
    List m_spare;
    static constexpr std::size_t MinimumSpare = 4096;
    bool m_setsAside = false;
    std::vector<Sprite> m_erased;
    List::iterator findEntry(const SpriteKey &key, std::size_t hash);

    // The entries by their key's hash, each key kept once, in its entry: an open table with
    // linear probing, at most half full. A lookup reads the hashes side by side in one array
    // and only the entry whose hash matches: a frame of a large map looks up hundreds of
    // thousands of keys, and each node a chained table would follow is a cache miss.
    struct IndexSlot {
        std::size_t hash = 0; // 0: empty; keys' hashes are never 0
        List::iterator entry;
    };
    static std::size_t slotHash(std::size_t keyHash) { return keyHash == 0 ? 1 : keyHash; }
    void indexInsert(std::size_t hash, List::iterator entry);
    void indexErase(std::size_t hash, List::iterator entry);
    std::vector<IndexSlot> m_index;
    std::size_t m_count = 0;
};
