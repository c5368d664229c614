// The map window: load, persistent image, paint and resize.
#include "ui/frmMap.h"

#include "display/modMap.h"
#include "ui/frmMDI.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>

namespace {
const QColor FondCarte(255, 255, 224);
}

frmMap::frmMap(frmMDI &mdi)
    : m_mdi(mdi)
{
    setWindowTitle(QStringLiteral("MindMap"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    m_surface = std::make_unique<ImageSurface>(QSize(640, 480), logicalDpiY(), FondCarte,
                                               QApplication::font());
}

frmMap::~frmMap() = default;

void frmMap::Form_Load()
{
    showMaximized();
    QCoreApplication::processEvents();
    Document &doc = m_mdi.document();
    NouveauMindmap(doc);
    Redessiner();
    m_mdi.MajTitre();
    Redessiner();
    NoeudGlisse = -1;
    setFocus();
}

void frmMap::Redessiner()
{
    if (m_surface->image().size() != size() && !size().isEmpty())
        m_surface->resize(size());
    modMap::Redessiner(m_mdi.document(), *m_surface, DrawOptions { m_mdi.afficherPosForcees() });
    update();
}

void frmMap::paintEvent(QPaintEvent *event)
{
    // The image is the window's memory of what was drawn: repainting only copies it.
    QPainter painter(this);
    painter.drawImage(event->rect(), m_surface->image(), event->rect());
}

void frmMap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!event->size().isEmpty()) {
        m_surface->resize(event->size());
        Redessiner();
    }
}
