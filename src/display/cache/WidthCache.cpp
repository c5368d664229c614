// Widths by text and face, swept by frame when the budget is reached.
#include "display/cache/WidthCache.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {
// What one remembered width costs beyond its text's characters: its entry, its slots and the
// text's own header.
constexpr std::size_t EntryOverhead = 96;
// How many widths after the last one found are looked at before the table.
constexpr std::size_t LookAhead = 3;
constexpr std::size_t MinimumSlots = 64;

std::size_t cost(const QString &text)
{
    return std::size_t(text.size()) * 2 + EntryOverhead;
}

std::uint32_t tag(std::size_t hash)
{
    return std::uint32_t(std::uint64_t(hash) >> 32);
}
}

std::size_t WidthCache::hashOf(const QString &text, int face)
{
    std::size_t h = qHash(text, std::size_t(face));
    // Spread over both halves: the low bits place the entry, the high ones tag its slot.
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return h;
}

bool WidthCache::matches(const Entry &e, const QString &text, int face) const
{
    return e.face == face && e.text.size() == text.size()
        && (e.text.constData() == text.constData() || e.text == text);
}

std::size_t WidthCache::probe(const QString &text, int face, std::size_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t s = m_slots[i];
        if (s == 0)
            return i;
        if (std::uint32_t(s >> 32) == tag(hash)
            && matches(m_entries[std::size_t(std::uint32_t(s)) - 1], text, face))
            return i;
    }
}

std::optional<float> WidthCache::find(const QString &text, int face)
{
    const std::size_t end = std::min(m_entries.size(), m_next + LookAhead);
    for (std::size_t i = m_next; i < end; ++i) {
        Entry &e = m_entries[i];
        if (matches(e, text, face)) {
            m_next = i + 1;
            e.frame = m_frame;
            return e.width;
        }
    }
    if (m_entries.empty())
        return std::nullopt;
    const std::uint64_t s = m_slots[probe(text, face, hashOf(text, face))];
    if (s == 0)
        return std::nullopt;
    const std::size_t i = std::size_t(std::uint32_t(s)) - 1;
    Entry &e = m_entries[i];
    m_next = i + 1;
    e.frame = m_frame;
    return e.width;
}

void WidthCache::insert(const QString &text, int face, float width)
{
    const std::size_t c = cost(text);
    if (m_bytes + c > DefaultBudget)
        sweep();
    if (m_bytes + c > DefaultBudget)
        return;
    if (2 * (m_entries.size() + 1) > m_slots.size())
        rebuildIndex(std::max(MinimumSlots, 2 * m_slots.size()));
    const std::size_t hash = hashOf(text, face);
    const std::size_t slot = probe(text, face, hash);
    // Asked for twice before it was kept: the first stays.
    if (m_slots[slot] != 0)
        return;
    m_entries.push_back(Entry { text, hash, face, width, m_frame });
    m_slots[slot] = std::uint64_t(tag(hash)) << 32 | std::uint64_t(m_entries.size());
    m_bytes += c;
}

void WidthCache::reserve(std::size_t more)
{
    const std::size_t wanted = m_entries.size() + more;
    m_entries.reserve(wanted);
    if (2 * wanted > m_slots.size())
        rebuildIndex(std::bit_ceil(std::max(MinimumSlots, 2 * wanted)));
}

void WidthCache::index(std::size_t entry)
{
    const Entry &e = m_entries[entry];
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = e.hash & mask;
    while (m_slots[i] != 0)
        i = (i + 1) & mask;
    m_slots[i] = std::uint64_t(tag(e.hash)) << 32 | std::uint64_t(entry + 1);
}

void WidthCache::rebuildIndex(std::size_t count)
{
    m_slots.assign(count, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        index(i);
}

void WidthCache::clear()
{
    m_entries = {};
    m_slots = {};
    m_next = 0;
    m_bytes = 0;
}

void WidthCache::sweep()
{
    // Widths not asked for in this frame or the one before go. When the map needs more than
    // the budget, what is kept stays and the rest is measured each time, rather than each
    // entry evicting the next one needed; one sweep a frame at most.
    if (m_sweptFrame == m_frame)
        return;
    m_sweptFrame = m_frame;
    const auto stale = [&](const Entry &e) { return e.frame + 1 < m_frame; };
    if (std::none_of(m_entries.begin(), m_entries.end(), stale))
        return;
    std::erase_if(m_entries, [&](const Entry &e) {
        if (!stale(e))
            return false;
        m_bytes -= cost(e.text);
        return true;
    });
    // What stays keeps its order; the table is made again from it.
    rebuildIndex(m_slots.size());
    m_next = 0;
}
