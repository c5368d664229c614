// Least-recently-used store of rasterised captions and segments.
#include "display/cache/SpriteCache.h"

#include <algorithm>
#include <bit>

namespace {
// Hash table and list nodes, key and bookkeeping: what an entry costs beyond its pixels.
constexpr std::size_t EntryOverhead = 320;
}

// Counts capacity rather than size, since unused room in the vectors occupies memory too. Only one
// of `rows` and `narrowRows` normally contributes.
std::size_t Sprite::bytes() const
{
    return coverage.capacity() + rows.capacity() * sizeof(Row)
        + narrowRows.capacity() * sizeof(NarrowRow);
}

void Sprite::narrow()
{
    // Within a box at most 255 wide, every start and length fits a byte. Empty `rows` also covers
    // a sprite already narrowed, so a second call changes nothing.
    if (box.width() > 255 || rows.empty())
        return;
    narrowRows.reserve(rows.size());
    for (const Row &r : rows)
        narrowRows.push_back({ std::uint8_t(r.x0), std::uint8_t(r.length) });
    // Assigning a new vector gives the memory back; `clear()` would keep the capacity, which
    // `bytes()` would still count.
    rows = std::vector<Row>();
}

std::size_t qHash(const SpriteKey &k, std::size_t seed) noexcept
{
    std::size_t h = qHash(k.text, seed);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::size_t(k.face));
    // Going through 32 bits keeps a negative value from filling the upper half with sign bits.
    mix(std::size_t(std::uint32_t(k.variant)));
    mix(std::bit_cast<std::uint32_t>(k.phaseX));
    mix(std::bit_cast<std::uint32_t>(k.phaseY));
    mix(std::bit_cast<std::uint32_t>(k.endX));
    mix(std::bit_cast<std::uint32_t>(k.endY));
    if (!k.clip.isNull()) {
        mix(std::size_t(std::uint32_t(k.clip.left())) << 32 | std::uint32_t(k.clip.top()));
        mix(std::size_t(std::uint32_t(k.clip.width())) << 32 | std::uint32_t(k.clip.height()));
    }
    // Float bits vary mostly in their high bits; the table indexes by the low ones.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

SpriteCache::SpriteCache(std::size_t budgetBytes)
    : m_budget(budgetBytes)
{
}

SpriteCache::List::iterator SpriteCache::findEntry(const SpriteKey &key, std::size_t hash)
{
    if (m_index.empty())
        return m_lru.end();
    // The table size is a power of two, so the mask does the work of a modulo. At least half the
    // slots are empty, which guarantees that the probe ends.
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t i = hash & mask; m_index[i].hash != 0; i = (i + 1) & mask)
        if (m_index[i].hash == hash && m_index[i].entry->key == key)
            return m_index[i].entry;
    return m_lru.end();
}

void SpriteCache::indexInsert(std::size_t hash, List::iterator entry)
{
    // With 1024 slots, the 513th entry gives 1026 > 1024 and doubles the table to 2048. Entries
    // are placed again from their stored hashes, without reading any key.
    if ((m_count + 1) * 2 > m_index.size()) {
        std::vector<IndexSlot> old(std::max<std::size_t>(1024, m_index.size() * 2));
        old.swap(m_index);
        const std::size_t mask = m_index.size() - 1;
        for (const IndexSlot &s : old) {
            if (s.hash == 0)
                continue;
            std::size_t i = s.hash & mask;
            while (m_index[i].hash != 0)
                i = (i + 1) & mask;
            m_index[i] = s;
        }
    }
    const std::size_t mask = m_index.size() - 1;
    std::size_t i = hash & mask;
    while (m_index[i].hash != 0)
        i = (i + 1) & mask;
    m_index[i] = IndexSlot { hash, entry };
    ++m_count;
}

// The entry must be in the index: the first loop has no stop at an empty slot.
void SpriteCache::indexErase(std::size_t hash, List::iterator entry)
{
    const std::size_t mask = m_index.size() - 1;
    std::size_t i = hash & mask;
    while (m_index[i].entry != entry || m_index[i].hash != hash)
        i = (i + 1) & mask;
    // Later slots of the same run move back into the hole when it lies on their way from
    // their own place, so that no lookup stops short at an empty slot.
    for (std::size_t j = (i + 1) & mask; m_index[j].hash != 0; j = (j + 1) & mask) {
        const std::size_t home = m_index[j].hash & mask;
        // With 8 slots and the hole at 3, an item at 4 whose home is 2 moves back, while one whose
        // home is 4 stays. The second form handles wrapping: hole 7, item at 0 with home 7 moves
        // too.
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!between) {
            m_index[i] = m_index[j];
            i = j;
        }
    }
    m_index[i] = IndexSlot {};
    --m_count;
}

SpriteCache::Hit SpriteCache::lookup(const SpriteKey &key)
{
    const List::iterator entry = findEntry(key, slotHash(qHash(key)));
    if (entry == m_lru.end())
        return {};
    // The first use since the whole frame began adds the entry's bytes to `m_used`; the new frame
    // number below keeps later lookups from adding them again.
    if (entry->frame < m_wholeFrame)
        m_used += entry->bytes;
    entry->frame = m_frame;
    if (entry != m_lru.begin())
        m_lru.splice(m_lru.begin(), m_lru, entry);
    return { &entry->sprite, entry->box };
}

const Sprite *SpriteCache::insert(SpriteKey key, const Sprite &sprite)
{
    if (const List::iterator kept = findEntry(key, slotHash(qHash(key))); kept != m_lru.end())
        return &kept->sprite;
    const std::size_t cost = sprite.bytes() + std::size_t(key.text.capacity()) * 2 + EntryOverhead;
    if (cost > m_budget)
        return nullptr;
    while (m_bytes + cost > m_budget) {
        // Each use moves an entry to the front with the current frame number, so frames never
        // increase towards the back. If the last entry is current, all are.
        if (m_lru.back().frame == m_frame)
            return nullptr; // everything left is in use by this frame
        erase(std::prev(m_lru.end()));
    }
    const Slot slot = reserve(std::move(key), sprite.box);
    slot.sprite() = sprite;
    // `reserve` has charged only the text and overhead; the pixels are counted here from the copy,
    // whose capacities can differ from the source's.
    fill(slot);
    return &slot.sprite();
}

SpriteCache::Slot SpriteCache::reserve(SpriteKey key, const QRect &box)
{
    // Cost and hash are taken before the key is moved from. Neither the budget nor an existing
    // equal key is checked here, so the key must be absent.
    const std::size_t cost = std::size_t(key.text.capacity()) * 2 + EntryOverhead;
    const std::size_t hash = slotHash(qHash(key));
    if (m_spare.empty()) {
        m_lru.push_front(Entry { std::move(key), box, Sprite(), cost, m_frame, hash });
    } else {
        // Splicing relinks the node without allocating. Its sprite was already emptied by `erase`.
        m_lru.splice(m_lru.begin(), m_spare, m_spare.begin());
        Entry &e = m_lru.front();
        e.key = std::move(key);
        e.box = box;
        e.bytes = cost;
        e.frame = m_frame;
        e.hash = hash;
    }
    indexInsert(hash, m_lru.begin());
    m_bytes += cost;
    Slot slot;
    slot.m_entry = m_lru.begin();
    return slot;
}

void SpriteCache::fill(Slot slot)
{
    const std::size_t bytes = slot.m_entry->sprite.bytes();
    slot.m_entry->bytes += bytes;
    m_bytes += bytes;
    // Adds the whole entry, text and overhead included, so a slot must be filled only once.
    m_used += slot.m_entry->bytes;
}

void SpriteCache::erase(List::iterator entry)
{
    m_bytes -= entry->bytes;
    indexErase(entry->hash, entry);
    // `indexErase` has already lowered `m_count`, so the limit follows the entries that remain.
    if (m_spare.size() >= std::max(MinimumSpare, m_count)) {
        if (m_setsAside)
            m_erased.push_back(std::move(entry->sprite));
        m_lru.erase(entry);
        return;
    }
    // Emptied now, so that a spare entry holds no pixels and shares no text.
    if (m_setsAside)
        m_erased.push_back(std::move(entry->sprite));
    entry->sprite = Sprite();
    entry->key.text = QString();
    m_spare.splice(m_spare.begin(), m_lru, entry);
}

void SpriteCache::setAsideErased(bool kept)
{
    m_setsAside = kept;
    if (!kept)
        m_erased.clear();
}

std::shared_ptr<void> SpriteCache::takeErased()
{
    if (m_erased.empty())
        return nullptr;
    // The vector goes out whole by swap, leaving `m_erased` empty for the next evictions. The
    // `shared_ptr<void>` still remembers how to destroy it.
    auto taken = std::make_shared<std::vector<Sprite>>();
    taken->swap(m_erased);
    return taken;
}

void SpriteCache::drop(Slot slot)
{
    // `m_used` needs no correction, because only `fill` would have added this slot's bytes.
    erase(slot.m_entry);
}

void SpriteCache::trim(const std::vector<Slot> &fresh)
{
    while (m_bytes > m_budget && !m_lru.empty() && m_lru.back().frame != m_frame)
        erase(std::prev(m_lru.end()));
    // Reached over budget only once no older entry is left. Walking backwards drops the latest
    // reservations first, and their slots must not be used afterwards.
    for (auto it = fresh.rbegin(); it != fresh.rend() && m_bytes > m_budget; ++it)
        erase(it->m_entry);
}

void SpriteCache::nextWholeFrame()
{
    // If 20 MiB were used, up to 40 MiB stay; if 5 MiB, the 16 MiB minimum applies. This must
    // precede the reset of `m_used`, and the loop needs the old `m_wholeFrame` to recognise what
    // went unused.
    const std::size_t keep = std::max(MinimumKept, 2 * m_used);
    while (m_bytes > keep && !m_lru.empty() && m_lru.back().frame < m_wholeFrame)
        erase(std::prev(m_lru.end()));
    nextFrame();
    m_wholeFrame = m_frame;
    m_used = 0;
}

void SpriteCache::clear()
{
    // Every outstanding slot, iterator and sprite pointer becomes invalid. The frame counters keep
    // running.
    m_index = std::vector<IndexSlot>();
    m_count = 0;
    m_lru.clear();
    m_spare.clear();
    m_erased.clear();
    m_bytes = 0;
}

void SpriteCache::setBudget(std::size_t bytes)
{
    m_budget = bytes;
    // Unlike `trim`, this spares nothing in the current frame, so sprite pointers obtained earlier
    // may dangle. `m_bytes` is the sum over the entries, so it reaches 0 before the list could be
    // empty here.
    while (m_bytes > m_budget)
        erase(std::prev(m_lru.end()));
}
