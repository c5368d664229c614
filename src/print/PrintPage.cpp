// Printed copies on a QPagedPaintDevice: one document per copy, or one page per copy.
#include "print/PrintPage.h"

#include <QPagedPaintDevice>

DevicePage::DevicePage(QPagedPaintDevice &device, Copies copies, const QFont &font)
    : m_device(device)
    , m_copies(copies)
    , m_font(font)
{
}

DevicePage::~DevicePage()
{
    // This class's own finish, on purpose: a derived part is already gone here.
    DevicePage::finish();
}

bool DevicePage::beginCopy()
{
    if (m_open)
        return true;
    bool ok = false;
    if (!m_surface) {
        // Made on first use, so that a command that prints nothing opens no document.
        m_surface = std::make_unique<PainterSurface>(
            &m_device, QSizeF(m_device.width(), m_device.height()), Qt::white, m_font);
        ok = m_surface->isActive();
    } else if (m_surface->isActive()) {
        // Only the one-document mode keeps painting between copies.
        ok = m_device.newPage();
    } else {
        ok = m_surface->beginPainting();
    }
    m_open = ok;
    return ok;
}

Surface &DevicePage::surface()
{
    return *m_surface;
}

bool DevicePage::nextSheet()
{
    return m_open && m_device.newPage();
}

bool DevicePage::endCopy()
{
    m_open = false;
    if (m_copies == Copies::PagesOfOneDocument)
        return true;
    return m_surface && m_surface->endPainting();
}

void DevicePage::finish()
{
    m_open = false;
    if (m_surface)
        m_surface->endPainting();
}
