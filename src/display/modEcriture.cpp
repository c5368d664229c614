// Slanted captions through the surface's font layer.
#include "display/modEcriture.h"

#include "display/ScopedFont.h"
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace modEcriture {

qint32 fontHeight(float twipsPerPixel, quint8 s)
{
    // The point size in twips is a 16-bit quantity, then the division is in single precision.
    const qint16 twips = qint16(-20 * int(s));
    const float pixels = float(twips) / twipsPerPixel;
    if (!std::isfinite(pixels))
        return 0;
    return qint32(std::lrint(pixels));
}

qint32 escapement(float alpha)
{
    const float tenths = alpha * 10.0f;
    if (!std::isfinite(tenths))
        return 0;
    return qint32(std::lrint(tenths));
}

float LargeurTexteIncline(Surface &surface, const QString &text, quint8 s)
{
    CaptionFonts fonts(surface);
    return fonts.width(text, s);
}

void EcrireIncline(Surface &surface, qint32 x, qint32 y, float alpha, const QString &text, quint8 s)
{
    const float twips = surface.twipsPerPixelY();
    const ScopedFont font(surface, FontDesc { fontHeight(twips, s), escapement(alpha) });

    // The width comes from an unrotated font of the same height, so that a caption measures
    // the same whatever its angle; the start point is then half of it back along the line.
    // Its measuring font is gone before the text is written.
    const double r = double(alpha) * Pi / 180.0;
    double firstWidth;
    double secondWidth;
    {
        CaptionFonts measuring(surface);
        firstWidth = measuring.width(text, s);
        secondWidth = measuring.width(text, s);
    }
    surface.setCurrentX(float(double(x) - std::cos(r) * firstWidth / 2.0));
    surface.setCurrentY(float(double(y) + std::sin(r) * secondWidth / 2.0));
    surface.print(text);
}

void EcrireIncline(
    Surface &surface, qint32 x, qint32 y, float alpha, const QString &text, quint8 s, float width)
{
    const ScopedFont font(
        surface, FontDesc { fontHeight(surface.twipsPerPixelY(), s), escapement(alpha) });
    // The rotated font is of the same height: its text measures the same.
    surface.knownWidth(text, width);
    const double r = double(alpha) * Pi / 180.0;
    surface.setCurrentX(float(double(x) - std::cos(r) * double(width) / 2.0));
    surface.setCurrentY(float(double(y) + std::sin(r) * double(width) / 2.0));
    surface.print(text);
}

CaptionFonts::CaptionFonts(Surface &surface)
    : m_surface(surface)
    , m_twips(surface.twipsPerPixelY())
{
}

CaptionFonts::~CaptionFonts()
{
    for (int s = 0; s <= m_largestSize; ++s)
        if (m_made[std::size_t(s)])
            m_surface.deleteFont(m_fonts[std::size_t(s)]);
}

FontHandle CaptionFonts::font(quint8 s)
{
    if (!m_made[s]) {
        m_fonts[s] = m_surface.createFont(FontDesc { fontHeight(m_twips, s), 0 });
        m_made[s] = true;
        m_largestSize = std::max(m_largestSize, int(s));
    }
    return m_fonts[s];
}

float CaptionFonts::width(const QString &text, quint8 s)
{
    if (m_lastSize == s && m_lastText == text)
        return m_lastWidth;
    float measured;
    {
        const ScopedFont inEffect(m_surface, font(s));
        measured = m_surface.textWidth(text);
    }
    m_lastText = text;
    m_lastSize = s;
    m_lastWidth = measured;
    return measured;
}

float CaptionFonts::height(const QString &text, quint8 s)
{
    const ScopedFont inEffect(m_surface, font(s));
    return m_surface.textHeight(text);
}

}
