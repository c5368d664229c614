// The map window's view: zoom, panning by wheel, scroll bars and middle drag, and following
// the selection. The rules always see drawing-area positions; only the pixels shown change.
#include "ui/frmMap.h"

#include "display/BoundsSurface.h"
#include "display/ViewSurface.h"
#include "display/cache/CacheSchedule.h"
#include "display/modEcriture.h"
#include "display/modMap.h"
#include "editor/Editor.h"
#include "ui/MapScrollBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Window pixels kept free around the map when it is fitted, and around a followed node.
constexpr double FitMargin = 20;
constexpr double FollowMargin = 30;
// Window pixels a wheel notch scrolls, per line the desktop scrolls.
constexpr int PixelsPerLine = 20;

int clampToInt(double v)
{
    constexpr double limit = std::numeric_limits<int>::max() / 4.0;
    return int(std::lrint(std::clamp(v, -limit, limit)));
}
}

QPointF frmMap::toDrawingArea(const QPointF &windowPoint) const
{
    return m_view.toArea(windowPoint, QSizeF(m_surface->width(), m_surface->height()));
}

QPointF frmMap::toWindow(const QPointF &areaPoint) const
{
    return m_view.toWindow(areaPoint, QSizeF(m_surface->width(), m_surface->height()));
}

FontDesc frmMap::ownFontDesc() const
{
    // The window's own font as a created font of the same character height.
    return FontDesc { -QFontInfo(m_surface->ownFont()).pixelSize(), 0 };
}

void frmMap::createScrollBars()
{
    // Over the drawing, not beside it: the drawing area, which the layout and the positions
    // in files refer to, stays the whole window.
    m_horizontalBar = new MapScrollBar(Qt::Horizontal, this);
    m_verticalBar = new MapScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : { m_horizontalBar, m_verticalBar }) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setCursor(Qt::ArrowCursor);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { scrollBarMoved(); });
    }
}

void frmMap::placeScrollBars()
{
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool bothBars = m_horizontalBar->isVisible() && m_verticalBar->isVisible();
    m_horizontalBar->setGeometry(0, height() - e, width() - (bothBars ? e : 0), e);
    m_verticalBar->setGeometry(width() - e, 0, e, height() - (bothBars ? e : 0));
    placeFindBar();
    if (m_notice)
        placeNotice();
}

QRectF frmMap::scrollExtent()
{
    const Document &doc = m_editor.document();
    // The nodes' extent stands for the map's: it costs one pass over the positions.
    // Hidden nodes keep the places of an older layout: they are not part of what shows.
    const std::vector<bool> caches = hiddenNodes();
    qint32 left = std::numeric_limits<qint32>::max();
    qint32 top = left;
    qint32 right = std::numeric_limits<qint32>::min();
    qint32 bottom = right;
    for (qsizetype i = 0; i < doc.Noeuds.size(); ++i) {
        if (!caches.empty() && caches[std::size_t(i)])
            continue;
        const Noeud &n = doc.Noeuds[i];
        left = std::min(left, n.X);
        right = std::max(right, n.X);
        top = std::min(top, n.Y);
        bottom = std::max(bottom, n.Y);
    }
    // Each node counts as a point a thousandth of a pixel wide and high.
    QRectF extent;
    if (left <= right)
        extent = QRectF(QPointF(left, top), QPointF(right + 0.001, bottom + 0.001));
    const double r = selectionRadius();
    return extent.adjusted(-r, -r, r, r);
}

void frmMap::updateScrollBars()
{
    const QSizeF area(m_surface->width(), m_surface->height());
    const QRectF extent = scrollExtent();
    const double z = m_view.zoom();
    const QPointF c = m_view.centre();
    const QPoint value(clampToInt(z * c.x()), clampToInt(z * c.y()));
    auto setUpBar = [&](QScrollBar *bar, double start, double end, double span, int v) {
        const int min = std::min(v, clampToInt(z * start - FitMargin + span / 2));
        const int max = std::max(v, clampToInt(z * end + FitMargin - span / 2));
        bar->setRange(min, max);
        bar->setPageStep(std::max(1, int(span)));
        bar->setSingleStep(PixelsPerLine);
        bar->setValue(v);
        bar->setVisible(max > min);
    };
    m_updatingBars = true;
    setUpBar(m_horizontalBar, extent.left(), extent.right(), area.width(), value.x());
    setUpBar(m_verticalBar, extent.top(), extent.bottom(), area.height(), value.y());
    m_updatingBars = false;
    m_barValues = value;
    placeScrollBars();
    // Every new picture ends here: what the status bar shows follows it.
    emit viewUpdated();
}

void frmMap::scrollBarMoved()
{
    if (m_updatingBars)
        return;
    const QPoint v(m_horizontalBar->value(), m_verticalBar->value());
    const QPoint offset = m_barValues - v;
    m_barValues = v;
    panView(offset);
}

void frmMap::drawView(const QRegion &strips)
{
    const Document &doc = m_editor.document();
    DrawOptions options = drawOptions();
    const QRect image(QPoint(0, 0), m_surface->image().size());
    // What lies wholly outside the window, or the strips, is not even sent to the surface.
    m_drawn.cull(strips.isEmpty() ? QRegion(image) : strips, m_drawnNodes, &m_drawOrder);
    if (!m_drawnNodes.empty())
        options.drawn = &m_drawnNodes;
    if (!m_drawOrder.empty())
        options.order = &m_drawOrder;
    const auto drawStrips = [&](const QRegion &cut, bool whole) {
        if (m_view.isIdentity()) {
            // Exactly the drawing of the rules. Before a whole drawing, the widths of the
            // captions it writes are measured side by side when many are new, only those of
            // what it draws; strips (a pan, a selection) bring few, not worth a look at
            // every node.
            if (whole && m_editor.layoutKind() == LayoutKind::Classic)
                CacheSchedule::drawingAhead(
                    m_layout, doc.Noeuds, *m_surface, m_widthMemo, options.drawn);
            modMap::drawMap(doc, *m_surface, options, m_layout);
            return;
        }
        ViewSurface viewSurface(*m_surface, m_view, ownFontDesc(), cut);
        CacheSchedule::captionsInView(
            m_layout, doc.Noeuds, viewSurface, options.drawn, m_shownCaptions);
        // A zoom level not drawn yet measures every caption anew.
        if (whole)
            CacheSchedule::measureView(
                m_layout, doc.Noeuds, viewSurface, m_shownCaptions, *m_surface);
        options.captions = &m_shownCaptions;
        modMap::drawMap(doc, viewSurface, options, m_layout);
    };
    if (strips.isEmpty()) {
        QElapsedTimer timer;
        timer.start();
        m_surface->clear();
        drawStrips(QRegion(image), true);
        m_surface->image();
        m_wholeMs = double(timer.nsecsElapsed()) / 1e6;
        m_strokes = m_surface->strokes();
        return;
    }
    // What reaches into the strips is drawn, kept inside them: the pixels moved beside them
    // stay as they are.
    for (const QRect &strip : strips)
        m_surface->fillCanvas(QRectF(strip), m_surface->background());
    m_surface->setClip(strips);
    drawStrips(strips, false);
    m_surface->setClip(QRegion());
    m_strokes = m_surface->strokes();
}

void frmMap::showView()
{
    dropScaled();
    if (m_view.isIdentity()) {
        // Back at 100 % centred: exactly the drawing of the rules.
        Redessiner();
        return;
    }
    fitImage();
    m_drawn.shown(m_view);
    drawView();
    updateScrollBars();
    followEdit();
    showPixels(rect());
}

void frmMap::zoomAround(double factor, const QPointF &anchor)
{
    const MapView before = m_view;
    if (!m_view.zoomBy(factor, anchor, QSizeF(m_surface->width(), m_surface->height())))
        return;
    if (m_wholeMs < m_slowDrawingMs || m_view.isIdentity() || m_surface->image().size() != size()) {
        showView();
        return;
    }
    showScaled(before);
}

void frmMap::showScaled(const MapView &before)
{
    // The picture shown is of `before`: each map point moves from where `before` shows it to
    // where the view shows it now.
    const QSizeF area(m_surface->width(), m_surface->height());
    const QPointF from = before.toWindow(QPointF(0, 0), area);
    const QPointF to = m_view.toWindow(QPointF(0, 0), area);
    const double k = m_view.zoom() / before.zoom();
    const QImage &source = m_scaled.isNull() ? m_surface->image() : m_scaled;
    QImage image(source.size(), source.format());
    image.fill(m_surface->background());
    {
        QPainter p(&image);
        p.translate(to);
        p.scale(k, k);
        p.translate(-from);
        p.drawImage(QPointF(0, 0), source);
    }
    m_scaled = std::move(image);
    m_refineTimer->start();
    updateScrollBars();
    followEdit();
    showPixels(rect());
}

void frmMap::refine()
{
    if (m_scaled.isNull())
        return;
    showView();
}

void frmMap::dropScaled()
{
    m_scaled = QImage();
    m_refineTimer->stop();
}

void frmMap::zoomIn()
{
    zoomAround(MapView::ZoomStep, QPointF(width() / 2.0, height() / 2.0));
}

void frmMap::zoomOut()
{
    zoomAround(1.0 / MapView::ZoomStep, QPointF(width() / 2.0, height() / 2.0));
}

void frmMap::actualSize()
{
    m_view.setZoom(1.0);
    showView();
}

QRectF frmMap::drawingExtent()
{
    fitImage();
    const Document &doc = m_editor.document();
    BoundsSurface measuring(
        QSizeF(m_surface->width(), m_surface->height()), logicalDpiY(), m_surface->ownFont());
    modMap::drawMap(doc, measuring, drawOptions(), m_layout);
    return measuring.bounds();
}

QRectF frmMap::fitExtent()
{
    const QRectF drawn = drawingExtent();
    if (drawn.isNull())
        return drawn;
    // The scroll bars reach a little past the nodes, where the drawing may end sooner (a leaf
    // whose caption runs sideways at the top): the fit takes that in too, or a bar would stay
    // after it with nothing to scroll.
    const QPointF middle(m_surface->width() / 2.0, m_surface->height() / 2.0);
    return drawn | scrollExtent().translated(middle);
}

void frmMap::fitToWindow()
{
    const QRectF extent = fitExtent();
    if (extent.isNull())
        return;
    // One pixel more than the bars' margin, so that no rounding of theirs finds a pixel to
    // scroll in a map that was just fitted.
    m_view.fitTo(extent, QSizeF(m_surface->width(), m_surface->height()), FitMargin + 1);
    showView();
}

void frmMap::fitIfLost()
{
    const QRectF extent = fitExtent();
    if (extent.isNull())
        return;
    const QSizeF area(m_surface->width(), m_surface->height());
    // Inside the margin the scroll bars keep: a map that reaches into it would show a bar.
    const double m = std::min({ FitMargin, area.width() / 2, area.height() / 2 });
    const QRectF visible(
        toDrawingArea(QPointF(m, m)), toDrawingArea(QPointF(area.width() - m, area.height() - m)));
    const double z = m_view.zoom();
    const bool inside = visible.contains(extent);
    const bool small
        = extent.width() * extent.height() * z * z < area.width() * area.height() / 4.0;
    // At 100 % a map that fits is as large as fitting would make it.
    if (!inside || (small && z < 1.0))
        fitToWindow();
}

void frmMap::toggleFold()
{
    // The shown nodes' positions stand for the extent: one pass, no drawing.
    auto surface = [this] {
        const Document &doc = m_editor.document();
        const std::vector<bool> caches = hiddenNodes();
        QRectF e;
        for (qsizetype i = 0; i < doc.Noeuds.size(); ++i)
            if (caches.empty() || !caches[std::size_t(i)])
                e |= QRectF(QPointF(doc.Noeuds[i].X, doc.Noeuds[i].Y), QSizeF(1, 1));
        return (e.width() + 1) * (e.height() + 1);
    };
    const double before = surface();
    m_editor.viewState().toggleFoldSelected();
    const double after = surface();
    if (after < before / 2 || after > before * 1.5)
        fitIfLost();
}

void frmMap::panView(const QPoint &offset)
{
    if (offset.isNull())
        return;
    // The pixels kept must be those of the view: a zoom's refined picture first.
    refine();
    m_view.moveBy(QPointF(offset));
    const QSize imageSize = m_surface->image().size();
    if (m_view.isIdentity() || std::abs(offset.x()) >= imageSize.width()
        || std::abs(offset.y()) >= imageSize.height()) {
        showView();
        return;
    }
    // What stays in view moves with the map; only the strips it uncovers are drawn.
    m_surface->scrollPixels(offset);
    m_drawn.shown(m_view);
    const int w = imageSize.width();
    const int h = imageSize.height();
    const int dx = offset.x();
    const int dy = offset.y();
    QRegion strips;
    if (dx > 0)
        strips += QRect(0, 0, dx, h);
    else if (dx < 0)
        strips += QRect(w + dx, 0, -dx, h);
    if (dy > 0)
        strips += QRect(0, 0, w, dy);
    else if (dy < 0)
        strips += QRect(0, h + dy, w, -dy);
    drawView(strips);
    updateScrollBars();
    followEdit();
    showPixels(rect());
}

std::optional<QPointF> frmMap::areaPointOf(qint32 index) const
{
    const Document &doc = m_editor.document();
    if (!doc.isNode(index))
        return std::nullopt;
    const Noeud &n = doc.Noeuds[index];
    return QPointF(m_surface->width() / 2.0 + n.X, m_surface->height() / 2.0 + n.Y);
}

bool frmMap::follow(qint32 index)
{
    const std::optional<QPointF> areaPoint = areaPointOf(index);
    if (!areaPoint)
        return false;
    const QSizeF area(m_surface->width(), m_surface->height());
    const QPointF offset = m_view.offsetToShow(*areaPoint, area, FollowMargin);
    if (offset.isNull())
        return false;
    m_view.moveBy(offset);
    return true;
}

void frmMap::ensureNodeVisible(qint32 index)
{
    const std::optional<QPointF> areaPoint = areaPointOf(index);
    if (!areaPoint)
        return;
    const QSizeF area(m_surface->width(), m_surface->height());
    const QPointF offset = m_view.offsetToShow(*areaPoint, area, FollowMargin);
    // A short move keeps the pixels still in view; a long one draws everything anew.
    if (std::abs(offset.x()) < area.width() && std::abs(offset.y()) < area.height()) {
        panView(offset.toPoint());
        return;
    }
    m_view.moveBy(offset);
    showView();
}

void frmMap::centreOnNode(qint32 index, bool always)
{
    const std::optional<QPointF> areaPoint = areaPointOf(index);
    if (!areaPoint)
        return;
    const QSizeF area(m_surface->width(), m_surface->height());
    // The root's caption is written in the window's own font, the others in their level's.
    const MapCaption *caption = m_layout.caption(index);
    const double captionHeight = caption
        ? std::abs(modEcriture::fontHeight(m_surface->twipsPerPixelY(), caption->size))
        : double(QFontInfo(m_surface->ownFont()).pixelSize());
    const bool unreadable = captionHeight * m_view.zoom() < MinCaptionPixels;
    if (!always && !unreadable) {
        // Well inside: a fifth of the window or more from every edge.
        const QPointF p = m_view.toWindow(*areaPoint, area);
        const double mx = area.width() / 5.0;
        const double my = area.height() / 5.0;
        if (p.x() >= mx && p.x() <= area.width() - mx && p.y() >= my && p.y() <= area.height() - my)
            return;
    }
    if (unreadable)
        m_view.setZoom(1.0);
    const QPointF p = m_view.toWindow(*areaPoint, area);
    const QPointF offset(
        std::round(area.width() / 2.0 - p.x()), std::round(area.height() / 2.0 - p.y()));
    if (!unreadable && offset.isNull())
        return;
    m_view.moveBy(offset);
    showView();
}

void frmMap::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (angle.y() != 0)
            zoomAround(std::pow(MapView::ZoomStep, angle.y() / 120.0), event->position());
        event->accept();
        return;
    }
    QPoint step = event->pixelDelta();
    if (step.isNull())
        step = angle * (QApplication::wheelScrollLines() * PixelsPerLine) / 120;
    // Shift turns the wheel sideways; some systems already send it as a horizontal turn.
    if (event->modifiers() & Qt::ShiftModifier)
        step = QPoint(step.y() != 0 ? step.y() : step.x(), 0);
    panView(step);
    event->accept();
}
