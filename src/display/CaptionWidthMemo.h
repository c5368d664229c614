// The classic layout's caption widths kept node by node from one layout to the next.
#pragma once

#include "display/Surface.h"

#include <QString>

#include <vector>

// A map window lays its map out after every change; most captions did not change since the
// last layout. Looking each one up by its text (a new string with "OO" hashed and compared
// for every node) cost most of the layout of a large map. Here each node remembers the text
// and the font its width was measured for: the same text in the same font on the same
// surface measures the same, so the positions do not depend on what is remembered.
class CaptionWidthMemo {
public:
    // The width of `text` followed by "OO" in a caption font `fontHeight` pixels high, as
    // measured for node `node` on `surface`, if that is what it was measured for.
    const float *find(
        const Surface &surface, qint32 node, const QString &text, qint32 fontHeight) const
    {
        const Entry *e = entry(surface, node, text, fontHeight);
        return e && e->kept ? &e->width : nullptr;
    }
    void keep(
        const Surface &surface, qint32 node, const QString &text, qint32 fontHeight, float width);
    // The same for the caption alone, as the drawing writes it on that surface. Nothing is
    // kept for another surface (a zoomed view's): its fonts measure in their own way.
    const float *findAlone(
        const Surface &surface, qint32 node, const QString &text, qint32 fontHeight) const
    {
        const Entry *e = entry(surface, node, text, fontHeight);
        return e && e->aloneKept ? &e->alone : nullptr;
    }
    bool keptFor(const Surface &surface) const { return &surface == m_surface; }
    void keepAlone(
        const Surface &surface, qint32 node, const QString &text, qint32 fontHeight, float width);
    // Whether a map of `nodes` nodes has many captions not measured yet (a first layout, a
    // large paste), worth measuring side by side before the layout asks for them one by one.
    bool mostlyUnmeasured(qsizetype nodes) const
    {
        return m_entries.empty() || std::size_t(nodes) >= m_entries.size() + ManyNew;
    }
    static constexpr std::size_t ManyNew = 512;
    // Measured on a surface whose fonts may now measure differently: nothing is kept.
    void forget();
    // The memory held for the nodes.
    std::size_t bytes() const { return m_entries.capacity() * sizeof(Entry); }

private:
    struct Entry {
        // Shares the caption's text, so it costs no copy.
        QString text;
        qint32 fontHeight = 0;
        float width = 0;
        float alone = 0;
        bool kept = false;
        bool aloneKept = false;
    };
    const Entry *entry(
        const Surface &surface, qint32 node, const QString &text, qint32 fontHeight) const
    {
        if (&surface != m_surface || node < 0 || std::size_t(node) >= m_entries.size())
            return nullptr;
        const Entry &e = m_entries[std::size_t(node)];
        if (e.fontHeight != fontHeight)
            return nullptr;
        // The same shared text is the common case; a copy of it still compares equal.
        if (e.text.constData() != text.constData() || e.text.size() != text.size()) {
            if (e.text != text)
                return nullptr;
        }
        return &e;
    }
    // The entry of node `node` for that text and font, emptied first if it held others.
    Entry &slot(qint32 node, const QString &text, qint32 fontHeight);
    const Surface *m_surface = nullptr;
    std::vector<Entry> m_entries;
};
