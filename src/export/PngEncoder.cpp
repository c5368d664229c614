// Bands of filtered rows deflated side by side, joined as pigz joins them, in PNG chunks.
#include "export/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// Raw rows per band, about: enough for deflate to find its matches, and for a picture of a
// few megabytes to share out over the threads.
constexpr std::size_t BandBytes = std::size_t(256) << 10;
constexpr int Level = 6;

void putBigEndian(QByteArray &out, std::uint32_t v)
{
    const std::array<char, 4> b { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
    out.append(b.data(), 4);
}

// The length field counts the data alone, while the CRC covers the type and the data, so the CRC
// starts at the position noted after the length is written.
void putChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    putBigEndian(out, std::uint32_t(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *bytes = reinterpret_cast<const Bytef *>(out.constData() + start);
    putBigEndian(out, std::uint32_t(crc32(0, bytes, uInt(out.size() - start))));
}

// Picks the neighbour nearest to a + b - c. Ties go to a, then b, then c, and a decoder repeats
// that order, so it must not change. With a = 10, b = 20 and c = 15, p is 15, the distances are 5,
// 5 and 0, and c is returned.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// The picture's row as PNG samples, red, green, blue.
void rgbRow(const QImage &image, int y, std::uint8_t *out)
{
    // constScanLine never detaches the image, so several threads can read the same one at once.
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        *out++ = std::uint8_t(qRed(line[x]));
        *out++ = std::uint8_t(qGreen(line[x]));
        *out++ = std::uint8_t(qBlue(line[x]));
    }
}

// Each row filtered the five ways; the one whose bytes, read as signed, sum smallest in
// magnitude goes out, as libpng chooses by default.
void filterRow(const std::uint8_t *row, const std::uint8_t *above, std::size_t n,
    std::array<std::vector<std::uint8_t>, 5> &trial, std::vector<std::uint8_t> &out)
{
    constexpr std::size_t Bpp = 3;
    std::array<std::uint64_t, 5> cost {};
    // Neighbours left of the first pixel or above the first row count as zero. They are raw
    // samples, not filtered ones, and differences wrap modulo 256.
    for (std::size_t i = 0; i < n; ++i) {
        const int x = row[i];
        const int a = i >= Bpp ? row[i - Bpp] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= Bpp ? above[i - Bpp] : 0;
        const std::array<std::uint8_t, 5> v { std::uint8_t(x), std::uint8_t(x - a),
            std::uint8_t(x - b), std::uint8_t(x - (a + b) / 2), std::uint8_t(x - paeth(a, b, c)) };
        for (std::size_t f = 0; f < 5; ++f) {
            trial[f][i] = v[f];
            // A difference of -1 is stored as 255 but costs 1.
            cost[f] += std::uint64_t(std::abs(int(std::int8_t(v[f]))));
        }
    }
    // The index is also the PNG filter number written before the row; on a tie the lowest wins.
    const std::size_t best = std::size_t(std::min_element(cost.begin(), cost.end()) - cost.begin());
    out.push_back(std::uint8_t(best));
    out.insert(out.end(), trial[best].begin(), trial[best].begin() + std::ptrdiff_t(n));
}

// Rows from first up to, but not including, end. The checksum and length describe the filtered
// bytes before compression, and ok stays false unless deflate took them all.
struct Band {
    int first = 0;
    int end = 0;
    QByteArray deflated;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
};

void encodeBand(const QImage &image, Band &band, bool last)
{
    const std::size_t n = std::size_t(image.width()) * 3;
    std::vector<std::uint8_t> above(n), row(n), filtered;
    filtered.reserve((n + 1) * std::size_t(band.end - band.first));
    std::array<std::vector<std::uint8_t>, 5> trial;
    for (auto &t : trial)
        t.resize(n);
    // The first row of a later band still refers to the row above it, so that row is read again
    // from the image instead of waiting for another band.
    if (band.first > 0)
        rgbRow(image, band.first - 1, above.data());
    for (int y = band.first; y < band.end; ++y) {
        rgbRow(image, y, row.data());
        filterRow(row.data(), y > 0 ? above.data() : nullptr, n, trial, filtered);
        // The raw row becomes the next one's upper neighbour without a copy; the old buffer is
        // overwritten.
        std::swap(above, row);
    }
    band.length = uLong(filtered.size());
    band.adler = adler32(1, filtered.data(), uInt(filtered.size()));
    // Raw deflate: the stream's header and checksum are written around the bands. A band
    // ends on a byte boundary, without closing the stream, unless it is the last.
    z_stream z {};
    if (deflateInit2(&z, Level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band.deflated.resize(qsizetype(deflateBound(&z, uLong(filtered.size()))) + 16);
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    z.next_out = reinterpret_cast<Bytef *>(band.deflated.data());
    z.avail_out = uInt(band.deflated.size());
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A finished stream reports Z_STREAM_END, a flushed one only Z_OK.
    band.ok = (last ? status == Z_STREAM_END : status == Z_OK) && z.avail_in == 0;
    band.deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
}
}

QByteArray encodeOpaquePng(const QImage &image, int threads)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return QByteArray();
    const int h = image.height();
    const std::size_t rowBytes = std::size_t(image.width()) * 3 + 1;
    // A picture 1024 pixels wide has rows of 3073 bytes with the filter byte, giving 85 rows per
    // band. A row longer than a band still gets one.
    const int rowsPerBand = int(std::max<std::size_t>(1, BandBytes / rowBytes));
    std::vector<Band> bands;
    for (int y = 0; y < h; y += rowsPerBand)
        bands.push_back(Band { y, std::min(h, y + rowsPerBand), {}, 1, 0, false });
    // Each thread takes the next unclaimed index, so no band is encoded twice and no lock is
    // needed.
    std::atomic<std::size_t> next { 0 };
    const auto work = [&] {
        for (std::size_t i = next++; i < bands.size(); i = next++)
            encodeBand(image, bands[i], i + 1 == bands.size());
    };
    std::vector<std::thread> helpers;
    // The calling thread works too: 8 threads for 3 bands start 2 helpers.
    const int extra = std::clamp(threads, 1, int(bands.size())) - 1;
    helpers.reserve(std::size_t(extra));
    for (int t = 0; t < extra; ++t)
        helpers.emplace_back(work);
    work();
    // The bands may be read only after every helper has ended.
    for (std::thread &t : helpers)
        t.join();

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBigEndian(header, std::uint32_t(image.width()));
    putBigEndian(header, std::uint32_t(h));
    header.append(
        "\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray phys;
        putBigEndian(phys, std::uint32_t(image.dotsPerMeterX()));
        putBigEndian(phys, std::uint32_t(image.dotsPerMeterY()));
        phys.append('\x01'); // per metre
        putChunk(out, "pHYs", phys);
    }
    uLong adler = 1;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        Band &b = bands[i];
        if (!b.ok)
            return QByteArray();
        // Combining depends on order and on each band's uncompressed length; it gives the checksum
        // of all rows without reading them again.
        adler = adler32_combine(adler, b.adler, z_off_t(b.length));
        QByteArray data;
        // Decoders join the IDAT chunks into one zlib stream, so the header goes in the first only
        // and the checksum ends the last.
        if (i == 0)
            data.append("\x78\x9c", 2); // deflate, 32 KiB window, default level
        data.append(b.deflated);
        // Frees each band once copied, to limit the memory held twice.
        b.deflated = QByteArray();
        if (i + 1 == bands.size())
            putBigEndian(data, std::uint32_t(adler));
        putChunk(out, "IDAT", data);
    }
    putChunk(out, "IEND", QByteArray());
    return out;
}
