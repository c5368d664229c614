// The map window: load, persistent image, paint and resize, mouse and keys.
#include "ui/frmMap.h"

#include "display/modDeplacements.h"
#include "display/modMap.h"
#include "model/BranchOps.h"
#include "model/modOperations.h"
#include "ui/CaptionEditor.h"
#include "ui/frmMDI.h"
#include "ui/frmProperties.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

frmMap::frmMap(frmMDI &mdi)
    : m_mdi(mdi)
{
    setWindowTitle(QStringLiteral("MindMap"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    // A drag follows the mouse whether or not a button is held.
    setMouseTracking(true);
    m_surface = std::make_unique<ImageSurface>(
        QSize(640, 480), logicalDpiY(), FondCarte, QApplication::font());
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

void frmMap::ajusterImage()
{
    if (m_surface->image().size() != size() && !size().isEmpty())
        m_surface->resize(size());
}

void frmMap::Redessiner()
{
    ajusterImage();
    modMap::Redessiner(m_mdi.document(), *m_surface, DrawOptions { m_mdi.afficherPosForcees() });
    update();
}

void frmMap::paintEvent(QPaintEvent *event)
{
    // The image is the window's memory of what was drawn: repainting only copies it.
    QPainter painter(this);
    painter.drawImage(event->rect(), m_surface->image(), event->rect());
    // A Ctrl-drag is shown over the image, never in it: a dotted line to the mouse and a ring
    // on the node under it, green where the branch may go, red where it may not.
    if (m_rattache >= 0 && m_rattacheBouge) {
        const Document &doc = m_mdi.document();
        auto centre = [&](qint32 i) {
            return QPoint(width() / 2 + doc.Noeuds[i].X, height() / 2 + doc.Noeuds[i].Y);
        };
        if (doc.isNode(m_rattache)) {
            painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
            painter.drawLine(centre(m_rattache), m_souris);
        }
        if (doc.isNode(m_cible)) {
            painter.setPen(QPen(cibleAcceptee() ? QColor(0, 160, 0) : QColor(220, 0, 0), 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre(m_cible), AnneauCible, AnneauCible);
        }
    }
}

bool frmMap::cibleAcceptee() const
{
    const Document &doc = m_mdi.document();
    if (m_rattache < 0 || !doc.isNode(m_cible) || !doc.isNode(m_rattache))
        return false;
    if (BranchOps::inBranch(doc.Noeuds, m_rattache, m_cible))
        return false;
    return doc.Noeuds[m_cible].NbFils < MaxFils
        || BranchOps::parentOf(doc.Noeuds, m_rattache).first == m_cible;
}

CaptionEditor &frmMap::editeurLegende()
{
    if (!m_editeur) {
        m_editeur = new CaptionEditor(this);
        connect(m_editeur, &CaptionEditor::termine, this,
            [this](FinEdition fin) { m_mdi.finirEdition(fin); });
    }
    return *m_editeur;
}

QPoint frmMap::placeLegende(qint32 index) const
{
    const Document &doc = m_mdi.document();
    if (!doc.isNode(index))
        return rect().center();
    const double w = m_surface->width() / 2.0;
    const double h = m_surface->height() / 2.0;
    const Noeud &n = doc.Noeuds[index];
    const qint32 parent = BranchOps::parentOf(doc.Noeuds, index).first;
    if (parent < 0)
        return QPoint(int(std::lrint(w + n.X)), int(std::lrint(h + n.Y)));
    // The drawing puts the root's children's captions three fifths of the way out, the
    // others half way.
    const Noeud &p = doc.Noeuds[parent];
    const double t = parent == 0 ? 0.6 : 0.5;
    return QPoint(
        int(std::lrint(w + p.X + t * (n.X - p.X))), int(std::lrint(h + p.Y + t * (n.Y - p.Y))));
}

void frmMap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!event->size().isEmpty()) {
        m_surface->resize(event->size());
        Redessiner();
    }
}

namespace {
int boutonsVb(Qt::MouseButtons boutons)
{
    return (boutons & Qt::LeftButton ? frmMap::BoutonGauche : 0)
        | (boutons & Qt::RightButton ? frmMap::BoutonDroit : 0)
        | (boutons & Qt::MiddleButton ? frmMap::BoutonMilieu : 0);
}

int shiftVb(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? frmMap::ToucheShift : 0)
        | (m & Qt::ControlModifier ? frmMap::ToucheCtrl : 0)
        | (m & Qt::AltModifier ? frmMap::ToucheAlt : 0);
}
}

qint32 frmMap::rayonSelection()
{
    const FontHandle avant = m_surface->selectFont(0);
    const float largeur = m_surface->textWidth(QStringLiteral("OOOO"));
    m_surface->selectFont(avant);
    return qint32(std::lrint(largeur));
}

QPoint frmMap::pointCarte(float x, float y) const
{
    // The pixel under the mouse, rounded down, relative to the centre of the drawing area.
    return QPoint(qint32(std::floor(double(x) - m_surface->width() / 2.0)),
        qint32(std::floor(double(y) - m_surface->height() / 2.0)));
}

void frmMap::Form_MouseDown(int Button, int Shift, float x, float y, const QPoint &globalPos)
{
    Document &doc = m_mdi.document();
    const QPoint p = pointCarte(x, y);
    const qint32 proche = modOperations::NoeudProche(doc.Noeuds, p.x(), p.y(), rayonSelection());
    doc.NoeudCourant = proche;
    if (Shift & ToucheShift)
        NoeudGlisse = proche;
    // Ctrl without Shift, on a node other than the root: a drag that moves its branch.
    else if ((Shift & ToucheCtrl) && Button == BoutonGauche && proche > 0) {
        m_rattache = proche;
        m_cible = proche;
        m_rattacheBouge = false;
        m_departRattache = QPoint(int(x), int(y));
        m_souris = m_departRattache;
    }
    if (Button == BoutonDroit && proche >= 0) {
        m_mdi.mnuPopFrmMapForcerPos->setText(doc.Noeuds[proche].PosForcee
                ? QStringLiteral("Déforcer la position")
                : QStringLiteral("Forcer la position"));
        const auto avant = doc.Noeuds.size();
        m_mdi.toolkit().popupMenu(*m_mdi.mnuPopFrmMap, globalPos);
        // A removal renumbers the nodes: the drag index would then name another node.
        if (doc.Noeuds.size() < avant)
            NoeudGlisse = -1;
        // The menu took the release: no click follows.
        m_appuye = false;
        // Counted as an edit however the menu was closed.
        m_mdi.marquerModifie();
    }
    // The press draws nothing: the click that follows shows the selection.
}

void frmMap::Form_MouseMove(int, int, float x, float y)
{
    if (m_rattache >= 0) {
        m_souris = QPoint(int(x), int(y));
        if ((m_souris - m_departRattache).manhattanLength() >= QApplication::startDragDistance())
            m_rattacheBouge = true;
        const QPoint p = pointCarte(x, y);
        m_cible
            = modOperations::NoeudProche(m_mdi.document().Noeuds, p.x(), p.y(), rayonSelection());
        // Only the marks over the image change: the map is not drawn again.
        update();
        return;
    }
    if (NoeudGlisse < 0)
        return;
    Document &doc = m_mdi.document();
    // Only a valid record is ever written.
    if (!doc.isNode(NoeudGlisse)) {
        NoeudGlisse = -1;
        return;
    }
    Noeud &n = doc.Noeuds[NoeudGlisse];
    n.X = qint32(std::lrint(double(x) - m_surface->width() / 2.0));
    n.Y = qint32(std::lrint(double(y) - m_surface->height() / 2.0));
    n.PosForcee = true;
    // Moves only write the record; the release redraws once and shows the unsaved mark.
    doc.Modifie = true;
    doc.NoeudCourant = NoeudGlisse;
}

void frmMap::Form_MouseUp(int, int, float, float)
{
    if (m_rattache >= 0) {
        const qint32 noeud = m_rattache;
        const qint32 cible = m_cible;
        const bool bouge = m_rattacheBouge;
        m_rattache = -1;
        m_cible = -1;
        update();
        // Dropped on empty space, or a Ctrl-click that never left the node: nothing to do.
        if (bouge && cible >= 0)
            m_mdi.rattacher(noeud, cible);
        return;
    }
    if (NoeudGlisse < 0)
        return;
    NoeudGlisse = -1;
    Redessiner();
    m_mdi.MajTitre();
}

void frmMap::Form_Click()
{
    Redessiner();
}

void frmMap::Form_DblClick()
{
    Document &doc = m_mdi.document();
    frmProperties proprietes(m_mdi);
    proprietes.EditerNoeud(doc.NoeudCourant);
    Redessiner();
    m_mdi.marquerModifie();
}

void frmMap::Form_KeyDown(int KeyCode, int)
{
    Document &doc = m_mdi.document();
    bool (*aller)(Document &, Surface &, const DrawOptions &) = nullptr;
    switch (KeyCode) {
    case VkSuppr:
        m_mdi.mnuNoeudSupprimer_Click();
        return;
    case VkInser:
        m_mdi.mnuNoeudInsererFils_Click();
        return;
    case VkDroite:
        aller = modDeplacements::AllerADroite;
        break;
    case VkGauche:
        aller = modDeplacements::AllerAGauche;
        break;
    case VkHaut:
        aller = modDeplacements::AllerEnHaut;
        break;
    case VkBas:
        aller = modDeplacements::AllerEnBas;
        break;
    default:
        return;
    }
    // No selection, or one past the end after a removal: the arrows do nothing.
    if (!doc.isNode(doc.NoeudCourant))
        return;
    ajusterImage();
    if (aller(doc, *m_surface, DrawOptions { m_mdi.afficherPosForcees() }))
        update();
}

void frmMap::mousePressEvent(QMouseEvent *event)
{
    // A click elsewhere keeps the text typed in place; a refused one keeps the edit open.
    if (m_mdi.enEdition() && !m_mdi.finirEdition(FinEdition::Garder))
        return;
    m_appuye = true;
    const QPointF p = event->position();
    Form_MouseDown(boutonsVb(event->button()), shiftVb(event->modifiers()), float(p.x()),
        float(p.y()), event->globalPosition().toPoint());
}

void frmMap::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    Form_MouseMove(
        boutonsVb(event->buttons()), shiftVb(event->modifiers()), float(p.x()), float(p.y()));
}

void frmMap::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    Form_MouseUp(
        boutonsVb(event->button()), shiftVb(event->modifiers()), float(p.x()), float(p.y()));
    // Qt has no click event: a release that ends a press in the window is one.
    if (m_appuye) {
        m_appuye = false;
        Form_Click();
    }
}

void frmMap::mouseDoubleClickEvent(QMouseEvent *)
{
    // The press of the second click has already selected; its release is no click.
    m_appuye = false;
    Form_DblClick();
}

bool frmMap::focusNextPrevChild(bool)
{
    return false;
}

void frmMap::keyPressEvent(QKeyEvent *event)
{
    // The edit keys. The menu shortcuts reach their items first; these serve when the frame
    // is not the active window.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier) {
            m_mdi.ajouterEnPlace(false);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier) {
            m_mdi.ajouterEnPlace(true);
            return;
        }
        break;
    case Qt::Key_F2:
        m_mdi.mnuEditionRenommer_Click();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods == Qt::AltModifier) {
            event->key() == Qt::Key_Up ? m_mdi.mnuEditionMonter_Click()
                                       : m_mdi.mnuEditionDescendre_Click();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::ShiftModifier) {
            m_mdi.mnuEditionCouper_Click();
            return;
        }
        break;
    case Qt::Key_C:
    case Qt::Key_V:
        if (mods == Qt::ControlModifier) {
            event->key() == Qt::Key_C ? m_mdi.mnuEditionCopier_Click()
                                      : m_mdi.mnuEditionColler_Click();
            return;
        }
        break;
    default:
        break;
    }
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Delete:
        code = VkSuppr;
        break;
    case Qt::Key_Insert:
        code = VkInser;
        break;
    case Qt::Key_Left:
        code = VkGauche;
        break;
    case Qt::Key_Right:
        code = VkDroite;
        break;
    case Qt::Key_Up:
        code = VkHaut;
        break;
    case Qt::Key_Down:
        code = VkBas;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Form_KeyDown(code, shiftVb(event->modifiers()));
}
