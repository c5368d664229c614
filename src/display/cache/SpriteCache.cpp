// Least-recently-used store of rasterised captions and segments.
#include "display/cache/SpriteCache.h"

#include <algorithm>
#include <bit>

namespace {
// Hash table and list nodes, key and bookkeeping: what an entry costs beyond its pixels.
constexpr std::size_t EntryOverhead = 320;
}

std::size_t Sprite::bytes() const
{
    return coverage.capacity() + rows.capacity() * sizeof(Row)
        + narrowRows.capacity() * sizeof(NarrowRow);
}

void Sprite::narrow()
{
    if (box.width() > 255 || rows.empty())
        return;
    narrowRows.reserve(rows.size());
    for (const Row &r : rows)
        narrowRows.push_back({ std::uint8_t(r.x0), std::uint8_t(r.length) });
    rows = std::vector<Row>();
}

std::size_t qHash(const SpriteKey &k, std::size_t seed) noexcept
{
    std::size_t h = qHash(k.text, seed);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::size_t(k.face));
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
    const auto [from, to] = m_index.equal_range(hash);
    for (auto it = from; it != to; ++it)
        if (it->second->key == key)
            return it->second;
    return m_lru.end();
}

SpriteCache::Hit SpriteCache::lookup(const SpriteKey &key)
{
    const List::iterator entry = findEntry(key, qHash(key));
    if (entry == m_lru.end())
        return {};
    if (entry->frame < m_wholeFrame)
        m_used += entry->bytes;
    entry->frame = m_frame;
    if (entry != m_lru.begin())
        m_lru.splice(m_lru.begin(), m_lru, entry);
    return { &entry->sprite, entry->box };
}

const Sprite *SpriteCache::insert(SpriteKey key, const Sprite &sprite)
{
    if (const List::iterator kept = findEntry(key, qHash(key)); kept != m_lru.end())
        return &kept->sprite;
    const std::size_t cost = sprite.bytes() + std::size_t(key.text.capacity()) * 2 + EntryOverhead;
    if (cost > m_budget)
        return nullptr;
    while (m_bytes + cost > m_budget) {
        if (m_lru.back().frame == m_frame)
            return nullptr; // everything left is in use by this frame
        erase(std::prev(m_lru.end()));
    }
    const Slot slot = reserve(std::move(key), sprite.box);
    slot.sprite() = sprite;
    fill(slot);
    return &slot.sprite();
}

SpriteCache::Slot SpriteCache::reserve(SpriteKey key, const QRect &box)
{
    const std::size_t cost = std::size_t(key.text.capacity()) * 2 + EntryOverhead;
    const std::size_t hash = qHash(key);
    m_lru.push_front(Entry { std::move(key), box, Sprite(), cost, m_frame, hash });
    m_index.emplace(hash, m_lru.begin());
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
    m_used += slot.m_entry->bytes;
}

void SpriteCache::erase(List::iterator entry)
{
    m_bytes -= entry->bytes;
    const auto [from, to] = m_index.equal_range(entry->hash);
    for (auto it = from; it != to; ++it) {
        if (it->second == entry) {
            m_index.erase(it);
            break;
        }
    }
    m_lru.erase(entry);
}

void SpriteCache::drop(Slot slot)
{
    erase(slot.m_entry);
}

void SpriteCache::trim(const std::vector<Slot> &fresh)
{
    while (m_bytes > m_budget && !m_lru.empty() && m_lru.back().frame != m_frame)
        erase(std::prev(m_lru.end()));
    for (auto it = fresh.rbegin(); it != fresh.rend() && m_bytes > m_budget; ++it)
        erase(it->m_entry);
}

void SpriteCache::nextWholeFrame()
{
    const std::size_t keep = std::max(MinimumKept, 2 * m_used);
    while (m_bytes > keep && !m_lru.empty() && m_lru.back().frame < m_wholeFrame)
        erase(std::prev(m_lru.end()));
    nextFrame();
    m_wholeFrame = m_frame;
    m_used = 0;
}

void SpriteCache::clear()
{
    m_index.clear();
    m_lru.clear();
    m_bytes = 0;
}

void SpriteCache::setBudget(std::size_t bytes)
{
    m_budget = bytes;
    while (m_bytes > m_budget)
        erase(std::prev(m_lru.end()));
}
