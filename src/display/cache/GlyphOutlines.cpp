// Glyph outlines made on a thread of their own and kept for every thread.
#include "display/cache/GlyphOutlines.h"
#include "display/cache/ThreadFont.h"

#include <QPainterPath>
#include <QRawFont>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {
// Faces whose outlines are kept at most; past that they all go, as the surfaces' own faces
// come and go with zoom levels and maps.
constexpr std::size_t MaxFaces = 64;

struct Request {
    int face = 0;
    QFont font;
    quint32 glyph = 0;
    std::shared_ptr<const GlyphOutline> outline;
    bool ready = false;
};

GlyphOutline flatten(const QPainterPath &path)
{
    GlyphOutline edges;
    for (const QPolygonF &poly : path.toSubpathPolygons()) {
        for (qsizetype k = 0; k + 1 < poly.size(); ++k)
            edges.push_back({ float(poly[k].x()), float(poly[k].y()), float(poly[k + 1].x()),
                float(poly[k + 1].y()) });
        if (!poly.isEmpty() && poly.first() != poly.last())
            edges.push_back({ float(poly.last().x()), float(poly.last().y()),
                float(poly.first().x()), float(poly.first().y()) });
    }
    return edges;
}

class OutlineStore {
public:
    static OutlineStore &instance()
    {
        // Never destroyed: its thread waits for requests until the process ends.
        static OutlineStore *store = new OutlineStore;
        return *store;
    }

    std::shared_ptr<const GlyphOutline> get(int face, const QFont &font, quint32 glyph)
    {
        std::unique_lock lock(m_mutex);
        if (const auto f = m_kept.find(face); f != m_kept.end())
            if (const auto g = f->second.find(glyph); g != f->second.end())
                return g->second;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
        auto request = std::make_shared<Request>(Request { face, font, glyph, nullptr, false });
        m_queue.push_back(request);
        m_wake.notify_one();
        m_done.wait(lock, [&] { return request->ready; });
        if (m_kept.size() >= MaxFaces && !m_kept.contains(face))
            m_kept.clear();
        // Two threads may have asked for the same glyph at once: the first answer stays.
        return m_kept[face].emplace(glyph, request->outline).first->second;
    }

private:
    void serve()
    {
        // The raw fonts of this thread, which only ever asks them for outlines.
        std::unordered_map<int, QRawFont> raws;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_queue.empty(); });
            const std::shared_ptr<Request> request = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            auto it = raws.find(request->face);
            if (it == raws.end()) {
                if (raws.size() >= MaxFaces)
                    raws.clear();
                it = raws.emplace(request->face,
                             QRawFont::fromFont(threadFont(request->face, request->font)))
                         .first;
            }
            auto outline = std::make_shared<const GlyphOutline>(
                flatten(it->second.pathForGlyph(request->glyph)));
            lock.lock();
            request->outline = std::move(outline);
            request->ready = true;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Request>> m_queue;
    std::unordered_map<int, std::unordered_map<quint32, std::shared_ptr<const GlyphOutline>>>
        m_kept;
    std::thread m_thread;
};
}

std::shared_ptr<const GlyphOutline> glyphOutline(int face, const QFont &font, quint32 glyph)
{
    return OutlineStore::instance().get(face, font, glyph);
}
