// Windows-1252 and UTF-8 for map files and outlines, and line splitting.
#include "files/TextCodec.h"

#include <QStringDecoder>

#include <array>

namespace TextCodec {

namespace {

    // Bytes 0x80 to 0x9F; every other byte stands for the code point of the same value. The five
    // bytes Windows-1252 leaves unassigned keep their C1 control code point, so that any byte
    // sequence decodes and encodes back unchanged.
    constexpr std::array<char16_t, 32> High1252 = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
    };

    // The Windows-1252 byte of a character, or -1 when it has none.
    int windows1252Byte(char16_t c)
    {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return c;
        for (int i = 0; i < int(High1252.size()); ++i) {
            if (High1252[size_t(i)] == c)
                return 0x80 + i;
        }
        return -1;
    }

    struct Utf8Scan {
        bool valid = true;
        bool multiByte = false;
    };

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    Utf8Scan scanUtf8(QByteArrayView bytes)
    {
        Utf8Scan scan;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
        const qsizetype n = bytes.size();
        qsizetype i = 0;
        while (i < n) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            int trailing;
            unsigned char min2 = 0x80, max2 = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                trailing = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                trailing = 2;
                if (c == 0xE0)
                    min2 = 0xA0;
                else if (c == 0xED)
                    max2 = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                trailing = 3;
                if (c == 0xF0)
                    min2 = 0x90;
                else if (c == 0xF4)
                    max2 = 0x8F;
            } else {
                scan.valid = false;
                return scan;
            }
            if (n - i <= trailing || p[i + 1] < min2 || p[i + 1] > max2) {
                scan.valid = false;
                return scan;
            }
            for (int k = 2; k <= trailing; ++k) {
                if ((p[i + k] & 0xC0) != 0x80) {
                    scan.valid = false;
                    return scan;
                }
            }
            scan.multiByte = true;
            i += trailing + 1;
        }
        return scan;
    }

    QByteArrayView withoutBom(QByteArrayView bytes, qsizetype *bomLength)
    {
        const qsizetype bom = bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")) ? 3 : 0;
        *bomLength = bom;
        return bytes.sliced(bom);
    }

}

bool fitsWindows1252(QChar c)
{
    return windows1252Byte(c.unicode()) >= 0;
}

void EncodingChooser::add(const QString &text)
{
    if (!m_fits)
        return;
    for (QChar c : text) {
        if (!fitsWindows1252(c)) {
            m_fits = false;
            return;
        }
    }
    if (m_validUtf8) {
        const Utf8Scan scan = scanUtf8(encode(text, Encoding::Windows1252));
        m_validUtf8 = scan.valid;
        m_multiByte = m_multiByte || scan.multiByte;
    }
}

Encoding EncodingChooser::encoding() const
{
    if (!m_fits || (m_validUtf8 && m_multiByte))
        return Encoding::Utf8;
    return Encoding::Windows1252;
}

QByteArray encode(const QString &text, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (QChar c : text) {
        const int b = windows1252Byte(c.unicode());
        // Callers choose Windows-1252 only when everything fits; '?' keeps the length.
        *out++ = char(b >= 0 ? b : '?');
    }
    return bytes;
}

QByteArray encodeText(const QString &text)
{
    EncodingChooser chooser;
    chooser.add(text);
    const Encoding encoding = chooser.encoding();
    QByteArray bytes = encode(text, encoding);
    if (encoding == Encoding::Utf8 && text.startsWith(QChar(0xFEFF)))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

Encoding detectEncoding(QByteArrayView bytes, qsizetype *bomLength)
{
    qsizetype bom = 0;
    const Utf8Scan scan = scanUtf8(withoutBom(bytes, &bom));
    // Behind a mark, plain ASCII is UTF-8 too; a mark in front of bytes that are not UTF-8 is
    // no mark but three Windows-1252 characters, kept as text.
    const bool utf8 = scan.valid && (scan.multiByte || bom > 0);
    if (bomLength)
        *bomLength = utf8 ? bom : 0;
    return utf8 ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        // QString::fromUtf8 drops a U+FEFF at the start of every piece it is given; here the
        // mark has already been skipped and any U+FEFF left is text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u <= 0x9F ? High1252[u - 0x80] : char16_t(u));
    }
    return text;
}

QString decodeText(const QByteArray &bytes)
{
    qsizetype bom = 0;
    const Encoding encoding = detectEncoding(bytes, &bom);
    return decode(QByteArrayView(bytes).sliced(bom), encoding);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

LineReader::LineReader(const QByteArray &bytes)
    : m_bytes(bytes)
{
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // Converted once to UTF-8, so that lines are found and decoded as in any other file;
        // an odd last byte or a lone surrogate becomes U+FFFD.
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
        m_bytes = text.toUtf8();
        m_encoding = Encoding::Utf8;
        return;
    }
    qsizetype bom = 0;
    m_encoding = detectEncoding(bytes, &bom);
    m_pos = bom;
}

QString LineReader::readLine()
{
    if (atEnd())
        return {};
    const char *p = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    qsizetype end = m_pos;
    while (end < n && p[end] != '\r' && p[end] != '\n')
        ++end;
    QString line = decode(QByteArrayView(p + m_pos, end - m_pos), m_encoding);
    if (end < n)
        end += (p[end] == '\r' && end + 1 < n && p[end + 1] == '\n') ? 2 : 1;
    m_pos = end;
    ++m_lineNumber;
    return line;
}

}
