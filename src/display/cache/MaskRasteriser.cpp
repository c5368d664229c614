// Rasterising through QPainter on a scratch mask, then keeping one run of pixels per row.
#include "display/cache/MaskRasteriser.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

MaskRasteriser::MaskRasteriser(int dotsPerMeterX, int dotsPerMeterY)
    : m_dotsPerMeterX(dotsPerMeterX)
    , m_dotsPerMeterY(dotsPerMeterY)
{
}

MaskRasteriser::~MaskRasteriser() = default;

Sprite MaskRasteriser::run(
    const QRect &box, const std::function<void(QPainter &)> &draw, bool cutAtEdges)
{
    if (m_scratch.width() < box.width() || m_scratch.height() < box.height()) {
        m_scratchPainter.reset();
        m_scratch = QImage(std::max(box.width(), m_scratch.width()),
            std::max(box.height(), m_scratch.height()), QImage::Format_Alpha8);
        // The same resolution as the map, so that point-sized fonts come out the same size.
        m_scratch.setDotsPerMeterX(m_dotsPerMeterX);
        m_scratch.setDotsPerMeterY(m_dotsPerMeterY);
    }
    for (int row = 0; row < box.height(); ++row)
        std::memset(m_scratch.scanLine(row), 0, size_t(box.width()));
    const auto prepare = [&box](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(QColor(0, 0, 0));
        p.setTransform(QTransform::fromTranslate(-box.left(), -box.top()));
    };
    if (cutAtEdges) {
        // A device exactly the box's size: its edges are where the drawing is cut.
        QImage mask(m_scratch.bits(), box.width(), box.height(), m_scratch.bytesPerLine(),
            QImage::Format_Alpha8);
        mask.setDotsPerMeterX(m_scratch.dotsPerMeterX());
        mask.setDotsPerMeterY(m_scratch.dotsPerMeterY());
        QPainter p(&mask);
        prepare(p);
        draw(p);
    } else {
        // Nothing reaches the edges of the box: one painter serves every sprite.
        if (!m_scratchPainter)
            m_scratchPainter = std::make_unique<QPainter>(&m_scratch);
        prepare(*m_scratchPainter);
        draw(*m_scratchPainter);
    }

    Sprite sprite;
    int first = -1;
    int last = -1;
    std::vector<std::pair<int, int>> runs(size_t(box.height()), { 0, 0 });
    for (int row = 0; row < box.height(); ++row) {
        const uchar *line = m_scratch.constScanLine(row);
        int a = 0;
        while (a < box.width() && line[a] == 0)
            ++a;
        if (a == box.width())
            continue;
        int b = box.width();
        while (line[b - 1] == 0)
            --b;
        runs[size_t(row)] = { a, b - a };
        if (first < 0)
            first = row;
        last = row;
    }
    sprite.box = box;
    if (first < 0)
        return sprite; // no ink: an empty sprite, still worth remembering
    sprite.top = box.top() + first;
    std::size_t total = 0;
    for (int row = first; row <= last; ++row)
        total += size_t(runs[size_t(row)].second);
    sprite.coverage.reserve(total);
    sprite.rows.reserve(size_t(last) - size_t(first) + 1);
    for (int row = first; row <= last; ++row) {
        const auto [a, n] = runs[size_t(row)];
        sprite.rows.push_back({ std::int16_t(a), std::int16_t(n) });
        const uchar *line = m_scratch.constScanLine(row) + a;
        sprite.coverage.insert(sprite.coverage.end(), line, line + n);
    }
    return sprite;
}
