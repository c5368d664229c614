// Measured caption widths kept from one redraw to the next, bounded in bytes.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class WidthCache {
public:
    static constexpr std::size_t DefaultBudget = std::size_t(64) << 20;

    // The width of the text in the face, if it was kept; marks it used in this frame.
    std::optional<float> find(const QString &text, int face);
    // Keeps a width if the budget allows, after a sweep of what recent frames did not use.
    void insert(const QString &text, int face, float width);
    // Room for that many more widths, made at once.
    void reserve(std::size_t more);
    // A new frame begins (the surface was cleared).
    void nextFrame() { ++m_frame; }
    void clear();

    std::size_t bytes() const { return m_bytes; }

private:
    struct Entry {
        QString text;
        std::size_t hash = 0;
        int face = 0;
        float width = 0;
        std::uint64_t frame = 0; // the last frame that asked for it
    };
    static std::size_t hashOf(const QString &text, int face);
    // The slot holding the entry for the text and face, or the empty slot where it would go.
    std::size_t probe(const QString &text, int face, std::size_t hash) const;
    bool matches(const Entry &e, const QString &text, int face) const;
    void index(std::size_t entry);
    void rebuildIndex(std::size_t count);
    void sweep();

    // The widths in the order they were kept. A layout and a drawing walk the tree as the
    // widths were measured ahead, so the width asked for is mostly one of the next few after
    // the last one found: looked at first, they spare a probe into a table of a few hundred
    // thousand widths, which misses the processor's caches almost every time.
    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
    // Open addressing over the entries: 0 for an empty slot, else the high half of the
    // entry's hash above its index plus one, so that most probes of another text read no
    // entry. At most half full.
    std::vector<std::uint64_t> m_slots;
    std::size_t m_bytes = 0;
    std::uint64_t m_frame = 1;
    std::uint64_t m_sweptFrame = 0;
};
