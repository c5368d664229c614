// SVG elements written as the drawing calls come, with numbers and text escaped by hand.
#include "export/SvgSurface.h"

#include "model/Geometry.h"

#include <QFontInfo>

#include <charconv>
#include <cmath>

namespace {
// Bytes gathered before they go to the sink: large enough that the sink is called rarely.
constexpr qsizetype FlushSize = qsizetype(256) << 10;

// Both axes get the same density, so a font given in points resolves to the pixel size it has at
// `dpi`. The drawing overrides below put no pixels on this image; they write elements instead.
QImage measureDevice(qreal dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter(dpi));
    image.setDotsPerMeterY(dotsPerMeter(dpi));
    return image;
}

// Whether a character may stand in an XML document at all.
bool allowedInXml(char32_t c)
{
    // The gaps are the surrogates (0xD800 to 0xDFFF), 0xFFFE, 0xFFFF and the control characters
    // other than tab, LF and CR: 0x1B is refused, 0x9 passes.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}
}

SvgSurface::SvgSurface(
    Sink sink, QSizeF area, qreal dpi, const QColor &background, const QFont &font)
    : SvgMeasureDevice { measureDevice(dpi) }
    , PainterSurface(&m_measureDevice, area, background, font)
    , m_sink(std::move(sink))
    , m_area(area)
{
    // An element is appended whole before flushIfFull() looks at the size, so the buffer runs past
    // FlushSize. The margin lets the first fill do so without a reallocation, unless the last
    // element is longer than 4096 bytes.
    m_out.reserve(FlushSize + 4096);
}

SvgSurface::~SvgSurface()
{
    // The fonts that advance() made on the measuring surface belong to this object, which is why
    // that surface must still be alive here.
    if (m_measure)
        for (const auto &[fontHeight, font] : m_measureFonts)
            m_measure->deleteFont(font);
}

void SvgSurface::measureWith(Surface &measure)
{
    // Call this before createFont(): a face made earlier has no entry in m_heights, and advance()
    // then measures it with the base class.
    m_measure = &measure;
    // The own font is the measuring surface's own font.
    m_heights[faceOf(0).id] = 0;
}

FontHandle SvgSurface::createFont(const FontDesc &desc)
{
    const FontHandle font = PainterSurface::createFont(desc);
    // Remembers the height under the face's id, the only thing advance() has to find the matching
    // font on the measuring surface.
    if (m_measure)
        m_heights[faceOf(font).id] = desc.height;
    return font;
}

float SvgSurface::advance(const Face &face, const QString &text)
{
    // Without a measuring surface, or for a face with no recorded height, the lookup ends at end()
    // and the base class measures the text itself.
    const auto fontHeight = m_measure ? m_heights.find(face.id) : m_heights.end();
    if (fontHeight == m_heights.end())
        return PainterSurface::advance(face, text);
    FontHandle font = 0;
    // Height 0 is the mark measureWith() left for the own font, whose handle is 0 on the measuring
    // surface too, so nothing is created for it.
    if (fontHeight->second != 0) {
        FontHandle &made = m_measureFonts[fontHeight->second];
        // The map gives 0 for a height seen for the first time, so 0 means "not made yet"; later
        // captions of that height reuse the font.
        if (made == 0)
            made = m_measure->createFont(FontDesc { fontHeight->second, 0 });
        font = made;
    }
    // The measuring surface is shared, so its selected font is put back after the measurement;
    // otherwise its owner would go on in ours.
    const FontHandle previous = m_measure->selectFont(font);
    const float measured = m_measure->textWidth(text);
    m_measure->selectFont(previous);
    return measured;
}

void SvgSurface::flushIfFull()
{
    if (m_out.size() < FlushSize)
        return;
    // After one refusal the sink is not called again. The buffer is still emptied below, so the
    // drawing can run to its end without piling up bytes nobody takes.
    if (!m_failed && !m_sink(m_out.constData(), m_out.size()))
        m_failed = true;
    m_out.clear();
}

void SvgSurface::number(double v)
{
    // Infinity and NaN have no form an SVG number attribute accepts.
    if (!std::isfinite(v))
        v = 0;
    // Hundredths of a pixel are more than any viewer shows; trailing zeros are dropped.
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point everywhere. 12.5 gives
    // "12.50" here and "12.5" after the trimming below.
    const auto [parsedEnd, errorCode] = std::to_chars(
        buffer, buffer + sizeof buffer, std::nearbyint(v * 100) / 100, std::chars_format::fixed, 2);
    // A value too long for the buffer in fixed notation is written as 0.
    if (errorCode != std::errc()) {
        m_out += '0';
        return;
    }
    const char *end = parsedEnd;
    // The two forced decimals guarantee a point, which stops the trimming before it reaches the
    // whole part: "120.00" becomes "120", not "12".
    while (end > buffer && end[-1] == '0')
        --end;
    if (end > buffer && end[-1] == '.')
        --end;
    // A tiny negative value rounds to minus zero: -0.001 gives "-0.00", trimmed to "-0", and is
    // written as plain 0.
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        m_out += '0';
    else
        m_out.append(buffer, end - buffer);
}

void SvgSurface::color(const QColor &c)
{
    static const char hex[] = "0123456789abcdef";
    // The alpha is dropped; colours are written opaque.
    const QRgb rgb = c.rgb();
    const int parts[3] = { qRed(rgb), qGreen(rgb), qBlue(rgb) };
    m_out += '#';
    for (const int p : parts) {
        // Two digits per part, the high one first, so that 10 gives "0a" and the colour 255, 128,
        // 10 gives "#ff800a".
        m_out += hex[p >> 4];
        m_out += hex[p & 15];
    }
}

void SvgSurface::text(const QString &s)
{
    QString escaped;
    escaped.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        char32_t code = ch.unicode();
        qsizetype length = 1;
        if (ch.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            // A character beyond 0xFFFF takes two QChars. They are judged as one code and copied
            // together, since either half alone would be refused.
            code = QChar::surrogateToUcs4(ch, s.at(i + 1));
            length = 2;
        }
        // What XML cannot hold (control characters, a lone surrogate) is left out.
        if (!allowedInXml(code) || (length == 1 && ch.isSurrogate())) {
            i += length - 1;
            continue;
        }
        switch (code) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\t':
        case '\n':
        case '\r':
            // Kept as they are, not folded into spaces by an attribute-value reading.
            escaped += QStringLiteral("&#%1;").arg(int(code));
            break;
        default:
            escaped += s.mid(i, length);
        }
        i += length - 1;
    }
    m_out += escaped.toUtf8();
}

const QByteArray &SvgSurface::family(const Face &face)
{
    // Resolved once per face. The reference returned stays good while other faces are added, as an
    // unordered_map does not move its elements.
    QByteArray &f = m_families[face.id];
    if (f.isEmpty()) {
        QString escaped = QFontInfo(face.font).family();
        // The ampersand goes first; replaced later, it would also hit the ones the other
        // replacements bring in, turning &quot; into &amp;quot;.
        escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('"'), QLatin1String("&quot;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"));
        f = escaped.toUtf8();
    }
    return f;
}

void SvgSurface::beginDocument(QSize canvas, QPointF offset, const QString &title,
    const QString &description, const QColor &canvasColor)
{
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" xml:space=\"preserve\" "
             "width=\"";
    number(canvas.width());
    m_out += "\" height=\"";
    number(canvas.height());
    m_out += "\" viewBox=\"0 0 ";
    number(canvas.width());
    m_out += ' ';
    number(canvas.height());
    m_out += "\">\n<title>";
    text(title);
    m_out += "</title>\n<desc>";
    text(description);
    m_out += "</desc>\n";
    // Written before the translated group opens, so the colour covers the canvas from its corner
    // and is not shifted by `offset`.
    if (canvasColor.isValid()) {
        m_out += "<rect x=\"0\" y=\"0\" width=\"";
        number(canvas.width());
        m_out += "\" height=\"";
        number(canvas.height());
        m_out += "\" fill=\"";
        color(canvasColor);
        m_out += "\"/>\n";
    }
    m_out += "<g transform=\"translate(";
    number(offset.x());
    m_out += ' ';
    number(offset.y());
    m_out += ")\">\n";
    // The group stays open for every element drawn from now on; this flag tells finishDocument()
    // that there are tags to close.
    m_open = true;
    flushIfFull();
}

bool SvgSurface::finishDocument()
{
    if (m_open)
        m_out += "</g>\n</svg>\n";
    // Cleared so that a second call does not write the closing tags again.
    m_open = false;
    // What is left is usually less than FlushSize and would otherwise never reach the sink. An
    // earlier refusal also makes the result false.
    if (!m_failed && !m_out.isEmpty() && !m_sink(m_out.constData(), m_out.size()))
        m_failed = true;
    m_out.clear();
    return !m_failed;
}

void SvgSurface::stroke(const QColor &c)
{
    // SVG paints no stroke at width 0, so the thinnest line is one pixel wide.
    const int w = std::max(1, drawWidth());
    m_out += " stroke=\"";
    color(c);
    m_out += "\" stroke-width=\"";
    number(w);
    m_out += "\" stroke-linecap=\"round\"";
    // The painter's dots: one pen width drawn, two left out.
    if (drawStyle() == DrawStyle::Dot) {
        m_out += " stroke-dasharray=\"";
        number(w);
        m_out += ',';
        // For a width of 3 the pattern is "3,6".
        number(2 * w);
        m_out += '"';
    }
}

void SvgSurface::fill()
{
    if (fillStyle() == FillStyle::Solid) {
        m_out += " fill=\"";
        color(fillColor());
        m_out += '"';
    } else {
        // Has to be said, because SVG fills a shape with black when the attribute is absent.
        m_out += " fill=\"none\"";
    }
}

void SvgSurface::clear()
{
    // The rectangle lies over what was drawn before but does not remove it: those elements are in
    // the stream, perhaps already with the sink.
    m_out += "<rect x=\"0\" y=\"0\" width=\"";
    number(m_area.width());
    m_out += "\" height=\"";
    number(m_area.height());
    m_out += "\" fill=\"";
    color(background());
    m_out += "\"/>\n";
    flushIfFull();
}

void SvgSurface::line(float x1, float y1, float x2, float y2)
{
    m_out += "<line x1=\"";
    number(x1);
    m_out += "\" y1=\"";
    number(y1);
    m_out += "\" x2=\"";
    number(x2);
    m_out += "\" y2=\"";
    number(y2);
    m_out += '"';
    stroke(foreColor());
    m_out += "/>\n";
    flushIfFull();
}

void SvgSurface::box(float x1, float y1, float x2, float y2)
{
    // The corners may come in any order, while SVG wants a width and height that are not negative:
    // (10, 20) to (4, 5) gives x 4, y 5, width 6, height 15.
    const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    m_out += "<rect x=\"";
    number(r.x());
    m_out += "\" y=\"";
    number(r.y());
    m_out += "\" width=\"";
    number(r.width());
    m_out += "\" height=\"";
    number(r.height());
    m_out += '"';
    fill();
    stroke(foreColor());
    m_out += "/>\n";
    flushIfFull();
}

void SvgSurface::ellipse(
    float cx, float cy, float radius, float aspect, std::optional<QColor> outline)
{
    const double r = std::abs(radius);
    // `radius` is the longer half-axis and `aspect` the height over the width. With a radius of
    // 10, an aspect of 0.5 gives 10 by 5 and an aspect of 2 gives 5 by 10. An aspect of 0 takes
    // the first case, so nothing is divided by it.
    const double rx = aspect <= 1.0f ? r : r / aspect;
    const double ry = aspect <= 1.0f ? r * aspect : r;
    m_out += "<ellipse cx=\"";
    number(cx);
    m_out += "\" cy=\"";
    number(cy);
    m_out += "\" rx=\"";
    number(rx);
    m_out += "\" ry=\"";
    number(ry);
    m_out += '"';
    fill();
    stroke(outline.value_or(foreColor()));
    m_out += "/>\n";
    flushIfFull();
}

void SvgSurface::drawLine(const Font &f, const QString &s, double x, double y)
{
    const QFontMetricsF &metrics = f.face->metrics;
    // As the painter places it: the top-left corner at (x, y), turned about that corner.
    m_out += "<g transform=\"translate(";
    number(x);
    m_out += ' ';
    number(y);
    m_out += ')';
    if (f.escapement != 0) {
        m_out += " rotate(";
        // The escapement is in tenths of a degree, counterclockwise, while SVG turns clockwise:
        // 900 becomes rotate(-90).
        number(-f.escapement / 10.0);
        m_out += ')';
    }
    m_out += "\">";
    // Opaque text gets its background first, inside the same group, so that the rectangle turns
    // with the text and lies under it.
    if (!transparentText()) {
        m_out += "<rect x=\"0\" y=\"0\" width=\"";
        number(metrics.horizontalAdvance(s));
        m_out += "\" height=\"";
        number(metrics.height());
        m_out += "\" fill=\"";
        color(background());
        m_out += "\"/>";
    }
    m_out += "<text x=\"0\" y=\"";
    // SVG places text by its baseline, so the ascent brings the top of the line to y 0 of the
    // group.
    number(metrics.ascent());
    m_out += "\" font-family=\"";
    m_out += family(*f.face);
    m_out += "\" font-size=\"";
    // A face given in points is sized for the resolution it was measured at.
    const QFont &font = f.face->font;
    // QFont answers -1 for the pixel size of a font set in points; 12 points at 96 dpi then give
    // 16 pixels.
    number(font.pixelSize() > 0 ? double(font.pixelSize())
                                : font.pointSizeF() * m_measureDevice.logicalDpiY() / 72.0);
    m_out += "\" fill=\"";
    color(foreColor());
    m_out += "\">";
    text(s);
    m_out += "</text></g>\n";
    flushIfFull();
}
