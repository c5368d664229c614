// The map window's view: zoom, panning by wheel, scroll bars and middle drag, and following
// the selection. The rules always see drawing-area positions; only the pixels shown change.
#include "ui/frmMap.h"

#include "display/BoundsSurface.h"
#include "display/ViewSurface.h"
#include "display/modEcriture.h"
#include "display/modMap.h"
#include "editor/Editor.h"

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
constexpr double MargeAjuster = 20;
constexpr double MargeSuivre = 30;
// Window pixels a wheel notch scrolls, per line the desktop scrolls.
constexpr int PixelsParLigne = 20;

int borne(double v)
{
    constexpr double limite = std::numeric_limits<int>::max() / 4.0;
    return int(std::lrint(std::clamp(v, -limite, limite)));
}
}

QPointF frmMap::toDrawingArea(const QPointF &fenetre) const
{
    return m_view.toArea(fenetre, QSizeF(m_surface->width(), m_surface->height()));
}

QPointF frmMap::toWindow(const QPointF &zone) const
{
    return m_view.toWindow(zone, QSizeF(m_surface->width(), m_surface->height()));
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
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *barre : { m_horizontalBar, m_verticalBar }) {
        barre->setFocusPolicy(Qt::NoFocus);
        barre->setCursor(Qt::ArrowCursor);
        barre->hide();
        connect(barre, &QScrollBar::valueChanged, this, [this] { scrollBarMoved(); });
    }
}

void frmMap::placeScrollBars()
{
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool deux = m_horizontalBar->isVisible() && m_verticalBar->isVisible();
    m_horizontalBar->setGeometry(0, height() - e, width() - (deux ? e : 0), e);
    m_verticalBar->setGeometry(width() - e, 0, e, height() - (deux ? e : 0));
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
    qint32 gauche = std::numeric_limits<qint32>::max();
    qint32 haut = gauche;
    qint32 droite = std::numeric_limits<qint32>::min();
    qint32 bas = droite;
    for (qsizetype i = 0; i < doc.Noeuds.size(); ++i) {
        if (!caches.empty() && caches[std::size_t(i)])
            continue;
        const Noeud &n = doc.Noeuds[i];
        gauche = std::min(gauche, n.X);
        droite = std::max(droite, n.X);
        haut = std::min(haut, n.Y);
        bas = std::max(bas, n.Y);
    }
    // Each node counts as a point a thousandth of a pixel wide and high.
    QRectF etendue;
    if (gauche <= droite)
        etendue = QRectF(QPointF(gauche, haut), QPointF(droite + 0.001, bas + 0.001));
    const double r = selectionRadius();
    return etendue.adjusted(-r, -r, r, r);
}

void frmMap::updateScrollBars()
{
    const QSizeF aire(m_surface->width(), m_surface->height());
    const QRectF etendue = scrollExtent();
    const double z = m_view.zoom();
    const QPointF c = m_view.centre();
    const QPoint valeur(borne(z * c.x()), borne(z * c.y()));
    auto regler = [&](QScrollBar *barre, double debut, double fin, double taille, int v) {
        const int min = std::min(v, borne(z * debut - MargeAjuster + taille / 2));
        const int max = std::max(v, borne(z * fin + MargeAjuster - taille / 2));
        barre->setRange(min, max);
        barre->setPageStep(std::max(1, int(taille)));
        barre->setSingleStep(PixelsParLigne);
        barre->setValue(v);
        barre->setVisible(max > min);
    };
    m_updatingBars = true;
    regler(m_horizontalBar, etendue.left(), etendue.right(), aire.width(), valeur.x());
    regler(m_verticalBar, etendue.top(), etendue.bottom(), aire.height(), valeur.y());
    m_updatingBars = false;
    m_barValues = valeur;
    placeScrollBars();
    // Every new picture ends here: what the status bar shows follows it.
    emit viewUpdated();
}

void frmMap::scrollBarMoved()
{
    if (m_updatingBars)
        return;
    const QPoint v(m_horizontalBar->value(), m_verticalBar->value());
    const QPoint decalage = m_barValues - v;
    m_barValues = v;
    panView(decalage);
}

void frmMap::drawView(const QRegion &bandes)
{
    const Document &doc = m_editor.document();
    DrawOptions options = drawOptions();
    const QRect image(QPoint(0, 0), m_surface->image().size());
    // What lies wholly outside the window, or the strips, is not even sent to the surface.
    m_drawn.cull(bandes.isEmpty() ? QRegion(image) : bandes, m_drawnNodes);
    if (!m_drawnNodes.empty())
        options.drawn = &m_drawnNodes;
    const auto dessiner = [&](const QRegion &coupe) {
        if (m_view.isIdentity()) {
            // Exactly the drawing of the rules.
            modMap::drawMap(doc, *m_surface, options, m_layout);
            return;
        }
        ViewSurface vue(*m_surface, m_view, ownFontDesc(), coupe);
        modMap::drawMap(doc, vue, options, m_layout);
    };
    if (bandes.isEmpty()) {
        QElapsedTimer chrono;
        chrono.start();
        m_surface->clear();
        dessiner(QRegion(image));
        m_surface->image();
        m_wholeMs = double(chrono.nsecsElapsed()) / 1e6;
        m_strokes = m_surface->strokes();
        return;
    }
    // What reaches into the strips is drawn, kept inside them: the pixels moved beside them
    // stay as they are.
    for (const QRect &bande : bandes)
        m_surface->fillCanvas(QRectF(bande), m_surface->background());
    m_surface->setClip(bandes);
    dessiner(bandes);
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
    update();
}

void frmMap::zoomAround(double facteur, const QPointF &fixe)
{
    const MapView avant = m_view;
    if (!m_view.zoomBy(facteur, fixe, QSizeF(m_surface->width(), m_surface->height())))
        return;
    if (m_wholeMs < m_slowDrawingMs || m_view.isIdentity() || m_surface->image().size() != size()) {
        showView();
        return;
    }
    showScaled(avant);
}

void frmMap::showScaled(const MapView &avant)
{
    // The picture shown is of `avant`: each map point moves from where `avant` shows it to
    // where the view shows it now.
    const QSizeF aire(m_surface->width(), m_surface->height());
    const QPointF depuis = avant.toWindow(QPointF(0, 0), aire);
    const QPointF vers = m_view.toWindow(QPointF(0, 0), aire);
    const double k = m_view.zoom() / avant.zoom();
    const QImage &source = m_scaled.isNull() ? m_surface->image() : m_scaled;
    QImage image(source.size(), source.format());
    image.fill(m_surface->background());
    {
        QPainter p(&image);
        p.translate(vers);
        p.scale(k, k);
        p.translate(-depuis);
        p.drawImage(QPointF(0, 0), source);
    }
    m_scaled = std::move(image);
    m_refineTimer->start();
    updateScrollBars();
    followEdit();
    update();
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
    zoomAround(MapView::Pas, QPointF(width() / 2.0, height() / 2.0));
}

void frmMap::zoomOut()
{
    zoomAround(1.0 / MapView::Pas, QPointF(width() / 2.0, height() / 2.0));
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
    BoundsSurface mesure(
        QSizeF(m_surface->width(), m_surface->height()), logicalDpiY(), m_surface->ownFont());
    modMap::drawMap(doc, mesure, drawOptions(), m_layout);
    return mesure.bounds();
}

QRectF frmMap::fitExtent()
{
    const QRectF dessin = drawingExtent();
    if (dessin.isNull())
        return dessin;
    // The scroll bars reach a little past the nodes, where the drawing may end sooner (a leaf
    // whose caption runs sideways at the top): the fit takes that in too, or a bar would stay
    // after it with nothing to scroll.
    const QPointF milieu(m_surface->width() / 2.0, m_surface->height() / 2.0);
    return dessin | scrollExtent().translated(milieu);
}

void frmMap::fitToWindow()
{
    const QRectF etendue = fitExtent();
    if (etendue.isNull())
        return;
    // One pixel more than the bars' margin, so that no rounding of theirs finds a pixel to
    // scroll in a map that was just fitted.
    m_view.ajuster(etendue, QSizeF(m_surface->width(), m_surface->height()), MargeAjuster + 1);
    showView();
}

void frmMap::fitIfLost()
{
    const QRectF etendue = fitExtent();
    if (etendue.isNull())
        return;
    const QSizeF aire(m_surface->width(), m_surface->height());
    // Inside the margin the scroll bars keep: a map that reaches into it would show a bar.
    const double m = std::min({ MargeAjuster, aire.width() / 2, aire.height() / 2 });
    const QRectF vue(
        toDrawingArea(QPointF(m, m)), toDrawingArea(QPointF(aire.width() - m, aire.height() - m)));
    const double z = m_view.zoom();
    const bool dedans = vue.contains(etendue);
    const bool petite
        = etendue.width() * etendue.height() * z * z < aire.width() * aire.height() / 4.0;
    // At 100 % a map that fits is as large as fitting would make it.
    if (!dedans || (petite && z < 1.0))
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
    const double avant = surface();
    m_editor.toggleFoldSelected();
    const double apres = surface();
    if (apres < avant / 2 || apres > avant * 1.5)
        fitIfLost();
}

void frmMap::panView(const QPoint &decalage)
{
    if (decalage.isNull())
        return;
    // The pixels kept must be those of the view: a zoom's refined picture first.
    refine();
    m_view.deplacer(QPointF(decalage));
    const QSize taille = m_surface->image().size();
    if (m_view.isIdentity() || std::abs(decalage.x()) >= taille.width()
        || std::abs(decalage.y()) >= taille.height()) {
        showView();
        return;
    }
    // What stays in view moves with the map; only the strips it uncovers are drawn.
    m_surface->scrollPixels(decalage);
    m_drawn.shown(m_view);
    const int w = taille.width();
    const int h = taille.height();
    const int dx = decalage.x();
    const int dy = decalage.y();
    QRegion bandes;
    if (dx > 0)
        bandes += QRect(0, 0, dx, h);
    else if (dx < 0)
        bandes += QRect(w + dx, 0, -dx, h);
    if (dy > 0)
        bandes += QRect(0, 0, w, dy);
    else if (dy < 0)
        bandes += QRect(0, h + dy, w, -dy);
    drawView(bandes);
    updateScrollBars();
    followEdit();
    update();
}

bool frmMap::follow(qint32 index)
{
    const Document &doc = m_editor.document();
    if (!doc.isNode(index))
        return false;
    const Noeud &n = doc.Noeuds[index];
    const QSizeF aire(m_surface->width(), m_surface->height());
    const QPointF zone(aire.width() / 2.0 + n.X, aire.height() / 2.0 + n.Y);
    const QPointF decalage = m_view.offsetToShow(zone, aire, MargeSuivre);
    if (decalage.isNull())
        return false;
    m_view.deplacer(decalage);
    return true;
}

void frmMap::ensureNodeVisible(qint32 index)
{
    const Document &doc = m_editor.document();
    if (!doc.isNode(index))
        return;
    const Noeud &n = doc.Noeuds[index];
    const QSizeF aire(m_surface->width(), m_surface->height());
    const QPointF zone(aire.width() / 2.0 + n.X, aire.height() / 2.0 + n.Y);
    const QPointF decalage = m_view.offsetToShow(zone, aire, MargeSuivre);
    // A short move keeps the pixels still in view; a long one draws everything anew.
    if (std::abs(decalage.x()) < aire.width() && std::abs(decalage.y()) < aire.height()) {
        panView(decalage.toPoint());
        return;
    }
    m_view.deplacer(decalage);
    showView();
}

void frmMap::centreOnNode(qint32 index, bool always)
{
    const Document &doc = m_editor.document();
    if (!doc.isNode(index))
        return;
    const Noeud &n = doc.Noeuds[index];
    const QSizeF aire(m_surface->width(), m_surface->height());
    const QPointF zone(aire.width() / 2.0 + n.X, aire.height() / 2.0 + n.Y);
    // The root's caption is written in the window's own font, the others in their level's.
    const MapCaption *legende = m_layout.caption(index);
    const double hauteur = legende
        ? std::abs(modEcriture::fontHeight(m_surface->twipsPerPixelY(), legende->size))
        : double(QFontInfo(m_surface->ownFont()).pixelSize());
    const bool illisible = hauteur * m_view.zoom() < MinCaptionPixels;
    if (!always && !illisible) {
        // Well inside: a fifth of the window or more from every edge.
        const QPointF p = m_view.toWindow(zone, aire);
        const double mx = aire.width() / 5.0;
        const double my = aire.height() / 5.0;
        if (p.x() >= mx && p.x() <= aire.width() - mx && p.y() >= my && p.y() <= aire.height() - my)
            return;
    }
    if (illisible)
        m_view.setZoom(1.0);
    const QPointF p = m_view.toWindow(zone, aire);
    const QPointF decalage(
        std::round(aire.width() / 2.0 - p.x()), std::round(aire.height() / 2.0 - p.y()));
    if (!illisible && decalage.isNull())
        return;
    m_view.deplacer(decalage);
    showView();
}

void frmMap::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (angle.y() != 0)
            zoomAround(std::pow(MapView::Pas, angle.y() / 120.0), event->position());
        event->accept();
        return;
    }
    QPoint pas = event->pixelDelta();
    if (pas.isNull())
        pas = angle * (QApplication::wheelScrollLines() * PixelsParLigne) / 120;
    // Shift turns the wheel sideways; some systems already send it as a horizontal turn.
    if (event->modifiers() & Qt::ShiftModifier)
        pas = QPoint(pas.y() != 0 ? pas.y() : pas.x(), 0);
    panView(pas);
    event->accept();
}
