// A font put in force on a surface for one scope.
#pragma once

#include "display/Surface.h"

// Selects a font for the life of the object: the font in force before is selected again when
// it ends, and a font the object created is deleted after that, so that no created font is
// left behind and the surface's own font is in force between two scopes. A font the surface
// could not make is not selected: text is then written and measured in the current one.
class ScopedFont {
public:
    // Creates the font described, then selects it.
    ScopedFont(Surface &surface, const FontDesc &desc)
        : ScopedFont(surface, surface.createFont(desc), true)
    {
    }
    // Selects `font`, which stays the caller's.
    ScopedFont(Surface &surface, FontHandle font)
        : ScopedFont(surface, font, false)
    {
    }
    ~ScopedFont()
    {
        if (m_selected)
            m_surface.selectFont(m_previous);
        if (m_owned)
            m_surface.deleteFont(m_font);
    }
    ScopedFont(const ScopedFont &) = delete;
    ScopedFont &operator=(const ScopedFont &) = delete;

    // Whether the font is the one in force.
    bool selected() const { return m_selected; }

private:
    ScopedFont(Surface &surface, FontHandle font, bool owned)
        : m_surface(surface)
        , m_font(font)
        , m_owned(owned)
        , m_previous(surface.selectFont(font))
        , m_selected(surface.currentFont() == font)
    {
    }

    Surface &m_surface;
    FontHandle m_font;
    bool m_owned;
    FontHandle m_previous;
    bool m_selected;
};
