// Least-recently-used store of rasterised captions and segments.
#include "display/cache/SpriteCache.h"

#include <bit>

namespace {
// Hash table and list nodes, key and bookkeeping: what an entry costs beyond its pixels.
constexpr std::size_t EntryOverhead = 320;
}

std::size_t Sprite::bytes() const
{
    return coverage.capacity() + rows.capacity() * sizeof(Row);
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

const Sprite *SpriteCache::find(const SpriteKey &key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return nullptr;
    const List::iterator entry = it.value();
    entry->frame = m_frame;
    if (entry != m_lru.begin())
        m_lru.splice(m_lru.begin(), m_lru, entry);
    return &entry->sprite;
}

const Sprite *SpriteCache::insert(SpriteKey key, const Sprite &sprite)
{
    if (const auto it = m_index.find(key); it != m_index.end())
        return &it.value()->sprite;
    const std::size_t cost = sprite.bytes() + std::size_t(key.text.capacity()) * 2 + EntryOverhead;
    if (cost > m_budget)
        return nullptr;
    while (m_bytes + cost > m_budget) {
        Entry &oldest = m_lru.back();
        if (oldest.frame == m_frame)
            return nullptr; // everything left is in use by this frame
        m_bytes -= oldest.bytes;
        m_index.remove(oldest.key);
        m_lru.pop_back();
    }
    m_lru.push_front(Entry { std::move(key), sprite, cost, m_frame });
    m_index.insert(m_lru.front().key, m_lru.begin());
    m_bytes += cost;
    return &m_lru.front().sprite;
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
    while (m_bytes > m_budget) {
        m_bytes -= m_lru.back().bytes;
        m_index.remove(m_lru.back().key);
        m_lru.pop_back();
    }
}
