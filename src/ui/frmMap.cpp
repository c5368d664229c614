// The map window: load, persistent image, paint and resize, mouse and keys.
#include "ui/frmMap.h"

#include "display/CaptionHit.h"
#include "display/CaptionOverlap.h"
#include "display/cache/CacheSchedule.h"
#include "display/modDeplacements.h"
#include "display/modMap.h"
#include "editor/Editor.h"
#include "model/Folding.h"
#include "model/modOperations.h"
#include "ui/CaptionEditor.h"
#include "ui/FindBar.h"
#include "ui/LayoutNotice.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

frmMap::frmMap(Editor &editor)
    : m_editor(editor)
{
    setWindowTitle(QStringLiteral("MindMap"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    // A drag follows the mouse whether or not a button is held.
    setMouseTracking(true);
    m_surface = std::make_unique<CachedImageSurface>(
        QSize(640, 480), logicalDpiY(), MapBackground, QApplication::font());
    connect(&m_editor, &Editor::redrawRequested, this, &frmMap::Redessiner);
    connect(&m_editor, &Editor::revealRequested, this, &frmMap::ensureNodeVisible);
    connect(&m_editor, &Editor::centreRequested, this, [this](qint32 i) { centreOnNode(i); });
    connect(&m_editor, &Editor::viewReset, this, [this] {
        resetView();
        abandonEdit();
        m_surface->forgetWidths();
        m_widthMemo.forget();
        m_inputs.forget();
        m_drawn.forget();
        // Another map: it is told about its own overlaps.
        m_overlapsTold = false;
        m_notice->hide();
    });
    m_notice = new LayoutNotice(this);
    m_notice->hide();
    connect(&m_editor, &Editor::layoutKindChanged, this, [this](LayoutKind kind) {
        // Whoever chose the airy layout knows of it.
        if (kind == LayoutKind::Airy) {
            m_overlapsTold = true;
            m_notice->hide();
        }
    });
    createScrollBars();
    connect(&m_editor, &Editor::dragCancelled, this, [this] { NoeudGlisse = -1; });

    // Over the bottom of the map rather than beside it: opening it leaves the drawing area,
    // and so the layout and the positions written to files, as they are.
    m_findBar = new FindBar(this);
    m_findBar->hide();
    // A map window made again (the user had closed it) starts with its bar closed and empty.
    m_editor.viewState().resetSearch();
    connect(m_findBar, &FindBar::textEdited, this, &frmMap::search);
    connect(m_findBar, &FindBar::nextRequested, this, &frmMap::findNext);
    connect(m_findBar, &FindBar::previousRequested, this, &frmMap::findPrevious);
    connect(m_findBar, &FindBar::closeRequested, this, &frmMap::closeFind);
    // A found node is shown once the events already waiting, the keys typed since, are
    // handled.
    m_refineTimer = new QTimer(this);
    m_refineTimer->setSingleShot(true);
    m_refineTimer->setInterval(0);
    connect(m_refineTimer, &QTimer::timeout, this, &frmMap::refine);
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(0);
    connect(m_showTimer, &QTimer::timeout, this, [this] { m_editor.viewState().showMatch(); });
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(IdleRelease);
    connect(m_idleTimer, &QTimer::timeout, this, &frmMap::releaseCaches);
}

void frmMap::sentBehind()
{
    m_idleTimer->start();
}

void frmMap::broughtToFront()
{
    m_idleTimer->stop();
}

void frmMap::releaseCaches()
{
    // Only a map out of sight: the one shown keeps what makes its redraws quick.
    if (!behindOthers() || m_released)
        return;
    m_surface->releaseCaches();
    // What the picture shows node by node goes too: the next drawing is whole.
    m_drawn.release();
    m_widthMemo.forget();
    m_inputs.forget();
    m_released = true;
}

frmMap::~frmMap() = default;

void frmMap::Form_Load()
{
    showMaximized();
    QCoreApplication::processEvents();
    m_editor.fileCommands().startNewMap();
    NoeudGlisse = -1;
    setFocus();
}

void frmMap::resizeSurface(const QSize &size)
{
    m_surface->resize(size);
    m_editor.setDrawingAreaSize(QSizeF(m_surface->width(), m_surface->height()));
}

bool frmMap::behindOthers() const
{
    // With several tabs, the maps behind the current one are not maximised: they keep their
    // image and the drawing area their positions refer to for when they come back.
    const auto *sub = qobject_cast<const QMdiSubWindow *>(parentWidget());
    return sub && sub->mdiArea() && sub->mdiArea()->viewMode() == QMdiArea::TabbedView
        && !sub->isMaximized();
}

void frmMap::fitImage()
{
    if (behindOthers())
        return;
    if (m_surface->image().size() != size() && !size().isEmpty())
        resizeSurface(size());
}

DrawOptions frmMap::drawOptions() const
{
    DrawOptions options { m_editor.showForcedMarks() };
    options.folding = true;
    options.noteMarks = true;
    options.layout = m_editor.layoutKind();
    options.widths = &m_widthMemo;
    options.matches = m_editor.viewState().searchMarks();
    return options;
}

std::vector<bool> frmMap::hiddenNodes() const
{
    return Folding::hiddenNodes(m_editor.document().Noeuds);
}

const QImage &frmMap::image() const
{
    // The scaled picture only stands in until the refined one is drawn: readers get that.
    if (!m_scaled.isNull())
        const_cast<frmMap *>(this)->refine();
    return m_surface->image();
}

void frmMap::layOut()
{
    const Document &doc = m_editor.document();
    // A selection moved, the find bar's marks, a click: the map is what it was, and laying it
    // out again would give the layout it has.
    if (m_inputs.same(doc.Noeuds, m_editor.layoutKind(), *m_surface))
        return;
    // The layout is a value; the editor keeps its positions in the records.
    m_layout = CacheSchedule::layOut(
        doc.Noeuds, *m_surface, *m_surface, m_editor.layoutKind(), true, &m_widthMemo);
    m_editor.storePositions(m_layout);
    m_inputs.note(doc.Noeuds, m_editor.layoutKind(), *m_surface);
    ++m_layoutSerial;
}

void frmMap::Redessiner()
{
    fitImage();
    // The layout follows every change, and is the one of 100 %, whatever the view shows.
    layOut();
    redraw();
}

void frmMap::redraw()
{
    m_released = false;
    dropScaled();
    // The map may have changed since the last search: the marks and the count follow it.
    if (m_editor.viewState().searchOpen()) {
        m_editor.viewState().refreshSearch();
        updateCount();
    }
    // Only what differs from the picture shown is drawn again.
    const Document &doc = m_editor.document();
    if (m_surface->strokes() != m_strokes)
        m_drawn.forget();
    // The map as the last drawing compared it: only the marks can have changed.
    const bool sameMap = std::exchange(m_drawnSerial, m_layoutSerial) == m_layoutSerial;
    const std::optional<QRegion> change = m_drawn.change(
        doc, m_layout, *m_surface, drawOptions(), m_view, m_surface->image().size(), sameMap);
    if (!change)
        drawView();
    else if (!change->isEmpty())
        drawView(*change);
    m_lastDrawn = change ? *change : QRegion(QRect(QPoint(0, 0), m_surface->image().size()));
    ++m_drawCount;
    updateScrollBars();
    followEdit();
    noticeOverlaps();
    if (!change)
        showPixels(rect());
    else if (!change->isEmpty())
        showPixels(*change);
}

void frmMap::showPixels(const QRegion &region)
{
    // What changed under the widgets over the map that fill their own background (the scroll
    // bars, the find bar, the notice) cannot be seen: neither it nor they are painted again.
    QRegion shown = region;
    for (QObject *child : children()) {
        const auto *w = qobject_cast<QWidget *>(child);
        if (w && w->isVisible() && w->autoFillBackground())
            shown -= w->geometry();
    }
    update(shown);
}

void frmMap::noticeOverlaps()
{
    if (m_overlapsTold || m_editor.layoutKind() != LayoutKind::Classic)
        return;
    // What the window shows, in drawing-area pixels.
    const QRectF shownArea(toDrawingArea(QPointF(0, 0)), toDrawingArea(QPointF(width(), height())));
    if (!CaptionOverlap::firstOverlap(m_layout, m_editor.document().Noeuds, *m_surface, shownArea))
        return;
    m_overlapsTold = true;
    placeNotice();
    m_notice->show();
    m_notice->raise();
}

void frmMap::placeNotice()
{
    // Above the find bar when it is open, else above the horizontal scroll bar.
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int bottomInset = m_horizontalBar->isHidden() ? 0 : e;
    if (m_findBar && !m_findBar->isHidden())
        bottomInset += m_findBar->height();
    const int rightInset = m_verticalBar->isHidden() ? 0 : e;
    const int h = m_notice->sizeHint().height();
    m_notice->setGeometry(
        0, std::max(0, height() - bottomInset - h), std::max(0, width() - rightInset), h);
}

void frmMap::paintEvent(QPaintEvent *event)
{
    // The image is the window's memory of what was drawn: repainting only copies it.
    QPainter painter(this);
    const QImage &shown = m_scaled.isNull() ? m_surface->image() : m_scaled;
    for (const QRect &r : event->region())
        painter.drawImage(r, shown, r);
    paintSelection(painter);
    paintReparent(painter);
}

void frmMap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeScrollBars();
    if (behindOthers()) {
        m_keptBehind = true;
        return;
    }
    if (!event->size().isEmpty()) {
        // Back in front at the size it left with: the image still shows the map as it is.
        if (std::exchange(m_keptBehind, false) && event->size() == m_surface->image().size()) {
            update();
            return;
        }
        resizeSurface(event->size());
        Redessiner();
    }
}

namespace {
int vbButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? frmMap::LeftButtonBit : 0)
        | (buttons & Qt::RightButton ? frmMap::RightButtonBit : 0)
        | (buttons & Qt::MiddleButton ? frmMap::MiddleButtonBit : 0);
}

int vbShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? frmMap::ShiftBit : 0)
        | (m & Qt::ControlModifier ? frmMap::CtrlBit : 0)
        | (m & Qt::AltModifier ? frmMap::AltBit : 0);
}
}

qint32 frmMap::selectionRadius()
{
    const FontHandle previousFont = m_surface->selectFont(0);
    const float measured = m_surface->textWidth(QStringLiteral("OOOO"));
    m_surface->selectFont(previousFont);
    return qint32(std::lrint(measured));
}

qint32 frmMap::nodeAt(float x, float y, qint32 px, qint32 py)
{
    const Document &doc = m_editor.document();
    // Hidden nodes keep the places of an older layout: they are not there to be hit.
    const std::vector<bool> caches = hiddenNodes();
    const qint32 nearest = modOperations::NoeudProche(
        doc.Noeuds, px, py, selectionRadius(), caches.empty() ? nullptr : &caches);
    if (nearest >= 0)
        return nearest;
    // Missing a node's very position by a few pixels while pointing at its caption is the
    // commonest miss: the caption names the node it belongs to.
    return modMap::captionUnder(doc, m_layout, *m_surface, double(x), double(y));
}

QString frmMap::captionTip(const QPointF &windowPoint)
{
    const Document &doc = m_editor.document();
    const QPointF areaPoint = toDrawingArea(windowPoint);
    const qint32 n = modMap::captionUnder(doc, m_layout, *m_surface, areaPoint.x(), areaPoint.y());
    const MapCaption *c = m_layout.caption(n);
    // A caption written on one line as it stands says all there is already.
    if (!c || c->lines.isEmpty() || !doc.isNode(n))
        return QString();
    const QString &caption = doc.Noeuds[n].Legende;
    return c->lines.size() == 1 && c->lines.front() == caption ? QString() : caption;
}

void frmMap::Form_MouseDown(int Button, int Shift, float x, float y, const QPoint &globalPos)
{
    const Document &doc = m_editor.document();
    // The pixel under the mouse, rounded down, relative to the centre of the drawing area.
    const qint32 px = qint32(std::floor(double(x) - m_surface->width() / 2.0));
    const qint32 py = qint32(std::floor(double(y) - m_surface->height() / 2.0));
    const qint32 nearest = nodeAt(x, y, px, py);
    m_editor.nodeCommands().select(nearest);
    if (Shift & ShiftBit)
        NoeudGlisse = nearest;
    // Ctrl without Shift, on a node other than the root: a drag that moves its branch.
    else if ((Shift & CtrlBit) && Button == LeftButtonBit && nearest > 0) {
        m_reparented = nearest;
        m_target = nearest;
        m_reparentMoved = false;
        m_reparentStart = toWindow(QPointF(x, y)).toPoint();
        m_mouse = m_reparentStart;
    }
    if (Button == RightButtonBit && nearest >= 0) {
        const auto countBefore = doc.Noeuds.size();
        emit nodeMenuRequested(globalPos);
        // A removal renumbers the nodes: the drag index would then name another node.
        if (doc.Noeuds.size() < countBefore)
            NoeudGlisse = -1;
        // The menu took the release: no click follows. Only a command chosen from it that
        // changes the map marks it modified: opening and dismissing it changes nothing.
        m_pressed = false;
    }
    // The press draws nothing: the click that follows shows the selection.
}

void frmMap::Form_MouseMove(int, int, float x, float y)
{
    if (m_reparented >= 0) {
        // The drag distance is the user's, in window pixels, whatever the zoom.
        m_mouse = toWindow(QPointF(x, y)).toPoint();
        if ((m_mouse - m_reparentStart).manhattanLength() >= QApplication::startDragDistance())
            m_reparentMoved = true;
        const qint32 px = qint32(std::floor(double(x) - m_surface->width() / 2.0));
        const qint32 py = qint32(std::floor(double(y) - m_surface->height() / 2.0));
        m_target = nodeAt(x, y, px, py);
        // Only the marks over the image change: the map is not drawn again.
        update();
        return;
    }
    if (NoeudGlisse < 0)
        return;
    // Only a valid record is ever written.
    if (!m_editor.document().isNode(NoeudGlisse)) {
        NoeudGlisse = -1;
        return;
    }
    m_editor.nodeCommands().dragTo(NoeudGlisse,
        qint32(std::lrint(double(x) - m_surface->width() / 2.0)),
        qint32(std::lrint(double(y) - m_surface->height() / 2.0)));
}

void frmMap::Form_MouseUp(int, int, float, float)
{
    if (m_reparented >= 0) {
        const qint32 node = m_reparented;
        const qint32 target = m_target;
        const bool moved = m_reparentMoved;
        m_reparented = -1;
        m_target = -1;
        update();
        // Dropped on empty space, or a Ctrl-click that never left the node: nothing to do.
        if (moved && target >= 0)
            m_editor.nodeCommands().reparentNode(node, target);
        return;
    }
    if (NoeudGlisse < 0)
        return;
    NoeudGlisse = -1;
    m_editor.nodeCommands().endDrag();
}

void frmMap::Form_Click()
{
    m_editor.requestRedraw();
}

void frmMap::Form_DblClick()
{
    m_editor.nodeCommands().editSelected();
}

void frmMap::Form_KeyDown(int KeyCode, int)
{
    const Document &doc = m_editor.document();
    qint32 direction = -1;
    switch (KeyCode) {
    case VkDelete:
        m_editor.nodeCommands().deleteSelected();
        return;
    case VkHome:
        selectRoot();
        centreOnNode(0);
        return;
    case VkInsert:
        m_editor.nodeCommands().insertChild();
        return;
    case VkRight:
        direction = modDeplacements::Right;
        break;
    case VkLeft:
        direction = modDeplacements::Left;
        break;
    case VkUp:
        direction = modDeplacements::Up;
        break;
    case VkDown:
        direction = modDeplacements::Down;
        break;
    default:
        return;
    }
    // No selection, or one past the end after a removal: an arrow starts again from the root,
    // so that the keyboard alone never gets stuck.
    if (!doc.isNode(doc.NoeudCourant)) {
        selectRoot();
        return;
    }
    fitImage();
    // The search starts from where the layout puts the nodes now (a node just dragged from its
    // forced place). Moving the selection changes no position: the redraw draws that layout.
    layOut();
    const std::vector<bool> caches = hiddenNodes();
    const Noeud &from = doc.Noeuds[doc.NoeudCourant];
    const qint32 neighbour = modDeplacements::ChercherVoisin(
        doc.Noeuds, from.X, from.Y, direction, caches.empty() ? nullptr : &caches);
    if (neighbour < 0)
        return;
    m_editor.nodeCommands().select(neighbour);
    // The view follows the selection before the one redraw that shows both.
    follow(neighbour);
    redraw();
}

QString frmMap::noteAt(const QPointF &position)
{
    const QPointF p = toDrawingArea(position);
    const qint32 px = qint32(std::floor(p.x() - m_surface->width() / 2.0));
    const qint32 py = qint32(std::floor(p.y() - m_surface->height() / 2.0));
    const qint32 i = nodeAt(float(p.x()), float(p.y()), px, py);
    const Document &doc = m_editor.document();
    if (!doc.isNode(i) || !doc.Noeuds[i].extras)
        return {};
    return doc.Noeuds[i].extras->note;
}

bool frmMap::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *helpEvent = static_cast<QHelpEvent *>(event);
    // A caption drawn wrapped or shortened gives its whole text first, then the node's note.
    QStringList tips { captionTip(QPointF(helpEvent->pos())), noteAt(helpEvent->pos()) };
    tips.removeAll(QString());
    const QString note = tips.join(QStringLiteral("\n\n"));
    if (note.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(helpEvent->globalPos(), note, this);
    }
    return true;
}

void frmMap::mousePressEvent(QMouseEvent *event)
{
    // A click elsewhere keeps the text typed in place; a refused one keeps the edit open.
    if (editing() && !endEdit(EditEnd::Keep))
        return;
    // Whatever the event asks for is drawn once, when it has been handled.
    Editor::ChangeScope scope(m_editor);
    m_pressed = true;
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_lastPanPosition = event->position().toPoint();
    }
    const QPointF p = toDrawingArea(event->position());
    Form_MouseDown(vbButtons(event->button()), vbShift(event->modifiers()), float(p.x()),
        float(p.y()), event->globalPosition().toPoint());
}

void frmMap::mouseMoveEvent(QMouseEvent *event)
{
    // The middle button drags the view, unless a node is being dragged.
    if (m_panning && (event->buttons() & Qt::MiddleButton) && NoeudGlisse < 0) {
        const QPoint here = event->position().toPoint();
        const QPoint offset = here - m_lastPanPosition;
        m_lastPanPosition = here;
        panView(offset);
        return;
    }
    const QPointF p = toDrawingArea(event->position());
    Form_MouseMove(
        vbButtons(event->buttons()), vbShift(event->modifiers()), float(p.x()), float(p.y()));
}

void frmMap::mouseReleaseEvent(QMouseEvent *event)
{
    Editor::ChangeScope scope(m_editor);
    if (event->button() == Qt::MiddleButton)
        m_panning = false;
    const QPointF p = toDrawingArea(event->position());
    Form_MouseUp(
        vbButtons(event->button()), vbShift(event->modifiers()), float(p.x()), float(p.y()));
    // Qt has no click event: a release that ends a press in the window is one.
    if (m_pressed) {
        m_pressed = false;
        Form_Click();
    }
}

void frmMap::mouseDoubleClickEvent(QMouseEvent *)
{
    Editor::ChangeScope scope(m_editor);
    // The press of the second click has already selected; its release is no click.
    m_pressed = false;
    Form_DblClick();
}

void frmMap::keyPressEvent(QKeyEvent *event)
{
    if (editKey(event))
        return;
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Delete:
        code = VkDelete;
        break;
    case Qt::Key_Insert:
        code = VkInsert;
        break;
    case Qt::Key_Home:
        code = VkHome;
        break;
    case Qt::Key_Left:
        code = VkLeft;
        break;
    case Qt::Key_Right:
        code = VkRight;
        break;
    case Qt::Key_Up:
        code = VkUp;
        break;
    case Qt::Key_Down:
        code = VkDown;
        break;
    case Qt::Key_Space:
        toggleFold();
        return;
    // Here rather than as a menu shortcut, which would also take the periods typed in the
    // find bar and in captions.
    case Qt::Key_Period:
        if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        centreOnNode(m_editor.document().NoeudCourant, true);
        return;
    case Qt::Key_Escape:
        if (findOpen()) {
            closeFind();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Editor::ChangeScope scope(m_editor);
    Form_KeyDown(code, vbShift(event->modifiers()));
}

void frmMap::selectRoot()
{
    if (m_editor.document().Noeuds.isEmpty())
        return;
    // Moving the selection is no change to the document.
    m_editor.nodeCommands().select(0);
    Redessiner();
}
