// The map window: load, persistent image, paint and resize, mouse and keys.
#include "ui/frmMap.h"

#include "display/modDeplacements.h"
#include "display/modMap.h"
#include "model/modOperations.h"
#include "ui/Editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

frmMap::frmMap(Editor &editor)
    : m_editor(editor)
{
    setWindowTitle(QStringLiteral("MindMap"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    // A drag follows the mouse whether or not a button is held.
    setMouseTracking(true);
    m_surface = std::make_unique<ImageSurface>(
        QSize(640, 480), logicalDpiY(), FondCarte, QApplication::font());
    connect(&m_editor, &Editor::redrawRequested, this, &frmMap::Redessiner);
    connect(&m_editor, &Editor::dragCancelled, this, [this] { NoeudGlisse = -1; });
}

frmMap::~frmMap() = default;

void frmMap::Form_Load()
{
    showMaximized();
    QCoreApplication::processEvents();
    m_editor.startNewMap();
    NoeudGlisse = -1;
    setFocus();
}

void frmMap::resizeSurface(const QSize &size)
{
    m_surface->resize(size);
    m_editor.setDrawingAreaSize(QSizeF(m_surface->width(), m_surface->height()));
}

void frmMap::fitImage()
{
    if (m_surface->image().size() != size() && !size().isEmpty())
        resizeSurface(size());
}

void frmMap::Redessiner()
{
    fitImage();
    modMap::Redessiner(m_editor.document(), *m_surface, DrawOptions { m_editor.showForcedMarks() });
    ++m_drawCount;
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
        resizeSurface(event->size());
        Redessiner();
    }
}

namespace {
int vbButtons(Qt::MouseButtons boutons)
{
    return (boutons & Qt::LeftButton ? frmMap::LeftButtonBit : 0)
        | (boutons & Qt::RightButton ? frmMap::RightButtonBit : 0)
        | (boutons & Qt::MiddleButton ? frmMap::MiddleButtonBit : 0);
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
    const FontHandle avant = m_surface->selectFont(0);
    const float largeur = m_surface->textWidth(QStringLiteral("OOOO"));
    m_surface->selectFont(avant);
    return qint32(std::lrint(largeur));
}

void frmMap::Form_MouseDown(int Button, int Shift, float x, float y, const QPoint &globalPos)
{
    Document &doc = m_editor.document();
    // The pixel under the mouse, rounded down, relative to the centre of the drawing area.
    const qint32 px = qint32(std::floor(double(x) - m_surface->width() / 2.0));
    const qint32 py = qint32(std::floor(double(y) - m_surface->height() / 2.0));
    const qint32 proche = modOperations::NoeudProche(doc.Noeuds, px, py, selectionRadius());
    m_editor.select(proche);
    if (Shift & ShiftBit)
        NoeudGlisse = proche;
    if (Button == RightButtonBit && proche >= 0) {
        const auto avant = doc.Noeuds.size();
        emit nodeMenuRequested(globalPos);
        // A removal renumbers the nodes: the drag index would then name another node.
        if (doc.Noeuds.size() < avant)
            NoeudGlisse = -1;
        // The menu took the release: no click follows.
        m_pressed = false;
        // Counted as an edit however the menu was closed.
        m_editor.markModified();
    }
    // The press draws nothing: the click that follows shows the selection.
}

void frmMap::Form_MouseMove(int, int, float x, float y)
{
    if (NoeudGlisse < 0)
        return;
    // Only a valid record is ever written.
    if (!m_editor.document().isNode(NoeudGlisse)) {
        NoeudGlisse = -1;
        return;
    }
    m_editor.dragTo(NoeudGlisse, qint32(std::lrint(double(x) - m_surface->width() / 2.0)),
        qint32(std::lrint(double(y) - m_surface->height() / 2.0)));
}

void frmMap::Form_MouseUp(int, int, float, float)
{
    if (NoeudGlisse < 0)
        return;
    NoeudGlisse = -1;
    m_editor.endDrag();
}

void frmMap::Form_Click()
{
    m_editor.requestRedraw();
}

void frmMap::Form_DblClick()
{
    m_editor.editSelected();
}

void frmMap::Form_KeyDown(int KeyCode, int)
{
    Document &doc = m_editor.document();
    bool (*aller)(Document &, Surface &, const DrawOptions &) = nullptr;
    switch (KeyCode) {
    case VkDelete:
        emit deleteRequested();
        return;
    case VkInsert:
        emit insertRequested();
        return;
    case VkRight:
        aller = modDeplacements::AllerADroite;
        break;
    case VkLeft:
        aller = modDeplacements::AllerAGauche;
        break;
    case VkUp:
        aller = modDeplacements::AllerEnHaut;
        break;
    case VkDown:
        aller = modDeplacements::AllerEnBas;
        break;
    default:
        return;
    }
    // No selection, or one past the end after a removal: the arrows do nothing.
    if (!doc.isNode(doc.NoeudCourant))
        return;
    fitImage();
    if (aller(doc, *m_surface, DrawOptions { m_editor.showForcedMarks() }))
        update();
}

void frmMap::mousePressEvent(QMouseEvent *event)
{
    // Whatever the event asks for is drawn once, when it has been handled.
    Editor::ChangeScope scope(m_editor);
    m_pressed = true;
    const QPointF p = event->position();
    Form_MouseDown(vbButtons(event->button()), vbShift(event->modifiers()), float(p.x()),
        float(p.y()), event->globalPosition().toPoint());
}

void frmMap::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    Form_MouseMove(
        vbButtons(event->buttons()), vbShift(event->modifiers()), float(p.x()), float(p.y()));
}

void frmMap::mouseReleaseEvent(QMouseEvent *event)
{
    Editor::ChangeScope scope(m_editor);
    const QPointF p = event->position();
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
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Delete:
        code = VkDelete;
        break;
    case Qt::Key_Insert:
        code = VkInsert;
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
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Editor::ChangeScope scope(m_editor);
    Form_KeyDown(code, vbShift(event->modifiers()));
}
