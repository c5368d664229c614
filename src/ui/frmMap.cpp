// The map window: load, persistent image, paint and resize, mouse and keys.
#include "ui/frmMap.h"

#include "display/CaptionHit.h"
#include "display/modDeplacements.h"
#include "display/modMap.h"
#include "model/modOperations.h"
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
    creerBarres();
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
    if (m_vue.identite()) {
        modMap::Redessiner(
            m_mdi.document(), *m_surface, DrawOptions { m_mdi.afficherPosForcees() });
    } else {
        // The layout is the one of 100 %, whatever the view shows.
        modMap::CalculerPositions(m_mdi.document().Noeuds, *m_surface);
        dessinerVue();
    }
    majBarres();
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
    placerBarres();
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

qint32 frmMap::noeudSous(float x, float y, qint32 px, qint32 py)
{
    Document &doc = m_mdi.document();
    const qint32 proche = modOperations::NoeudProche(doc.Noeuds, px, py, rayonSelection());
    if (proche >= 0)
        return proche;
    // Missing a node's very position by a few pixels while pointing at its caption is the
    // commonest miss: the caption names the node it belongs to.
    return modMap::LegendeSous(doc, *m_surface, double(x), double(y));
}

void frmMap::Form_MouseDown(int Button, int Shift, float x, float y, const QPoint &globalPos)
{
    Document &doc = m_mdi.document();
    // The pixel under the mouse, rounded down, relative to the centre of the drawing area.
    const qint32 px = qint32(std::floor(double(x) - m_surface->width() / 2.0));
    const qint32 py = qint32(std::floor(double(y) - m_surface->height() / 2.0));
    const qint32 proche = noeudSous(x, y, px, py);
    doc.NoeudCourant = proche;
    if (Shift & ToucheShift)
        NoeudGlisse = proche;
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
    qint32 direction = -1;
    switch (KeyCode) {
    case VkSuppr:
        m_mdi.mnuNoeudSupprimer_Click();
        return;
    case VkDebut:
        selectionnerRacine();
        return;
    case VkInser:
        m_mdi.mnuNoeudInsererFils_Click();
        return;
    case VkDroite:
        direction = modDeplacements::Droite;
        break;
    case VkGauche:
        direction = modDeplacements::Gauche;
        break;
    case VkHaut:
        direction = modDeplacements::Haut;
        break;
    case VkBas:
        direction = modDeplacements::Bas;
        break;
    default:
        return;
    }
    // No selection, or one past the end after a removal: an arrow starts again from the root,
    // so that the keyboard alone never gets stuck.
    if (!doc.isNode(doc.NoeudCourant)) {
        selectionnerRacine();
        return;
    }
    ajusterImage();
    const qint32 voisin
        = modDeplacements::ChercherVoisin(doc.Noeuds, *m_surface, doc.NoeudCourant, direction);
    if (voisin < 0)
        return;
    doc.NoeudCourant = voisin;
    // The view follows the selection before the one redraw that shows both.
    suivre(voisin);
    Redessiner();
}

void frmMap::mousePressEvent(QMouseEvent *event)
{
    m_appuye = true;
    if (event->button() == Qt::MiddleButton) {
        m_glisseVue = true;
        m_dernierePosition = event->position().toPoint();
    }
    const QPointF p = versZoneDessin(event->position());
    Form_MouseDown(boutonsVb(event->button()), shiftVb(event->modifiers()), float(p.x()),
        float(p.y()), event->globalPosition().toPoint());
}

void frmMap::mouseMoveEvent(QMouseEvent *event)
{
    // The middle button drags the view, unless a node is being dragged.
    if (m_glisseVue && (event->buttons() & Qt::MiddleButton) && NoeudGlisse < 0) {
        const QPoint ici = event->position().toPoint();
        const QPoint decalage = ici - m_dernierePosition;
        m_dernierePosition = ici;
        deplacerVue(decalage);
        return;
    }
    const QPointF p = versZoneDessin(event->position());
    Form_MouseMove(
        boutonsVb(event->buttons()), shiftVb(event->modifiers()), float(p.x()), float(p.y()));
}

void frmMap::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton)
        m_glisseVue = false;
    const QPointF p = versZoneDessin(event->position());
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

void frmMap::keyPressEvent(QKeyEvent *event)
{
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Delete:
        code = VkSuppr;
        break;
    case Qt::Key_Insert:
        code = VkInser;
        break;
    case Qt::Key_Home:
        code = VkDebut;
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

void frmMap::selectionnerRacine()
{
    Document &doc = m_mdi.document();
    if (doc.Noeuds.isEmpty())
        return;
    // Moving the selection is no change to the document.
    doc.NoeudCourant = 0;
    Redessiner();
}
