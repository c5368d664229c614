// Editing on the map: the caption field typed in place, the edit keys, and the Ctrl-drag's
// marks.
#include "ui/frmMap.h"

#include "display/modEcriture.h"
#include "display/modMap.h"
#include "editor/Editor.h"
#include "model/BranchOps.h"
#include "model/Geometry.h"
#include "model/TreeNavigation.h"
#include "ui/CaptionEditor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTransform>

#include <cmath>

#include <cmath>

CaptionEditor &frmMap::captionEditor()
{
    if (!m_captionEditor) {
        m_captionEditor = new CaptionEditor(this);
        connect(
            m_captionEditor, &CaptionEditor::ended, this, [this](EditEnd end) { endEdit(end); });
    }
    return *m_captionEditor;
}

bool frmMap::editing() const
{
    return m_editedNode >= 0 && m_captionEditor && m_captionEditor->isVisible();
}

QPoint frmMap::captionPlace(qint32 index) const
{
    const Document &doc = m_editor.document();
    if (!doc.isNode(index))
        return rect().center();
    const double w = m_surface->width() / 2.0;
    const double h = m_surface->height() / 2.0;
    const Noeud &n = doc.Noeuds[index];
    const qint32 parent = BranchOps::parentOf(doc.Noeuds, index).first;
    QPointF point(w + n.X, h + n.Y);
    // The airy layout's captions stand where it put them, often away from the branch's
    // middle: the field opens on the middle of the caption's box.
    const MapCaption *c = m_layout.kind == LayoutKind::Airy ? m_layout.caption(index) : nullptr;
    if (c && c->height > 0) {
        const double r = double(c->place.alpha) * Pi / 180.0;
        point = QPointF(
            c->place.x + c->height / 2 * std::sin(r), c->place.y + c->height / 2 * std::cos(r));
    } else if (parent >= 0) {
        // The drawing puts the root's children's captions three fifths of the way out, the
        // others half way.
        const Noeud &p = doc.Noeuds[parent];
        const double t = parent == 0 ? 0.6 : 0.5;
        point = QPointF(w + p.X + t * (n.X - p.X), h + p.Y + t * (n.Y - p.Y));
    }
    return toWindow(point).toPoint();
}

void frmMap::abandonEdit()
{
    m_editedNode = -1;
    if (m_captionEditor && m_captionEditor->isVisible())
        m_captionEditor->finish();
}

void frmMap::followEdit()
{
    if (editing())
        m_captionEditor->moveCentre(captionPlace(m_editedNode));
}

void frmMap::startRename()
{
    if (editing())
        return;
    const qint32 node = m_editor.nodeCommands().nodeToRename();
    if (node < 0)
        return;
    // The view shows the caption before the field opens over it.
    ensureNodeVisible(node);
    m_editedNode = node;
    captionEditor().start(m_editor.document().Noeuds[node].Legende, captionPlace(node));
}

void frmMap::addInPlace(bool sibling)
{
    if (editing() && !endEdit(EditEnd::Keep))
        return;
    qint32 node = -1;
    {
        // Drawn and scrolled into view first, so that the field opens where the new caption
        // will stand.
        Editor::ChangeScope scope(m_editor);
        node = m_editor.nodeCommands().addNodeInPlace(sibling);
    }
    if (node < 0)
        return;
    m_editedNode = node;
    captionEditor().start(QString(), captionPlace(node));
}

bool frmMap::endEdit(EditEnd end)
{
    if (m_endingEdit || !editing())
        return true;
    m_endingEdit = true;
    CaptionEditor &field = *m_captionEditor;
    const qint32 node = m_editedNode;
    const QString text = field.text();
    const bool added = m_editor.nodeAddedInPlace() == node;
    {
        Editor::ChangeScope scope(m_editor);
        if (end == EditEnd::Restore) {
            // A node added for this edit goes again, as "&Annuler" does in the dialog.
            if (added)
                m_editor.nodeCommands().cancelAddInPlace();
        } else if (added) {
            m_editor.nodeCommands().finishAddInPlace(text);
        } else {
            m_editor.nodeCommands().renameNode(node, text);
        }
        m_editedNode = -1;
        field.finish();
    }
    m_endingEdit = false;
    if (end == EditEnd::AddChild && m_editor.document().isNode(node))
        addInPlace(false);
    return true;
}

bool frmMap::focusNextPrevChild(bool)
{
    return false;
}

bool frmMap::editKey(QKeyEvent *event)
{
    // The menu shortcuts reach their items first; these serve when the frame is not the
    // active window. Tab and Enter on the map have no menu item.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        addInPlace(event->key() != Qt::Key_Tab);
        return true;
    case Qt::Key_F2:
        startRename();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mods == Qt::ControlModifier) {
            using TreeNavigation::Move;
            const int k = event->key();
            m_editor.viewState().goTo(k == Qt::Key_Up ? Move::Parent
                    : k == Qt::Key_Down               ? Move::FirstChild
                    : k == Qt::Key_Left               ? Move::PreviousSibling
                                                      : Move::NextSibling);
            return true;
        }
        if (mods != Qt::AltModifier || event->key() == Qt::Key_Left
            || event->key() == Qt::Key_Right)
            return false;
        event->key() == Qt::Key_Up ? m_editor.nodeCommands().moveSelectedUp()
                                   : m_editor.nodeCommands().moveSelectedDown();
        return true;
    case Qt::Key_Delete:
        if (mods != Qt::ShiftModifier)
            return false;
        m_editor.nodeCommands().cutSelected();
        return true;
    case Qt::Key_C:
    case Qt::Key_V:
        if (mods != Qt::ControlModifier)
            return false;
        event->key() == Qt::Key_C ? m_editor.nodeCommands().copySelected()
                                  : m_editor.nodeCommands().pasteUnderSelected();
        return true;
    default:
        return false;
    }
}

bool frmMap::reparentAccepted() const
{
    const Document &doc = m_editor.document();
    if (m_reparented < 0 || !doc.isNode(m_target) || !doc.isNode(m_reparented))
        return false;
    if (BranchOps::inBranch(doc.Noeuds, m_reparented, m_target))
        return false;
    return doc.Noeuds[m_target].NbFils < MaxFils
        || BranchOps::parentOf(doc.Noeuds, m_reparented).first == m_target;
}

namespace {
// Window pixels the highlight reaches beyond the caption, whatever the zoom.
constexpr double HighlightMargin = 3;

// The highlight's box in drawing-area pixels: a child's slanted caption box as the last
// layout placed it, or the root's caption in its bubble; with its slant in degrees.
bool highlightBox(const Document &doc, const MapLayout &layout, Surface &surface, qint32 index,
    QPointF &anchor, QRectF &box, double &alpha)
{
    if (!doc.isNode(index))
        return false;
    const Noeud &n = doc.Noeuds[index];
    if (index == 0) {
        const double l = std::nearbyint(surface.textWidth(n.Legende));
        const double h = std::nearbyint(surface.textHeight(n.Legende));
        anchor = QPointF(layout.halfWidth + n.X, layout.halfHeight + n.Y);
        box = QRectF(-l / 2.0, -h / 2.0, l, h);
        alpha = 0;
        return true;
    }
    if (n.Legende.isEmpty() || !layout.caption(index))
        return false;
    modEcriture::CaptionFonts fonts(surface);
    const SlantedBox b = modMap::captionBox(layout, doc.Noeuds, index, fonts);
    anchor = QPointF(b.place.x, b.place.y);
    box = QRectF(-b.width / 2.0, 0, b.width, b.height);
    alpha = b.place.alpha;
    return true;
}
}

void frmMap::paintSelection(QPainter &painter)
{
    QPointF anchor;
    QRectF box;
    double alpha = 0;
    if (!highlightBox(m_editor.document(), m_layout, *m_surface, m_editor.document().NoeudCourant,
            anchor, box, alpha))
        return;
    const double z = m_view.zoom();
    // The root already stands in its bubble inside the dotted selection box: its caption is
    // only tinted, within its own box.
    const bool isRoot = m_editor.document().NoeudCourant == 0;
    const double m = isRoot ? 0 : HighlightMargin;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(toWindow(anchor));
    // The slant is counter-clockwise on the screen, whose y axis points down.
    painter.rotate(-alpha);
    const QRectF r(
        box.left() * z - m, box.top() * z - m, box.width() * z + 2 * m, box.height() * z + 2 * m);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(70);
    QColor edge = palette().color(QPalette::Highlight);
    if (isRoot)
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(edge, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(r, 4, 4);
    painter.restore();
}

QRectF frmMap::selectionHighlight()
{
    QPointF anchor;
    QRectF box;
    double alpha = 0;
    if (!highlightBox(m_editor.document(), m_layout, *m_surface, m_editor.document().NoeudCourant,
            anchor, box, alpha))
        return {};
    const double z = m_view.zoom();
    QTransform t;
    t.translate(toWindow(anchor).x(), toWindow(anchor).y());
    t.rotate(-alpha);
    const QRectF r(box.left() * z, box.top() * z, box.width() * z, box.height() * z);
    const double m = HighlightMargin + 2;
    return t.mapRect(r.adjusted(-m, -m, m, m));
}

void frmMap::paintReparent(QPainter &painter)
{
    // A Ctrl-drag is shown over the image, never in it: a dotted line to the mouse and a ring
    // on the node under it, green where the branch may go, red where it may not.
    if (m_reparented < 0 || !m_reparentMoved)
        return;
    const Document &doc = m_editor.document();
    auto centre = [&](qint32 i) {
        return toWindow(QPointF(m_surface->width() / 2.0 + doc.Noeuds[i].X,
                            m_surface->height() / 2.0 + doc.Noeuds[i].Y))
            .toPoint();
    };
    if (doc.isNode(m_reparented)) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter.drawLine(centre(m_reparented), m_mouse);
    }
    if (doc.isNode(m_target)) {
        painter.setPen(QPen(reparentAccepted() ? QColor(0, 160, 0) : QColor(220, 0, 0), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre(m_target), TargetRing, TargetRing);
    }
}
