// The calling thread's own copy of a font, for threads that draw and measure captions.
#pragma once

#include <QFont>

#include <unordered_map>

// The calling thread's own copy of a face's font. Copies of one QFont share its private
// data, where the font engine of the thread that used it last is cached: threads drawing with
// shared copies would keep replacing it, under the font database's lock. A copy changed and
// changed back owns its data.
inline const QFont &threadFont(int face, const QFont &font)
{
    thread_local std::unordered_map<int, QFont> fonts;
    if (const auto it = fonts.find(face); it != fonts.end())
        return it->second;
    if (fonts.size() > 512)
        fonts.clear();
    QFont own = font;
    if (own.pixelSize() > 0) {
        const int px = own.pixelSize();
        own.setPixelSize(px + 1);
        own.setPixelSize(px);
    } else {
        const qreal pt = own.pointSizeF();
        own.setPointSizeF(pt + 1);
        own.setPointSizeF(pt);
    }
    return fonts.emplace(face, std::move(own)).first->second;
}
