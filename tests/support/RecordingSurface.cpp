// The recording surface.
#include "RecordingSurface.h"

#include <cmath>

namespace {
QString num(double v)
{
    // Ten significant digits with no trailing zeros: 10 is logged as "10", but a float 0.1 shows
    // its rounding as "0.1000000015".
    return QString::number(v, 'g', 10);
}
QString colour(const QColor &c)
{
    return c.name();
}
}

RecordingSurface::RecordingSurface(float width, float height, float twipsPerPixel)
    : m_width(width)
    , m_height(height)
    , m_twips(twipsPerPixel)
{
}

QString RecordingSurface::state() const
{
    // Read at the moment of each drawing call, so a later change of colour or style does not alter
    // lines already logged.
    return QStringLiteral("fore=%1 fill=%2 fillstyle=%3 width=%4 style=%5")
        .arg(colour(foreColor()), colour(fillColor()))
        .arg(int(fillStyle()))
        .arg(drawWidth())
        .arg(int(drawStyle()));
}

QStringList RecordingSurface::calls(const QString &prefix) const
{
    QStringList out;
    for (const QString &l : log)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

void RecordingSurface::clear()
{
    // Logged like any other call; the earlier entries stay, so a test can see what was drawn
    // before it.
    log << QStringLiteral("clear");
}

void RecordingSurface::line(float x1, float y1, float x2, float y2)
{
    log << QStringLiteral("line %1,%2 %3,%4 %5").arg(num(x1), num(y1), num(x2), num(y2), state());
}

void RecordingSurface::box(float x1, float y1, float x2, float y2)
{
    log << QStringLiteral("box %1,%2 %3,%4 %5").arg(num(x1), num(y1), num(x2), num(y2), state());
}

void RecordingSurface::ellipse(
    float cx, float cy, float radius, float aspect, std::optional<QColor> outline)
{
    log << QStringLiteral("ellipse %1,%2 r=%3 aspect=%4 outline=%5 %6")
               .arg(num(cx), num(cy), num(radius), num(aspect),
                   outline ? colour(*outline) : QStringLiteral("none"), state());
}

FontDesc RecordingSurface::currentDesc() const
{
    // Handle 0, the surface's own font, is never a key of the map and so gets the default
    // description.
    const auto it = m_fonts.find(m_current);
    return it == m_fonts.end() ? FontDesc {} : it->second;
}

void RecordingSurface::print(const QString &text)
{
    const FontDesc f = currentDesc();
    QString shown = text;
    // Line breaks are spelled out so that one call remains one line of the log.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    log << QStringLiteral("print %1,%2 \"%3\" font=%4/%5 transparent=%6 %7")
               .arg(num(currentX()), num(currentY()), shown)
               .arg(f.height)
               .arg(f.escapement)
               .arg(transparentText() ? 1 : 0)
               .arg(state());
}

float RecordingSurface::textWidth(const QString &text)
{
    const FontDesc f = currentDesc();
    // A replaced measure takes precedence for every font, the surface's own included.
    if (measureWidth)
        return measureWidth(text, f);
    // Heights may be negative, hence the absolute value: at -16, "abc" is 3 × 8 = 24 px wide.
    const float perChar = m_current == 0 ? 7.0f : std::abs(f.height) / 2.0f;
    return perChar * float(text.size());
}

float RecordingSurface::textHeight(const QString &text)
{
    const FontDesc f = currentDesc();
    const float line = m_current == 0 ? 13.0f : float(std::abs(f.height));
    // Lines are counted by their "\r\n" separators, so an empty text is still one line high.
    return line * float(text.count(QStringLiteral("\r\n")) + 1);
}

FontHandle RecordingSurface::createFont(const FontDesc &desc)
{
    // Handles start at 1 and are not reused after a deletion, so a stale one cannot name a newer
    // font.
    const FontHandle h = m_next++;
    m_fonts[h] = desc;
    return h;
}

FontHandle RecordingSurface::selectFont(FontHandle font)
{
    // An unknown handle leaves the selection alone. The 0 returned is also what a valid call gives
    // when the surface's own font was current.
    if (font != 0 && !m_fonts.count(font))
        return 0;
    const FontHandle previous = m_current;
    m_current = font;
    return previous;
}

void RecordingSurface::deleteFont(FontHandle font)
{
    m_fonts.erase(font);
    // Deleting the selected font falls back to the surface's own, so `m_current` does not keep a
    // deleted handle.
    if (m_current == font)
        m_current = 0;
}
