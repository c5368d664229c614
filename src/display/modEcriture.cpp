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
    const float dixiemes = alpha * 10.0f;
    if (!std::isfinite(dixiemes))
        return 0;
    return qint32(std::lrint(dixiemes));
}

float LargeurTexteIncline(Surface &surface, const QString &text, quint8 s)
{
    CaptionFonts polices(surface);
    return polices.width(text, s);
}

void EcrireIncline(Surface &surface, qint32 x, qint32 y, float alpha, const QString &text, quint8 s)
{
    const float twips = surface.twipsPerPixelY();
    const ScopedFont font(surface, FontDesc { fontHeight(twips, s), escapement(alpha) });

    // The width comes from an unrotated font of the same height, so that a caption measures
    // the same whatever its angle; the start point is then half of it back along the line.
    // Its measuring font is gone before the text is written.
    const double r = double(alpha) * Pi / 180.0;
    double premiere;
    double seconde;
    {
        CaptionFonts mesure(surface);
        premiere = mesure.width(text, s);
        seconde = mesure.width(text, s);
    }
    surface.setCurrentX(float(double(x) - std::cos(r) * premiere / 2.0));
    surface.setCurrentY(float(double(y) + std::sin(r) * seconde / 2.0));
    surface.print(text);
}

void EcrireIncline(
    Surface &surface, qint32 x, qint32 y, float alpha, const QString &text, quint8 s, float width)
{
    const ScopedFont font(
        surface, FontDesc { fontHeight(surface.twipsPerPixelY(), s), escapement(alpha) });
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
    for (int s = 0; s <= m_plusGrande; ++s)
        if (m_creees[std::size_t(s)])
            m_surface.deleteFont(m_polices[std::size_t(s)]);
}

FontHandle CaptionFonts::font(quint8 s)
{
    if (!m_creees[s]) {
        m_polices[s] = m_surface.createFont(FontDesc { fontHeight(m_twips, s), 0 });
        m_creees[s] = true;
        m_plusGrande = std::max(m_plusGrande, int(s));
    }
    return m_polices[s];
}

float CaptionFonts::width(const QString &text, quint8 s)
{
    if (m_derniereTaille == s && m_dernierTexte == text)
        return m_derniereLargeur;
    float largeur;
    {
        const ScopedFont enVigueur(m_surface, font(s));
        largeur = m_surface.textWidth(text);
    }
    m_dernierTexte = text;
    m_derniereTaille = s;
    m_derniereLargeur = largeur;
    return largeur;
}

float CaptionFonts::height(const QString &text, quint8 s)
{
    const ScopedFont enVigueur(m_surface, font(s));
    return m_surface.textHeight(text);
}

}
