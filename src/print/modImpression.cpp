// The printed page: frame, title block, the tree stretched over the printable area and its
// captions slanted along the branches.
#include "print/modImpression.h"

#include "display/BoundsSurface.h"
#include "display/ScopedFont.h"
#include "display/ViewSurface.h"
#include "display/modEcriture.h"
#include "display/modMap.h"
#include "model/Document.h"
#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The first `count` characters; a character outside the basic plane is never split in two.
QString firstCharacters(const QString &text, int count)
{
    qsizetype fin = 0;
    for (int n = 0; n < count && fin < text.size(); ++n) {
        const bool paire = text.at(fin).isHighSurrogate() && fin + 1 < text.size()
            && text.at(fin + 1).isLowSurrogate();
        fin += paire ? 2 : 1;
    }
    return text.left(fin);
}

void writeAt(Surface &page, float x, float y, const QString &text)
{
    page.setCurrentX(x);
    page.setCurrentY(y);
    page.print(text);
}

}

namespace modImpression {

FontDesc printerFont(const Surface &page, quint8 size, qint32 angle)
{
    // The height is in the page's pixels: negative, so that it is the character height.
    return FontDesc { modEcriture::fontHeight(page.twipsPerPixelY(), size), angle * 10 };
}

float LargeurTexteInclineImprimante(Surface &page, const QString &text, quint8 size)
{
    const ScopedFont police(page, printerFont(page, size, 0));
    return page.textWidth(text);
}

void EcrireInclineImprimante(
    Surface &page, qint32 x, qint32 y, qint32 angle, const QString &text, quint8 size)
{
    // A font that could not be made leaves the current one in place, unrotated.
    const ScopedFont police(page, printerFont(page, size, angle));
    const double theta = angle * Pi / 180;
    const double largeur = LargeurTexteInclineImprimante(page, text, size);
    // Start half the width back along the slant, so that (x, y) is the middle of the top edge.
    page.setCurrentX(float(x - std::cos(theta) * largeur / 2));
    page.setCurrentY(float(y + std::sin(theta) * largeur / 2));
    page.setTransparentText(true);
    page.print(text);
}

void ImprimerBulle(Surface &page, const NoeudList &noeuds, double px, double py, qint32 index)
{
    if (index < 0 || index >= noeuds.size())
        return;
    const Noeud &noeud = noeuds[index];
    const double a = std::nearbyint(page.textWidth(noeud.Legende));
    const double b = std::nearbyint(page.textHeight(noeud.Legende));
    const double d = std::nearbyint(page.textWidth(QStringLiteral("OO")) + a * 0.5);
    const double f = std::nearbyint(page.textHeight(QStringLiteral("O")) / 2 + b * 0.5);
    const double cx = double(page.width() / 2.0f) + px;
    const double cy = double(page.height() / 2.0f) + py;
    page.setFillColor(Qt::white);
    page.setFillStyle(FillStyle::Solid);
    page.setDrawWidth(2);
    // The outline keeps the colour of the last branch drawn.
    page.ellipse(float(cx), float(cy), float(d), d > 0 ? float(f / d) : 1.0f);
    page.setDrawWidth(1);
    page.setForeColor(Qt::black);
    // The URL goes on the next line, which starts at the page's left edge.
    writeAt(page, float(cx - a / 2), float(cy - b / 2),
        noeud.Legende + QStringLiteral("\r\n") + noeud.URL);
}

namespace {

    // The airy map laid out as the window lays it out: the same captions in the same fonts take
    // the same room, for an area of `aire` page pixels (the page, or sheets side by side) so that
    // the anchors match the view's.
    struct AiryPrint {
        Document copie;
        DrawOptions options;
        MapLayout valeur;
        QRectF etendue;
        double twips = 0;
    };

    AiryPrint layOutAiry(const PrintJob &impression, const QSizeF &aire)
    {
        AiryPrint a;
        a.copie.Noeuds = impression.nodes;
        a.copie.NoeudCourant = -1;
        BoundsSurface mesure(aire, impression.dpi, impression.font);
        a.options.showForcedPositions = false;
        a.options.layout = LayoutKind::Airy;
        a.valeur = modMap::Redessiner(a.copie, mesure, a.options);
        a.etendue = mesure.bounds();
        a.twips = mesure.twipsPerPixelY();
        return a;
    }

    // The largest scale at which the extent fits `libre`, within the view's limits; 0 for a
    // rectangle with no room.
    double airyScale(const AiryPrint &a, const QRectF &libre)
    {
        if (libre.width() <= 0 || libre.height() <= 0)
            return 0.0;
        return std::min(libre.width() / std::max(1.0, a.etendue.width()),
            libre.height() / std::max(1.0, a.etendue.height()));
    }

    // The laid-out map as a surface of the size of `page` draws it: the drawing takes the
    // middle of the surface it draws on for the root's place, the captions' anchors the middle
    // of the area they were laid out for.
    void toSheet(AiryPrint &a, const Surface &page)
    {
        const qint32 dx = roundToInt32(a.valeur.halfWidth - double(page.width() / 2.0f));
        const qint32 dy = roundToInt32(a.valeur.halfHeight - double(page.height() / 2.0f));
        if (dx == 0 && dy == 0)
            return;
        for (MapCaption &c : a.valeur.captions) {
            c.place.x -= dx;
            c.place.y -= dy;
        }
        a.valeur.halfWidth -= dx;
        a.valeur.halfHeight -= dy;
        a.etendue.translate(-dx, -dy);
    }

    // Draws the laid-out map on `page` at `zoom`, the extent's middle at `ou` in page pixels.
    void drawAiry(Surface &page, const PrintJob &impression, AiryPrint &a, double zoom, QPointF ou)
    {
        MapView vue;
        vue.setZoom(zoom);
        const QPointF milieu(page.width() / 2.0, page.height() / 2.0);
        vue.deplacer((ou - milieu) - zoom * (a.etendue.center() - milieu));
        // The surface's own font, which writes the root's caption, as a font of its pixel height.
        const QFont &f = impression.font;
        const double pixels
            = f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF() * impression.dpi / 72.0;
        const FontDesc propre { -std::max(1, int(std::lrint(pixels))), 0 };
        ViewSurface sur(page, vue, propre);
        sur.measureAs(float(a.twips));
        modMap::drawMap(a.copie, sur, a.options, a.valeur);
    }

}

void ImprimerCarteAeree(Surface &page, const PrintJob &impression)
{
    if (impression.nodes.isEmpty())
        return;
    const QSizeF feuille(page.width(), page.height());
    AiryPrint a = layOutAiry(impression, feuille);
    if (a.etendue.isNull())
        return;

    // The larger of the two free rectangles, above the title block or beside it, both inside
    // the page frame with a margin of a letter.
    const QRectF cartouche = titleBlockRect(page);
    const double marge = page.textHeight(QStringLiteral("O"));
    const QRectF dessus(
        QPointF(marge, marge), QPointF(feuille.width() - marge, cartouche.top() - marge));
    const QRectF cote(
        QPointF(marge, marge), QPointF(cartouche.left() - marge, feuille.height() - marge));
    const QRectF libre = airyScale(a, dessus) >= airyScale(a, cote) ? dessus : cote;
    const double zoom = std::clamp(airyScale(a, libre), MapView::ZoomMin, MapView::ZoomMax);
    // The extent's middle goes to the middle of the free rectangle.
    drawAiry(page, impression, a, zoom, libre.center());
}

bool printAiryTiles(PrintPage &page, const PrintJob &impression)
{
    if (!page.beginCopy())
        return false;
    Surface &s = page.surface();
    // The map is laid out for the sheets side by side and fills the space above the title block.
    const SheetGrid grid = sheetGrid(s, impression.setup.columns, impression.setup.rows);
    AiryPrint a;
    double zoom = 1;
    if (!impression.nodes.isEmpty()) {
        a = layOutAiry(impression, grid.size);
        zoom = std::clamp(airyScale(a, grid.mapSpace), MapView::ZoomMin, MapView::ZoomMax);
        toSheet(a, s);
    }
    return printSheets(page, impression, grid, [&](Surface &sheet, QPointF corner) {
        // The sheet shows the large page from its own corner.
        if (!impression.nodes.isEmpty() && !a.etendue.isNull())
            drawAiry(sheet, impression, a, zoom, grid.mapSpace.center() - corner);
    });
}

std::vector<QPoint> nodePositions(const PrintJob &impression)
{
    const NoeudList &noeuds = impression.nodes;
    std::vector<QPoint> positions;
    positions.reserve(std::size_t(noeuds.size()));
    for (qint32 i = 0; i < noeuds.size(); ++i)
        positions.push_back(impression.positions && impression.positions->isPlaced(i)
                ? impression.positions->positions[std::size_t(i)]
                : QPoint(noeuds[i].X, noeuds[i].Y));
    return positions;
}

bool ImprimerArbre(Surface &page, const PrintJob &impression, qint32 index, int niveau)
{
    const NoeudList &noeuds = impression.nodes;
    const double mw = impression.mapArea.width();
    const double mh = impression.mapArea.height();
    // An empty map window gives no scale: the copy stops here.
    if (!(mw != 0 && mh != 0) || !std::isfinite(mw) || !std::isfinite(mh))
        return false;
    if (index < 0 || index >= noeuds.size())
        return true;

    const float sw = page.width();
    const float sh = page.height();
    // The layout's window fills the printable area: each axis has its own factor.
    drawTreeAt(page, noeuds, nodePositions(impression), index, niveau, [&](QPoint n) {
        return std::pair { double(sw) * (n.x() / mw), double(sh) * (n.y() / mh) };
    });
    return true;
}

void drawTreeAt(Surface &page, const NoeudList &noeuds, const std::vector<QPoint> &positions,
    qint32 index, int niveau, const PageOffsets &decalage)
{
    if (index < 0 || index >= noeuds.size() || positions.size() != std::size_t(noeuds.size()))
        return;
    const float sw = page.width();
    const float sh = page.height();
    const double demiW = sw / 2.0f;
    const double demiH = sh / 2.0f;
    const qint32 profondeur = modMap::Profondeur(noeuds, 0);

    // Depth first, as the drawing order matters: a branch, its caption, its whole subtree,
    // then the next sibling; the root's bubble once its branches are drawn.
    const auto entrer = [&](const TreeStep &step) {
        if (step.parent < 0)
            return;
        const int l = step.level - 1;
        const auto [px, py] = decalage(positions[std::size_t(step.parent)]);
        const auto [cx, cy] = decalage(positions[std::size_t(step.node)]);

        // Whole degrees between -90 and 90, so that no caption reads upside down.
        const qint32 angle
            = cx == px ? 90 : qint32(std::nearbyint(-std::atan((cy - py) / (cx - px)) * 180 / Pi));
        page.setForeColor(modMap::levelColor(l));
        page.setDrawWidth(modMap::branchWidth(profondeur, l));
        page.setDrawStyle(DrawStyle::Solid);
        page.line(float(demiW + px), float(demiH + py), float(demiW + cx), float(demiH + cy));
        page.setDrawWidth(1);
        const quint8 taille = modMap::captionSize(profondeur, l);
        const qint32 x = roundToInt32(demiW + (px + cx) / 2);
        const qint32 y = roundToInt32(demiH + (py + cy) / 2);
        EcrireInclineImprimante(page, x, y, angle, noeuds[step.node].Legende, taille);
    };
    const auto sortir = [&](const TreeStep &step) {
        if (step.level == 1) {
            const auto [px, py] = decalage(positions[std::size_t(step.node)]);
            ImprimerBulle(page, noeuds, px, py, step.node);
        }
    };
    walkTree(noeuds, index, niveau, entrer, sortir);
}

void ImprimerCartouche(Surface &page, const PrintJob &impression)
{
    const float w = page.textWidth(QString(30, QLatin1Char('O')));
    const float h = page.textHeight(QStringLiteral("O"));
    const float m = h / 2;
    const float r = h + 2 * m;
    const float sw = page.width();
    const float sh = page.height();
    const float x0 = sw - w - 1;
    const float y0 = sh - 3 * r - 1;
    const float milieu = (x0 + sw) / 2;

    page.box(x0, y0, sw - 1, sh - 1);
    page.line(x0, y0 + r, sw, y0 + r);
    page.line(x0, y0 + 2 * r, sw, y0 + 2 * r);
    page.line(milieu, y0 + 2 * r, milieu, sh);
    const QString titre = impression.nodes.isEmpty() ? QString() : impression.nodes[0].Legende;
    writeAt(page, x0 + m, y0 + m, firstCharacters(titre, 20));
    writeAt(page, x0 + m, y0 + r + m,
        QString::fromLatin1(Version::Titre) + QStringLiteral(" v") + Version::text());
    // Asked while the page is being drawn, so that every copy can name its own author.
    const QString auteur = impression.askAuthor ? impression.askAuthor() : QString();
    writeAt(page, x0 + m, y0 + 2 * r + m, auteur);
    writeAt(page, milieu + m, y0 + 2 * r + m,
        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

bool ImprimerExemplaire(PrintPage &page, const PrintJob &impression)
{
    // The airy page shows the whole map, on one sheet unless the page set-up spreads it over
    // several; the page set-up's other modes place the classic layout's positions.
    if (impression.layout == LayoutKind::Airy && impression.setup.mode == PageMode::Tiles
        && impression.setup.sheets() > 1)
        return printAiryTiles(page, impression);
    if (impression.setup.mode != PageMode::Window && impression.layout != LayoutKind::Airy)
        return printWholeMap(page, impression);
    if (!page.beginCopy())
        return false;
    Surface &s = page.surface();
    beginSheet(s);
    ImprimerCartouche(s, impression);
    if (impression.layout == LayoutKind::Airy)
        ImprimerCarteAeree(s, impression);
    else if (!ImprimerArbre(s, impression, 0, 1))
        return false;
    return page.endCopy();
}

void Imprimer(PrintPage &page, int copies, const PrintJob &impression)
{
    for (int i = 1; i <= copies; ++i)
        ImprimerExemplaire(page, impression);
    page.finish();
}

}
