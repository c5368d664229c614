// Caption widths kept node by node between layouts.
#include "display/CaptionWidthMemo.h"

void CaptionWidthMemo::keep(
    const Surface &surface, qint32 node, const QString &text, qint32 fontHeight, float width)
{
    if (node < 0)
        return;
    // Widths from two surfaces never mix: the first one kept for another surface drops all the
    // earlier ones.
    if (&surface != m_surface) {
        forget();
        m_surface = &surface;
    }
    Entry &e = slot(node, text, fontHeight);
    e.width = width;
    e.kept = true;
}

void CaptionWidthMemo::keepAlone(
    const Surface &surface, qint32 node, const QString &text, qint32 fontHeight, float width)
{
    // Unlike keep(), another surface is ignored here, so it cannot wipe what the layout kept.
    if (node < 0 || &surface != m_surface)
        return;
    Entry &e = slot(node, text, fontHeight);
    e.alone = width;
    e.aloneKept = true;
}

CaptionWidthMemo::Entry &CaptionWidthMemo::slot(qint32 node, const QString &text, qint32 fontHeight)
{
    // Growing may move the entries, so pointers from earlier finds do not outlive this.
    if (std::size_t(node) >= m_entries.size())
        m_entries.resize(std::size_t(node) + 1);
    Entry &e = m_entries[std::size_t(node)];
    // Replacing the entry clears both kept flags; an unchanged text and font leaves the other
    // width valid.
    if (e.fontHeight != fontHeight || e.text != text)
        e = Entry { text, fontHeight };
    return e;
}

void CaptionWidthMemo::forget()
{
    m_entries = {};
    m_surface = nullptr;
}
