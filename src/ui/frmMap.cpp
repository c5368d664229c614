// The map window: load, persistent image, paint and resize, mouse and keys.
#include "ui/frmMap.h"

#include "display/modDeplacements.h"
#include "display/modMap.h"
#include "model/Folding.h"
#include "model/modOperations.h"
#include "ui/FindBar.h"
#include "ui/frmMDI.h"
#include "ui/frmProperties.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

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

    // Over the bottom of the map rather than beside it: opening it leaves the drawing area,
    // and so the layout and the positions written to files, as they are.
    m_findBar = new FindBar(this);
    m_findBar->hide();
    connect(m_findBar, &FindBar::textEdited, this, &frmMap::rechercher);
    connect(m_findBar, &FindBar::nextRequested, this, &frmMap::findNext);
    connect(m_findBar, &FindBar::previousRequested, this, &frmMap::findPrevious);
    connect(m_findBar, &FindBar::closeRequested, this, &frmMap::closeFind);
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
    // The map may have changed since the last search: the marks and the count follow it.
    if (findOpen()) {
        m_recherche.run(m_mdi.document().Noeuds, m_recherche.text());
        majCompte();
    }
    dessiner();
}

void frmMap::dessiner()
{
    ajusterImage();
    DrawOptions options { m_mdi.afficherPosForcees() };
    options.folding = true;
    if (findOpen() && !m_recherche.text().isEmpty())
        options.matches = &m_recherche.matchFlags();
    modMap::Redessiner(m_mdi.document(), *m_surface, options);
    update();
}

void frmMap::ensureNodeVisible(qint32)
{
    dessiner();
}

bool frmMap::findOpen() const
{
    return !m_findBar->isHidden();
}

void frmMap::placerBarre()
{
    const int h = m_findBar->sizeHint().height();
    m_findBar->setGeometry(0, std::max(0, height() - h), width(), h);
}

void frmMap::openFind()
{
    const bool ouverte = findOpen();
    if (!ouverte)
        m_recherche.prepare(m_mdi.document().Noeuds);
    placerBarre();
    m_findBar->show();
    m_findBar->raise();
    m_findBar->edit()->setFocus();
    m_findBar->edit()->selectAll();
    if (!ouverte && !m_findBar->edit()->text().isEmpty()) {
        // The marks come back with the bar, for the map as it is now.
        Redessiner();
    }
}

void frmMap::closeFind()
{
    if (!findOpen())
        return;
    m_findBar->hide();
    setFocus();
    dessiner();
}

void frmMap::majCompte()
{
    const auto &trouves = m_recherche.matches();
    if (m_recherche.text().isEmpty()) {
        m_findBar->setCount(QString());
        return;
    }
    if (trouves.empty()) {
        m_findBar->setCount(QStringLiteral("Aucun résultat"));
        return;
    }
    const int position = m_recherche.indexOf(m_mdi.document().NoeudCourant);
    const int nombre = int(trouves.size());
    if (position >= 0)
        m_findBar->setCount(QStringLiteral("%1 sur %2").arg(position + 1).arg(nombre));
    else
        m_findBar->setCount(nombre == 1 ? QStringLiteral("1 résultat")
                                        : QStringLiteral("%1 résultats").arg(nombre));
}

void frmMap::allerA(int position)
{
    Document &doc = m_mdi.document();
    qint32 n = -1;
    if (position >= 0) {
        n = m_recherche.matches()[std::size_t(position)];
        Folding::unfoldPathTo(doc.Noeuds, n);
        doc.NoeudCourant = n;
    }
    majCompte();
    // The selection and the count change at once; the picture follows once the keys already
    // typed have been handled, so that typing into a large map draws it once, not once a
    // letter.
    m_aMontrer = n;
    if (!m_dessinPrevu) {
        m_dessinPrevu = true;
        QMetaObject::invokeMethod(this, &frmMap::montrerTrouve, Qt::QueuedConnection);
    }
}

void frmMap::montrerTrouve()
{
    if (!m_dessinPrevu)
        return;
    m_dessinPrevu = false;
    if (m_aMontrer >= 0)
        ensureNodeVisible(m_aMontrer);
    else
        dessiner();
}

void frmMap::rechercher(const QString &texte)
{
    m_recherche.run(m_mdi.document().Noeuds, texte);
    // Typing on keeps the node found while it still matches.
    allerA(m_recherche.atOrAfter(m_mdi.document().NoeudCourant));
}

void frmMap::findNext()
{
    if (m_findBar->edit()->text().isEmpty()) {
        openFind();
        return;
    }
    if (!findOpen()) {
        placerBarre();
        m_findBar->show();
    }
    m_recherche.run(m_mdi.document().Noeuds, m_findBar->edit()->text());
    allerA(m_recherche.after(m_mdi.document().NoeudCourant));
}

void frmMap::findPrevious()
{
    if (m_findBar->edit()->text().isEmpty()) {
        openFind();
        return;
    }
    if (!findOpen()) {
        placerBarre();
        m_findBar->show();
    }
    m_recherche.run(m_mdi.document().Noeuds, m_findBar->edit()->text());
    allerA(m_recherche.before(m_mdi.document().NoeudCourant));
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
    placerBarre();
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

void frmMap::Form_MouseDown(int Button, int Shift, float x, float y, const QPoint &globalPos)
{
    Document &doc = m_mdi.document();
    // The pixel under the mouse, rounded down, relative to the centre of the drawing area.
    const qint32 px = qint32(std::floor(double(x) - m_surface->width() / 2.0));
    const qint32 py = qint32(std::floor(double(y) - m_surface->height() / 2.0));
    // Hidden nodes keep the places of an older layout: they are not there to be hit.
    const std::vector<bool> caches = Folding::hiddenNodes(doc.Noeuds);
    const qint32 proche = modOperations::NoeudProche(
        doc.Noeuds, px, py, rayonSelection(), caches.empty() ? nullptr : &caches);
    doc.NoeudCourant = proche;
    if (Shift & ToucheShift)
        NoeudGlisse = proche;
    if (Button == BoutonDroit && proche >= 0) {
        m_mdi.mnuPopFrmMapForcerPos->setText(doc.Noeuds[proche].PosForcee
                ? QStringLiteral("Déforcer la position")
                : QStringLiteral("Forcer la position"));
        // A leaf has no branch to fold.
        m_mdi.mnuPopFrmMapPlier->setEnabled(Folding::canFold(doc.Noeuds, proche));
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
    DrawOptions options { m_mdi.afficherPosForcees() };
    options.folding = true;
    if (findOpen() && !m_recherche.text().isEmpty())
        options.matches = &m_recherche.matchFlags();
    if (aller(doc, *m_surface, options)) {
        if (findOpen())
            majCompte();
        update();
    }
}

void frmMap::mousePressEvent(QMouseEvent *event)
{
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
    case Qt::Key_Space:
        m_mdi.mnuAffichagePlier_Click();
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
    Form_KeyDown(code, shiftVb(event->modifiers()));
}
