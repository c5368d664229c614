// Blending coverage runs: four pixels at a time with SSE2, one at a time otherwise.
#include "display/cache/SpriteBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Each channel of an ARGB pixel times a / 255, rounded as QPainter's own blending rounds.
inline quint32 byteMul(quint32 x, quint32 a)
{
    // Red and blue are multiplied together in 16-bit lanes. The largest lane value, 255 * 255 +
    // 254 + 128 = 65407, still fits, so nothing carries into the neighbouring channel.
    quint32 t = (x & 0xff00ff) * a;
    // Division by 255 without dividing: 200 at coverage 128 gives 25600, plus 100, plus 128, and
    // 25828 >> 8 is 100.
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}
}

void blendRun(quint32 *dst, const std::uint8_t *cov, int to, quint32 colour)
{
    // Shared by both loops: the scalar one resumes where the vector one stopped, or does the whole
    // run without SSE2.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k80 = _mm_set1_epi16(0x80);
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i solid = _mm_set1_epi32(int(colour));
    const __m128i colour16 = _mm_unpacklo_epi8(solid, zero);
    const auto mul = [&](__m128i x, __m128i a) {
        // byteMul's arithmetic on eight lanes. Products reach 65025, beyond a signed 16-bit value,
        // so the shifts must be logical ones.
        __m128i t = _mm_mullo_epi16(x, a);
        t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
        return _mm_srli_epi16(_mm_add_epi16(t, k80), 8);
    };
    const auto four = [&](quint32 *d4, const std::uint8_t *c4) {
        std::uint32_t a4;
        std::memcpy(&a4, c4, 4);
        // Groups wholly clear or wholly covered need no arithmetic. Mixed groups need no such test
        // per pixel, since multiplying by 0 gives 0 and by 255 gives the value back.
        if (a4 == 0)
            return;
        if (a4 == 0xffffffffu) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d4), solid);
            return;
        }
        __m128i a = _mm_cvtsi32_si128(int(a4));
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a); // each coverage byte four times, pixel by pixel
        const __m128i aLo = _mm_unpacklo_epi8(a, zero);
        const __m128i aHi = _mm_unpackhi_epi8(a, zero);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d4));
        const __m128i lo = _mm_add_epi16(
            mul(colour16, aLo), mul(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k255, aLo)));
        const __m128i hi = _mm_add_epi16(
            mul(colour16, aHi), mul(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k255, aHi)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d4), _mm_packus_epi16(lo, hi));
    };
    for (; i + 4 <= to; i += 4)
        four(dst + i, cov + i);
        // The last one to three pixels one at a time, as below: the same rounding lane by lane.
#endif
    for (; i < to; ++i) {
        const quint32 a = cov[i];
        if (a == 255)
            dst[i] = colour;
        else if (a != 0)
            dst[i] = byteMul(colour, a) + byteMul(dst[i], 255 - a);
    }
}

namespace {
// A template because a sprite keeps its rows in either of two widths; both have x0 and length.
template <typename Rows>
void blendRows(uchar *bits, qsizetype stride, int leftEdge, int rightEdge, const PlacedSprite &p,
    const Rows &rows, int top, int bottom)
{
    const Sprite &sprite = *p.sprite;
    const int y0 = p.y + sprite.top;
    // Rows are clipped to the band: with y0 = 6, ten rows and a band from 8 to 12, rows 2 to 5 are
    // blended.
    const int first = std::max(0, top - y0);
    const int last = std::min(int(rows.size()), bottom - y0);
    if (first >= last)
        return;
    const int left = p.x + sprite.box.left();
    std::size_t offset = 0;
    // Coverage is packed row after row with no index, so the lengths of skipped rows must be
    // summed to find the first one wanted.
    for (int r = 0; r < first; ++r)
        offset += std::size_t(rows[size_t(r)].length);
    for (int r = first; r < last; ++r) {
        const auto &row = rows[size_t(r)];
        const std::uint8_t *coverage = sprite.coverage.data() + offset;
        // Advanced before the clipping test below, as a row skipped there still occupies its
        // bytes.
        offset += std::size_t(row.length);
        const int x0 = left + row.x0;
        // A run of 10 starting 3 pixels left of the edge begins at its fourth coverage byte.
        const int from = std::max(0, leftEdge - x0);
        const int to = std::min(int(row.length), rightEdge - x0);
        if (from >= to)
            continue;
        // The stride counts bytes, so the row is found before the cast to pixels.
        auto *dst = reinterpret_cast<quint32 *>(bits + (y0 + r) * stride) + (x0 + from);
        blendRun(dst, coverage + from, to - from, p.colour);
    }
}

void blendOne(uchar *bits, qsizetype stride, int leftEdge, int rightEdge, const PlacedSprite &p,
    int top, int bottom)
{
    // A sprite without ink has both lists empty and ends in blendRows with nothing to do.
    if (p.sprite->narrowRows.empty())
        blendRows(bits, stride, leftEdge, rightEdge, p, p.sprite->rows, top, bottom);
    else
        blendRows(bits, stride, leftEdge, rightEdge, p, p.sprite->narrowRows, top, bottom);
}

void blendWithin(uchar *bits, qsizetype stride, int leftEdge, int rightEdge,
    const std::vector<PlacedSprite> &sprites, int top, int bottom)
{
    for (const PlacedSprite &p : sprites)
        blendOne(bits, stride, leftEdge, rightEdge, p, top, bottom);
}
}

void blendBand(uchar *bits, qsizetype stride, int width, const std::vector<PlacedSprite> &sprites,
    int top, int bottom)
{
    blendWithin(bits, stride, 0, width, sprites, top, bottom);
}

void blendBand(uchar *bits, qsizetype stride, int width, const std::vector<PlacedSprite> &sprites,
    const std::vector<std::uint32_t> &indices, int top, int bottom)
{
    for (const std::uint32_t i : indices)
        blendOne(bits, stride, 0, width, sprites[i], top, bottom);
}

void blendArea(
    uchar *bits, qsizetype stride, const QRect &area, const std::vector<PlacedSprite> &sprites)
{
    // QRect's right and bottom are inclusive, while the limits passed on are exclusive.
    blendWithin(
        bits, stride, area.left(), area.right() + 1, sprites, area.top(), area.bottom() + 1);
}
