// Where printed copies go: a drawing surface plus the document steps of the print back-end.
#pragma once

#include "display/PainterSurface.h"

#include <QFont>

#include <memory>

class QPagedPaintDevice;

class PrintPage {
public:
    virtual ~PrintPage() = default;

    // Opens the page a copy is drawn on; false when the back-end refuses. A copy that stopped
    // half-way leaves its page open, and the next copy draws over that same page.
    virtual bool beginCopy() = 0;
    // The page's surface; it keeps its drawing state from copy to copy. Valid once a copy has
    // been begun.
    virtual Surface &surface() = 0;
    // A new sheet within the copy, when one copy takes several; false when refused.
    virtual bool nextSheet() { return false; }
    // Ends the copy that is drawn: on a printer its document is sent.
    virtual bool endCopy() = 0;
    // End of the print command: a page left open by a stopped copy is finished too, so that
    // nothing stays pending.
    virtual void finish() = 0;
};

// A page on a printer or a PDF writer, painted through QPainter. The device's resolution must
// be set before the page is made; its printable area is the surface's size.
class DevicePage : public PrintPage {
public:
    enum class Copies {
        // Every copy is a document of its own: a print job on a printer.
        SeparateDocuments,
        // Every copy is a page of one document: a file, which a second document would replace.
        PagesOfOneDocument,
    };

    DevicePage(QPagedPaintDevice &device, Copies copies, const QFont &font = QFont());
    ~DevicePage() override;

    bool beginCopy() override;
    Surface &surface() override;
    bool nextSheet() override;
    bool endCopy() override;
    void finish() override;

private:
    QPagedPaintDevice &m_device;
    Copies m_copies;
    QFont m_font;
    std::unique_ptr<PainterSurface> m_surface;
    bool m_open = false;
};
