// Widths remembered, and measured ahead on the pool's threads when many are new.
#include "display/cache/CachedImageSurface.h"
#include "display/cache/ThreadFont.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

// Answers width requests from the nearest store that has them: first the single last width, then
// the width cache, and only then a real measurement, which is kept in both. Many texts can also be
// measured on the pool's threads: one path puts the results in the cache, where later calls here
// find them, the other only returns them. Both create one font per distinct height and hold it
// until the threads have finished.
float CachedImageSurface::advance(const Face &face, const QString &text)
{
    // A caption is measured to be placed, then as it is drawn: the last width comes first.
    if (m_lastWidth.face == face.id && m_lastWidth.text == text)
        return m_lastWidth.width;
    if (const auto kept = m_widths.find(text, face.id)) {
        m_lastWidth = { text, face.id, *kept };
        return *kept;
    }
    const float width = ImageSurface::advance(face, text);
    m_widths.insert(text, face.id, width);
    ++m_widthMisses;
    m_lastWidth = { text, face.id, width };
    return width;
}

bool CachedImageSurface::measuresAhead() const
{
    return m_pool.threads() > 1
        && (m_widths.bytes() == 0 || m_widthMissesBefore >= int(ManyWidths));
}

void CachedImageSurface::forgetWidths()
{
    m_widths.clear();
    // The default face id matches no face; without this reset, a repeated text could still get its
    // old width from the last-width slot.
    m_lastWidth = {};
}

void CachedImageSurface::knownWidth(const QString &text, float width)
{
    // Fills only the last-width slot, not the cache, so it serves the next lookup of the same text
    // in the current face and is lost once another width takes the slot.
    m_lastWidth = { text, current().face->id, width };
}

void CachedImageSurface::measureAll(std::vector<Measure> &measures)
{
    // Each thread measures with its own copy of each font, on the same device.
    std::atomic<std::size_t> next { 0 };
    QPaintDevice *surfaceDevice = device();
    // Threads claim 64 entries at a time from the shared counter, so each entry is written by one
    // thread and needs no lock. With 150 measures the claims start at 0, 64 and 128, the last one
    // stopping at 150; a claim of 192 ends the loop.
    const auto work = [&] {
        std::unordered_map<int, QFontMetricsF> metrics;
        constexpr std::size_t Chunk = 64;
        for (std::size_t from = next.fetch_add(Chunk); from < measures.size();
             from = next.fetch_add(Chunk)) {
            const std::size_t to = std::min(measures.size(), from + Chunk);
            for (std::size_t i = from; i < to; ++i) {
                Measure &m = measures[i];
                auto it = metrics.find(m.face->id);
                if (it == metrics.end())
                    it = metrics
                             .emplace(m.face->id,
                                 QFontMetricsF(threadFont(m.face->id, m.face->font), surfaceDevice))
                             .first;
                m.width = float(it->second.horizontalAdvance(*m.text));
            }
        }
    };
    m_pool.runEverywhere(m_pool.threads(), work);
}

void CachedImageSurface::measureAhead(const std::vector<WidthRequest> &requests)
{
    // The faces as the drawing will make them, held while measuring.
    std::unordered_map<qint32, FontHandle> handles;
    std::vector<Measure> misses;
    misses.reserve(requests.size());
    // Nothing kept (a first drawing, another map): no need to look.
    const bool nothingKept = m_widths.bytes() == 0;
    for (const WidthRequest &r : requests) {
        FontHandle &handle = handles[r.height];
        // A height met for the first time gets a zero handle from the map, so its font is created
        // once.
        if (handle == 0)
            handle = createFont(FontDesc { r.height, 0 });
        const Face *face = &faceOf(handle);
        if (nothingKept || !m_widths.find(r.text, face->id))
            misses.push_back({ face, &r.text, 0 });
    }
    // Below 512 misses nothing is measured here; advance() measures those texts when they are
    // asked for.
    if (misses.size() >= ManyWidths) {
        measureAll(misses);
        m_widths.reserve(misses.size());
        for (const Measure &m : misses)
            m_widths.insert(*m.text, m.face->id, m.width);
    }
    for (const auto &[height, handle] : handles)
        deleteFont(handle);
}

std::vector<float> CachedImageSurface::measureSideBySide(const std::vector<WidthRequest> &requests)
{
    std::unordered_map<qint32, FontHandle> handles;
    std::vector<Measure> measures;
    measures.reserve(requests.size());
    for (const WidthRequest &r : requests) {
        FontHandle &handle = handles[r.height];
        if (handle == 0)
            handle = createFont(FontDesc { r.height, 0 });
        measures.push_back({ &faceOf(handle), &r.text, 0 });
    }
    measureAll(measures);
    for (const auto &[height, handle] : handles)
        deleteFont(handle);
    std::vector<float> widths;
    widths.reserve(measures.size());
    // Measures were added in request order and filled in place, so widths[i] belongs to
    // requests[i], duplicates included.
    for (const Measure &m : measures)
        widths.push_back(m.width);
    return widths;
}
