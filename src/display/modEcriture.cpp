// Slanted captions through the surface's font layer.
#include "display/modEcriture.h"

#include <cmath>

namespace {
constexpr double Pi = 3.1415926535;
}

namespace modEcriture {

qint32 HauteurPolice(float twipsPerPixel, quint8 s)
{
    // The point size in twips is a 16-bit quantity, then the division is in single precision.
    const qint16 twips = qint16(-20 * int(s));
    const float pixels = float(twips) / twipsPerPixel;
    if (!std::isfinite(pixels))
        return 0;
    return qint32(std::lrint(pixels));
}

qint32 Inclinaison(float alpha)
{
    const float dixiemes = alpha * 10.0f;
    if (!std::isfinite(dixiemes))
        return 0;
    return qint32(std::lrint(dixiemes));
}

float LargeurTexteIncline(Surface &surface, const QString &text, quint8 s)
{
    CaptionFonts polices(surface);
    return polices.largeur(text, s);
}

void EcrireIncline(Surface &surface, qint32 x, qint32 y, float alpha, const QString &text, quint8 s)
{
    const float twips = surface.twipsPerPixelY();
    const FontHandle police
        = surface.createFont(FontDesc { HauteurPolice(twips, s), Inclinaison(alpha) });
    const FontHandle avant = surface.selectFont(police);
    const bool choisie = surface.currentFont() == police;

    // The width comes from an unrotated font of the same height, so that a caption measures
    // the same whatever its angle; the start point is then half of it back along the line.
    // Its measuring font is gone before the text is written.
    const double r = double(alpha) * Pi / 180.0;
    double premiere;
    double seconde;
    {
        CaptionFonts mesure(surface);
        premiere = mesure.largeur(text, s);
        seconde = mesure.largeur(text, s);
    }
    surface.setCurrentX(float(double(x) - std::cos(r) * premiere / 2.0));
    surface.setCurrentY(float(double(y) + std::sin(r) * seconde / 2.0));
    surface.print(text);

    if (choisie)
        surface.selectFont(avant);
    surface.deleteFont(police);
}

CaptionFonts::CaptionFonts(Surface &surface)
    : m_surface(surface)
    , m_twips(surface.twipsPerPixelY())
{
}

CaptionFonts::~CaptionFonts()
{
    for (std::size_t s = 0; s < m_polices.size(); ++s)
        if (m_creees[s])
            m_surface.deleteFont(m_polices[s]);
}

FontHandle CaptionFonts::police(quint8 s)
{
    if (!m_creees[s]) {
        m_polices[s] = m_surface.createFont(FontDesc { HauteurPolice(m_twips, s), 0 });
        m_creees[s] = true;
    }
    return m_polices[s];
}

float CaptionFonts::largeur(const QString &text, quint8 s)
{
    if (m_derniereTaille == s && m_dernierTexte == text)
        return m_derniereLargeur;
    const FontHandle police = this->police(s);
    const FontHandle avant = m_surface.selectFont(police);
    // A font that could not be made is not selected: the text is measured in the current one.
    const bool choisie = m_surface.currentFont() == police;
    const float largeur = m_surface.textWidth(text);
    if (choisie)
        m_surface.selectFont(avant);
    m_dernierTexte = text;
    m_derniereTaille = s;
    m_derniereLargeur = largeur;
    return largeur;
}

float CaptionFonts::hauteur(const QString &text, quint8 s)
{
    const FontHandle police = this->police(s);
    const FontHandle avant = m_surface.selectFont(police);
    const bool choisie = m_surface.currentFont() == police;
    const float hauteur = m_surface.textHeight(text);
    if (choisie)
        m_surface.selectFont(avant);
    return hauteur;
}

}
