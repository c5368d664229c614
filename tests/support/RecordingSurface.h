// A drawing surface for tests: logs every call with the state in force, measures text with
// fixed metrics so that results do not depend on the machine's fonts.
#pragma once

#include "display/Surface.h"

#include <QStringList>

#include <functional>
#include <map>

class RecordingSurface : public Surface {
public:
    RecordingSurface(float width = 800, float height = 600, float twipsPerPixel = 15);

    // Default metrics: the surface's own font is 7 px a character and 13 px high; a created
    // font of height h is |h| / 2 px a character and |h| px high. A test may replace the
    // width measure, for instance to return the widths a worked example assumes.
    std::function<float(const QString &text, const FontDesc &font)> measureWidth;

    float width() const override { return m_width; }
    float height() const override { return m_height; }
    float twipsPerPixelY() const override { return m_twips; }
    void setSize(float w, float h)
    {
        m_width = w;
        m_height = h;
    }

    void clear() override;
    void line(float x1, float y1, float x2, float y2) override;
    void box(float x1, float y1, float x2, float y2) override;
    void ellipse(float cx, float cy, float radius, float aspect,
        std::optional<QColor> outline = std::nullopt) override;
    void print(const QString &text) override;
    float textWidth(const QString &text) override;
    float textHeight(const QString &text) override;

    FontHandle createFont(const FontDesc &desc) override;
    FontHandle selectFont(FontHandle font) override;
    void deleteFont(FontHandle font) override;
    FontHandle currentFont() const override { return m_current; }

    // The description of the current font (all zero for the surface's own font).
    FontDesc currentDesc() const;
    // How many created fonts are still alive.
    int liveFonts() const { return int(m_fonts.size()); }

    // Drawing calls, one line each, e.g.
    // "line 10,20 30,40 fore=#ff0000 width=2 style=0" or "print 5,6 \"abc\" font=-16/900 fore=...".
    QStringList log;
    // The calls whose text starts with `prefix`.
    QStringList calls(const QString &prefix) const;

private:
    QString state() const;

    float m_width;
    float m_height;
    float m_twips;
    std::map<FontHandle, FontDesc> m_fonts;
    FontHandle m_current = 0;
    FontHandle m_next = 1;
};
