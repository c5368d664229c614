// Widths by text and face, swept by frame when the budget is reached.
#include "display/cache/WidthCache.h"

namespace {
// What one remembered width costs beyond its text: hash node, key and value.
constexpr std::size_t EntryOverhead = 72;

std::size_t cost(const QString &text)
{
    return std::size_t(text.size()) * 2 + EntryOverhead;
}
}

std::optional<float> WidthCache::find(const QString &text, int face)
{
    const auto it = m_widths.find(Key { text, face });
    if (it == m_widths.end())
        return std::nullopt;
    it->frame = m_frame;
    return it->width;
}

void WidthCache::insert(const QString &text, int face, float width)
{
    const Key key { text, face };
    if (m_widths.contains(key))
        return; // asked for twice before it was kept
    const std::size_t c = cost(text);
    if (m_bytes + c > DefaultBudget)
        sweep();
    if (m_bytes + c <= DefaultBudget) {
        m_widths.insert(key, Width { width, m_frame });
        m_bytes += c;
    }
}

void WidthCache::sweep()
{
    // Widths not asked for in this frame or the one before go. When the map needs more than
    // the budget, what is kept stays and the rest is measured each time, rather than each
    // entry evicting the next one needed; one sweep a frame at most.
    if (m_sweptFrame == m_frame)
        return;
    m_sweptFrame = m_frame;
    for (auto it = m_widths.begin(); it != m_widths.end();) {
        if (it->frame + 1 < m_frame) {
            m_bytes -= cost(it.key().text);
            it = m_widths.erase(it);
        } else {
            ++it;
        }
    }
}
