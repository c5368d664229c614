// Measured caption widths kept from one redraw to the next, bounded in bytes.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

class WidthCache {
public:
    static constexpr std::size_t DefaultBudget = std::size_t(64) << 20;

    // The width of the text in the face, if it was kept; marks it used in this frame.
    std::optional<float> find(const QString &text, int face);
    // Keeps a width if the budget allows, after a sweep of what recent frames did not use.
    void insert(const QString &text, int face, float width);
    // Room for that many more widths, made at once.
    void reserve(std::size_t more) { m_widths.reserve(m_widths.size() + qsizetype(more)); }
    // A new frame begins (the surface was cleared).
    void nextFrame() { ++m_frame; }
    void clear()
    {
        m_widths.clear();
        m_bytes = 0;
    }

    std::size_t bytes() const { return m_bytes; }

private:
    struct Key {
        QString text;
        int face = 0;
        bool operator==(const Key &) const = default;
        friend std::size_t qHash(const Key &k, std::size_t seed = 0) noexcept
        {
            return ::qHash(k.text, seed ^ std::size_t(k.face));
        }
    };
    struct Width {
        float width = 0;
        std::uint64_t frame = 0; // the last frame that asked for it
    };
    void sweep();

    QHash<Key, Width> m_widths;
    std::size_t m_bytes = 0;
    std::uint64_t m_frame = 1;
    std::uint64_t m_sweptFrame = 0;
};
