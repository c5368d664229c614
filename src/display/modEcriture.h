// Captions written slanted along their branches, and their measurement, on a surface.
#pragma once

#include "display/Surface.h"

#include <QString>

#include <array>
#include <bitset>

namespace modEcriture {

// The character height in pixels, negated, of a caption font of `s` points on a surface
// with `twipsPerPixel` vertical twips per pixel.
qint32 fontHeight(float twipsPerPixel, quint8 s);
// The rotation of a caption written at `alpha` degrees, in tenths of a degree.
qint32 escapement(float alpha);

// Width of `text` in an unrotated caption font of size `s`. Leaves the surface's current
// font selected and no created font behind.
float LargeurTexteIncline(Surface &surface, const QString &text, quint8 s);

// Writes `text` rotated by `alpha` degrees in the caption font of size `s`, in the current
// foreground colour, so that the middle of its upper edge falls on (x, y). The font in force
// before is selected again afterwards and no created font is left behind.
void EcrireIncline(
    Surface &surface, qint32 x, qint32 y, float alpha, const QString &text, quint8 s);
// The same with the text's unrotated width in that font already known, as this surface
// measured it.
void EcrireIncline(
    Surface &surface, qint32 x, qint32 y, float alpha, const QString &text, quint8 s, float width);

// The measuring fonts of one layout, or of one caption. The surface measures a text the same
// way every time in the same font, so one unrotated font per size serves a whole layout, and
// the width just measured is remembered for the second measure a caption needs: the results
// are those of creating a font for every measure, at a fraction of the cost. The fonts are
// deleted when the object goes.
class CaptionFonts {
public:
    explicit CaptionFonts(Surface &surface);
    ~CaptionFonts();
    CaptionFonts(const CaptionFonts &) = delete;
    CaptionFonts &operator=(const CaptionFonts &) = delete;

    // Width of `text` in an unrotated caption font of size `s`; the current font stays.
    float width(const QString &text, quint8 s);
    // Height of `text` in the same font; the current font stays.
    float height(const QString &text, quint8 s);

private:
    FontHandle font(quint8 s);

    Surface &m_surface;
    float m_twips;
    // Read only where m_made says the font was made: a caption makes one or two of them,
    // so nothing else of the table is touched, on making or on deleting.
    std::array<FontHandle, 256> m_fonts;
    std::bitset<256> m_made;
    int m_largestSize = -1; // the largest size made
    QString m_lastText;
    int m_lastSize = -1;
    float m_lastWidth = 0;
};

}
