// Caption widths kept node by node between layouts.
#include "display/CaptionWidthMemo.h"

void CaptionWidthMemo::keep(
    const Surface &surface, qint32 node, const QString &text, qint32 fontHeight, float width)
{
    if (node < 0)
        return;
    if (&surface != m_surface) {
        forget();
        m_surface = &surface;
    }
    if (std::size_t(node) >= m_entries.size())
        m_entries.resize(std::size_t(node) + 1);
    m_entries[std::size_t(node)] = Entry { text, fontHeight, width, true };
}

void CaptionWidthMemo::forget()
{
    m_entries = {};
    m_surface = nullptr;
}
