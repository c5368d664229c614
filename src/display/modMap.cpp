// Layout and drawing of the map. Both go through the tree's one walk, so that no depth of map
// can overflow the call stack, and both visit the nodes in the order a recursive walk would: a
// child's whole subtree before its next sibling.
#include "display/modMap.h"

#include "display/AiryMapLayout.h"
#include "display/CaptionWidthMemo.h"
#include "display/modEcriture.h"
#include "model/Folding.h"
#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using modMap::branchWidth;
using modMap::captionSize;
using modMap::levelColor;
using modMap::Profondeur;

const QString TwoOs = QStringLiteral("OO");

// Remainder by 360 of an angle first rounded to whole degrees, sign of the angle kept.
qint64 remainder360(double angle)
{
    constexpr double borne = 9.0e18;
    const double a = std::clamp(angle, -borne, borne);
    return std::llrint(a) % 360;
}

bool inRange(const NoeudList &noeuds, qint32 index)
{
    return index >= 0 && index < noeuds.size();
}

struct Layout {
    const NoeudList &noeuds;
    modEcriture::CaptionFonts &polices;
    qint32 profondeur;
    // Folded nodes are leaves.
    bool folding = false;
    // What the walk fills: the positions and the caption placements.
    MapLayout &value;
    // The widths kept from the last layout on this surface, or none.
    CaptionWidthMemo *memo = nullptr;
    const Surface *surface = nullptr;
    float twips = 0;
};

// The width that places child `n`: its caption followed by "OO", in its parent's level's size.
float placingWidth(Layout &p, qint32 n, const QString &legende, quint8 s)
{
    if (!p.memo)
        return p.polices.width(legende + TwoOs, s);
    const qint32 h = modEcriture::fontHeight(p.twips, s);
    if (const float *kept = p.memo->find(*p.surface, n, legende, h))
        return *kept;
    const float w = p.polices.width(legende + TwoOs, s);
    p.memo->keep(*p.surface, n, legende, h, w);
    return w;
}

// The classic caption of a child at its parent's level `niveau`, from the two positions.
void placeClassicCaption(MapLayout &l, qint32 parent, qint32 fils, qint32 niveau)
{
    MapCaption &c = l.captions[std::size_t(fils)];
    const QPoint p = l.positions[std::size_t(parent)];
    const QPoint f = l.positions[std::size_t(fils)];
    c.place = modMap::placeCaption(
        l.halfWidth, l.halfHeight, p.x(), p.y(), f.x(), f.y(), niveau, l.letterHeight);
    c.size = captionSize(l.profondeur, niveau);
    c.shown = true;
}

// The children a walk goes through: none below a folded node when folds are honoured.
int shownChildren(const Noeud &n, bool folding)
{
    return folding && n.folded ? 0 : n.NbFils;
}

// Every caption width the layout and the drawing of the tree will ask for: a caption with
// "OO" that places a child and the caption alone that is drawn, in its parent's level's size.
std::vector<Surface::WidthRequest> widthsAhead(const NoeudList &noeuds, Surface &surface,
    qint32 profondeur, bool folding, const CaptionWidthMemo *memo)
{
    std::vector<Surface::WidthRequest> requests;
    requests.reserve(std::size_t(noeuds.size()) * 2);
    const float twips = surface.twipsPerPixelY();
    walkTree(
        noeuds, 0, 1, folding,
        [&](const TreeStep &step) {
            const Noeud &noeud = noeuds[step.node];
            const qint32 niveau = step.parent < 0 ? step.level : step.level - 1;
            const qint32 h = modEcriture::fontHeight(twips, captionSize(profondeur, niveau));
            // A width the layout keeps is not asked for; the caption alone is then measured
            // only if it is drawn.
            if (memo && step.parent >= 0 && memo->find(surface, step.node, noeud.Legende, h))
                return;
            if (step.parent < 0 || !noeud.PosForcee)
                requests.push_back({ h, noeud.Legende + TwoOs });
            requests.push_back({ h, noeud.Legende });
        },
        [](const TreeStep &) {});
    return requests;
}

// The walk behind PlacerNoeud. Each node entered leaves a frame for its children: its
// corrected sector start, the step between its children and its unrounded position.
void layOut(Layout &p, qint32 index, double debut, double fin, double x, double y, qint32 niveau)
{
    struct Frame {
        double a;
        double pas;
        double x;
        double y;
        // The root's caption widths that push its children out.
        float racineOO;
        float racine;
    };
    // The frames of the nodes from the start down to the one entered last.
    std::vector<Frame> cadres;
    const NoeudList &noeuds = p.noeuds;
    MapLayout &valeur = p.value;

    auto poser = [&](qint32 n, double a, double b, double x, double y, qint32 niveau) {
        const Noeud &noeud = noeuds[n];
        valeur.positions[std::size_t(n)] = QPoint(roundToInt32(x), roundToInt32(y));
        valeur.placed[std::size_t(n)] = true;
        Frame cadre { 0, 0, x, y, 0, 0 };
        const int k = shownChildren(noeud, p.folding);
        if (k == 0) {
            cadres.push_back(cadre);
            return;
        }
        if (a < 0)
            a += 360;
        if (b < a)
            b += 360;
        double pas;
        if (k == 1) {
            pas = 0;
            a = (a + b) / 2;
        } else if (remainder360(a) == remainder360(b)) {
            // A full circle: the last child must not fall on the first.
            pas = (b - a) / k;
        } else {
            pas = (b - a) / (k - 1);
        }
        cadre.a = a;
        cadre.pas = pas;
        if (n == 0) {
            const quint8 s = captionSize(p.profondeur, niveau);
            cadre.racineOO = p.polices.width(noeud.Legende + TwoOs, s);
            cadre.racine = p.polices.width(noeud.Legende, s);
        }
        cadres.push_back(cadre);
    };

    const auto entrer = [&](const TreeStep &step) {
        if (step.parent < 0) {
            poser(step.node, debut, fin, x, y, step.level);
            return;
        }
        const Frame cadre = cadres.back();
        const qint32 niveauParent = step.level - 1;
        const Noeud &fils = noeuds[step.node];
        const double theta = cadre.a + step.slot * cadre.pas;
        const qint32 secteur = 90 - 9 * niveauParent;
        double xf;
        double yf;
        if (fils.PosForcee) {
            xf = fils.X;
            yf = fils.Y;
        } else {
            // The angle in radians goes through single precision before its cosine and sine.
            const float radians = float(Pi * (theta / 180.0));
            const double cosinus = std::cos(double(radians));
            const double sinus = std::sin(double(radians));
            const quint8 s = captionSize(p.profondeur, niveauParent);
            const double d = placingWidth(p, step.node, fils.Legende, s);
            xf = cadre.x + cosinus * d;
            yf = cadre.y - sinus * d;
            if (step.parent == 0) {
                xf += cosinus * cadre.racineOO / 2;
                yf -= sinus * cadre.racine / 2;
            }
        }
        poser(step.node, theta - secteur / 2.0, theta + secteur / 2.0, xf, yf, step.level);
        placeClassicCaption(valeur, step.parent, step.node, niveauParent);
    };
    walkTree(
        p.noeuds, index, niveau, p.folding, entrer, [&](const TreeStep &) { cadres.pop_back(); });
}

struct Drawing {
    const Document &doc;
    Surface &surface;
    const DrawOptions &options;
    qint32 profondeur;
    double demiLargeur;
    double demiHauteur;
};

Drawing prepareDrawing(
    const Document &doc, Surface &surface, const DrawOptions &options, qint32 profondeur)
{
    return Drawing { doc, surface, options, profondeur, double(surface.width() / 2.0f),
        double(surface.height() / 2.0f) };
}

void drawBubble(Drawing &d, qint32 x, qint32 y, qint32 index)
{
    Surface &surface = d.surface;
    const Noeud &noeud = d.doc.Noeuds[index];
    const qint32 w = roundToInt32(surface.textWidth(noeud.Legende));
    const qint32 h = roundToInt32(surface.textHeight(noeud.Legende));
    const double c = w / 2.0;
    const double e = h / 2.0;
    const qint32 rx = roundToInt32(c + surface.textWidth(TwoOs));
    const qint32 ry = roundToInt32(surface.textHeight(QStringLiteral("O")) / 2.0f + e);

    surface.setFillColor(QColor(255, 255, 255));
    surface.setFillStyle(FillStyle::Solid);
    surface.setDrawWidth(2);
    // No outline colour of its own: the outline takes the foreground colour in force.
    // A caption and "OO" that measure nothing give a point, not a division by zero.
    const float aspect = rx != 0 ? float(double(ry) / double(rx)) : 1.0f;
    surface.ellipse(float(d.demiLargeur + x), float(d.demiHauteur + y), float(rx), aspect);
    surface.setDrawWidth(1);

    if (index == d.doc.NoeudCourant) {
        surface.setForeColor(QColor(0, 0, 0));
        surface.setDrawStyle(DrawStyle::Dot);
        surface.setFillStyle(FillStyle::Transparent);
        surface.box(float(d.demiLargeur + x - c - 2), float(d.demiHauteur + y - e - 2),
            float(d.demiLargeur + x + c + 2), float(d.demiHauteur + y + e + 2));
        surface.setDrawStyle(DrawStyle::Solid);
    }

    surface.setCurrentX(float(d.demiLargeur + x - c));
    surface.setCurrentY(float(d.demiHauteur + y - e));
    surface.setForeColor(QColor(0, 0, 0));
    surface.print(noeud.Legende + QStringLiteral("\r\n") + noeud.URL);
}

// One child's forced mark, branch and caption, drawn before the child's own subtree.
void drawBranch(Drawing &d, const Noeud &parent, const Noeud &fils, qint32 index, qint32 niveau,
    const MapCaption *legende)
{
    Surface &surface = d.surface;
    const qint32 x0 = parent.X;
    const qint32 y0 = parent.Y;
    const qint32 xc = fils.X;
    const qint32 yc = fils.Y;

    const float px0 = float(d.demiLargeur + x0);
    const float py0 = float(d.demiHauteur + y0);
    const float pxc = float(d.demiLargeur + xc);
    const float pyc = float(d.demiHauteur + yc);

    if (fils.PosForcee && d.options.showForcedPositions) {
        surface.setFillStyle(FillStyle::Solid);
        surface.setFillColor(QColor(0, 0, 255));
        surface.circle(pxc, pyc, 5, QColor(0, 0, 255));
        surface.setFillStyle(FillStyle::Transparent);
    }

    surface.setForeColor(levelColor(niveau));
    surface.setDrawWidth(branchWidth(d.profondeur, niveau));
    surface.line(px0, py0, pxc, pyc);
    surface.setDrawWidth(1);

    if (!legende)
        return;
    const quint8 s = legende->size;
    const SlantedCaption &place = legende->place;
    // A caption lies within half its length of its anchor along its slant, and a line across:
    // a glyph is at most one and a half of the font's height wide. A surface drawing only a
    // strip skips the captions this square keeps away from it, before any font is made.
    const double em = std::abs(double(modEcriture::fontHeight(surface.twipsPerPixelY(), s)));
    const double e = (0.75 * double(fils.Legende.size()) + 2.0) * em + 2.0
        + double(std::max(0.0f, legende->height));
    if (!surface.mayShow(QRectF(place.x - e, place.y - e, 2 * e, 2 * e)))
        return;
    // Each caption makes and deletes its own fonts, so that between two captions the
    // window's font is the only one there is.
    if (legende->lines.isEmpty()) {
        // Only on the surface the widths were kept for: a zoomed view measures in its own way.
        CaptionWidthMemo *largeurs = d.options.widths;
        if (!largeurs || !largeurs->keptFor(surface)) {
            modEcriture::EcrireIncline(surface, place.x, place.y, place.alpha, fils.Legende, s);
            return;
        }
        const qint32 h = modEcriture::fontHeight(surface.twipsPerPixelY(), s);
        float largeur;
        if (const float *gardee = largeurs->findAlone(surface, index, fils.Legende, h)) {
            largeur = *gardee;
        } else {
            largeur = modEcriture::LargeurTexteIncline(surface, fils.Legende, s);
            largeurs->keepAlone(surface, index, fils.Legende, h, largeur);
        }
        modEcriture::EcrireIncline(
            surface, place.x, place.y, place.alpha, fils.Legende, s, largeur);
        return;
    }
    const double pas = double(legende->lineSpacing);
    const double r = double(place.alpha) * Pi / 180.0;
    for (qsizetype i = 0; i < legende->lines.size(); ++i) {
        const double t = pas * double(i);
        modEcriture::EcrireIncline(surface, roundToInt32(place.x + t * std::sin(r)),
            roundToInt32(place.y + t * std::cos(r)), place.alpha, legende->lines[i], s);
    }
}

// The window's marks at a node, drawn once its branch is done and before its selection
// disc: a ring when the find bar found it, and on a folded node a disc with a plus and the
// number of nodes its branch hides. The drawing state is left as it was found, so that the
// drawing that follows sees exactly what it would see without the marks.
void drawMarks(Drawing &d, qint32 n, qint32 niveau, qint32 parent)
{
    Surface &surface = d.surface;
    const Noeud &noeud = d.doc.Noeuds[n];
    const bool trouve = d.options.matches && std::size_t(n) < d.options.matches->size()
        && (*d.options.matches)[std::size_t(n)];
    const bool plie = d.options.folding && noeud.folded && noeud.NbFils > 0;
    const bool note = d.options.noteMarks && noeud.extras && noeud.extras->hasNote();
    if (!trouve && !plie && !note)
        return;

    const QColor avantTrait = surface.foreColor();
    const QColor avantFond = surface.fillColor();
    const FillStyle avantStyle = surface.fillStyle();
    const int avantLargeur = surface.drawWidth();
    const DrawStyle avantPointilles = surface.drawStyle();
    const float avantX = surface.currentX();
    const float avantY = surface.currentY();

    const float x = float(d.demiLargeur + noeud.X);
    const float y = float(d.demiHauteur + noeud.Y);
    // The root's marks go round its bubble, measured as the bubble measures itself.
    const bool racine = niveau == 1;
    float rx = 0;
    float ry = 0;
    if (racine) {
        const double c = roundToInt32(surface.textWidth(noeud.Legende)) / 2.0;
        const double e = roundToInt32(surface.textHeight(noeud.Legende)) / 2.0;
        rx = float(roundToInt32(c + surface.textWidth(TwoOs)));
        ry = float(roundToInt32(surface.textHeight(QStringLiteral("O")) / 2.0f + e));
    }
    surface.setDrawStyle(DrawStyle::Solid);

    if (trouve) {
        const QColor orange(255, 140, 0);
        surface.setFillStyle(FillStyle::Transparent);
        surface.setDrawWidth(3);
        if (racine)
            surface.ellipse(x, y, rx + 5, (ry + 5) / (rx + 5), orange);
        else
            surface.circle(x, y, 10, orange);
    }

    if (plie) {
        const QColor couleur = racine ? QColor(0, 0, 0) : levelColor(niveau - 1);
        // Beside the root's bubble, on the node's own point elsewhere.
        const float cx = racine ? x + rx + 9 : x;
        const float cy = y;
        surface.setDrawWidth(1);
        surface.setFillStyle(FillStyle::Solid);
        surface.setFillColor(QColor(255, 255, 255));
        surface.circle(cx, cy, 7, couleur);
        surface.setForeColor(couleur);
        surface.line(cx - 4, cy, cx + 4, cy);
        surface.line(cx, cy - 4, cx, cy + 4);
        // The count goes on the far side of the node from its parent, clear of its branch.
        const QString nombre = QString::number(Folding::descendantCount(d.doc.Noeuds, n));
        const float w = surface.textWidth(nombre);
        const float h = surface.textHeight(nombre);
        const bool gauche = parent >= 0 && noeud.X < d.doc.Noeuds[parent].X;
        surface.setCurrentX(gauche ? cx - 10 - w : cx + 10);
        surface.setCurrentY(cy - h / 2);
        surface.print(nombre);
    }

    if (note) {
        // A small sheet with a folded corner above the node's point (above the root's bubble),
        // clear of the fold mark and of the caption's start.
        const float gx = racine ? x + rx - 4 : x + 6;
        const float hy = racine ? y - ry - 12 : y - 16;
        surface.setDrawWidth(1);
        surface.setFillStyle(FillStyle::Solid);
        surface.setFillColor(QColor(255, 240, 140));
        surface.setForeColor(QColor(120, 100, 0));
        surface.box(gx, hy, gx + 8, hy + 10);
        surface.line(gx + 5, hy, gx + 8, hy + 3);
        surface.line(gx + 2, hy + 4, gx + 6, hy + 4);
        surface.line(gx + 2, hy + 7, gx + 6, hy + 7);
    }

    surface.setForeColor(avantTrait);
    surface.setFillColor(avantFond);
    surface.setFillStyle(avantStyle);
    surface.setDrawWidth(avantLargeur);
    surface.setDrawStyle(avantPointilles);
    surface.setCurrentX(avantX);
    surface.setCurrentY(avantY);
}

void drawTree(Drawing &d, const MapLayout &layout, qint32 index, qint32 niveau)
{
    const NoeudList &noeuds = d.doc.Noeuds;
    const std::vector<bool> *dessines = d.options.drawn;
    const auto dessine = [&](qint32 n) {
        return !dessines || n == 0
            || (std::size_t(n) < dessines->size() && (*dessines)[std::size_t(n)]);
    };
    const auto entrer = [&](const TreeStep &step) {
        if (step.parent >= 0 && dessine(step.node))
            drawBranch(d, noeuds[step.parent], noeuds[step.node], step.node, step.level - 1,
                layout.caption(step.node));
    };
    // All children done: the bubble covers the starts of the root's branches, and a selection
    // disc covers the ends of the branches it joins.
    const auto sortir = [&](const TreeStep &step) {
        if (!dessine(step.node))
            return;
        const Noeud &noeud = noeuds[step.node];
        if (step.level == 1)
            drawBubble(d, noeud.X, noeud.Y, step.node);
        if (d.options.matches || (d.options.folding && noeud.folded)
            || (d.options.noteMarks && noeud.extras))
            drawMarks(d, step.node, step.level, step.parent);
        if (step.node == d.doc.NoeudCourant && step.node != 0) {
            Surface &surface = d.surface;
            surface.setFillColor(QColor(255, 255, 255));
            surface.setForeColor(QColor(255, 0, 0));
            surface.setFillStyle(FillStyle::Solid);
            surface.circle(float(d.demiLargeur + noeud.X), float(d.demiHauteur + noeud.Y), 5,
                QColor(255, 0, 0));
        }
    };
    walkTree(noeuds, index, niveau, d.options.folding, entrer, sortir);
}

}

namespace modMap {

MapLayout emptyLayout(const NoeudList &noeuds, Surface &surface, qint32 profondeur, bool folding)
{
    MapLayout l;
    l.kind = LayoutKind::Classic;
    l.folding = folding;
    l.profondeur = profondeur;
    l.halfWidth = double(surface.width() / 2.0f);
    l.halfHeight = double(surface.height() / 2.0f);
    // The surface's own font is in force between captions: the letter that moves a caption
    // off its branch is measured in it.
    l.letterHeight = surface.textHeight(QStringLiteral("O"));
    const std::size_t n = std::size_t(noeuds.size());
    l.positions.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        l.positions[i] = QPoint(noeuds[qsizetype(i)].X, noeuds[qsizetype(i)].Y);
    l.placed.assign(n, false);
    l.captions.resize(n);
    return l;
}

SlantedCaption placeCaption(double demiLargeur, double demiHauteur, const Noeud &parent,
    const Noeud &fils, qint32 niveau, float hauteurO)
{
    return placeCaption(
        demiLargeur, demiHauteur, parent.X, parent.Y, fils.X, fils.Y, niveau, hauteurO);
}

SlantedCaption placeCaption(double demiLargeur, double demiHauteur, qint32 x0, qint32 y0, qint32 xc,
    qint32 yc, qint32 niveau, float hauteurO)
{
    // Between -90 and 90 degrees, so that no caption reads upside down.
    const float alpha = xc == x0
        ? 90.0f
        : float(-std::atan((double(yc) - double(y0)) / (double(xc) - double(x0))) * 180.0 / Pi);
    // The root's children are captioned three fifths of the way out, clear of the bubble;
    // deeper captions sit on the middle of their branch.
    qint32 ax;
    qint32 ay;
    if (niveau == 1) {
        ax = roundToInt32(demiLargeur + (3.0 * xc + 2.0 * x0) / 5.0);
        ay = roundToInt32(demiHauteur + (3.0 * yc + 2.0 * y0) / 5.0);
    } else {
        ax = roundToInt32(demiLargeur + (double(x0) + double(xc)) / 2.0);
        ay = roundToInt32(demiHauteur + (double(y0) + double(yc)) / 2.0);
    }
    // Half a letter off the branch, on the side below the caption's baseline.
    const double quart = double(hauteurO / 4.0f);
    const double normale = double(90.0f - alpha) * Pi / 180.0;
    ax = roundToInt32(quart * std::cos(normale) * 2.0 + ax);
    ay = roundToInt32(quart * std::sin(normale) * 2.0 + ay);
    return SlantedCaption { ax, ay, alpha };
}

quint8 captionSize(qint32 profondeur, qint32 niveau)
{
    const double t = double(3 * (qint64(profondeur) - niveau)) / profondeur;
    return quint8(std::clamp<qint64>(std::llrint(t * t + 8), 0, 255));
}

int branchWidth(qint32 profondeur, qint32 niveau)
{
    const double t = 3.0 * (double(qint64(profondeur) - niveau) / profondeur);
    return int(std::clamp<qint64>(std::llrint(t * t + 1), 0, 1 << 20));
}

QColor levelColor(qint32 niveau)
{
    const qint64 l = niveau;
    return QColor(int((64 * l) % 256), int((128 * l) % 256), int((32 * l) % 256));
}

qint32 Profondeur(const NoeudList &noeuds, qint32 index, bool folding)
{
    qint32 profondeur = 0;
    walkTree(
        noeuds, index, 1, folding,
        [&](const TreeStep &step) { profondeur = std::max(profondeur, step.level); },
        [](const TreeStep &) {});
    return profondeur;
}

MapLayout layOutMap(const NoeudList &noeuds, Surface &surface, LayoutKind kind, bool folding)
{
    return layOutMap(noeuds, surface, kind, folding, Profondeur(noeuds, 0, folding));
}

MapLayout layOutMap(const NoeudList &noeuds, Surface &surface, LayoutKind kind, bool folding,
    qint32 profondeur, CaptionWidthMemo *memo)
{
    if (kind == LayoutKind::Airy)
        return airyMapLayout(noeuds, surface, folding, profondeur);
    MapLayout valeur = emptyLayout(noeuds, surface, profondeur, folding);
    if (noeuds.isEmpty())
        return valeur;
    modEcriture::CaptionFonts polices(surface);
    Layout p { noeuds, polices, profondeur, folding, valeur, memo, &surface,
        surface.twipsPerPixelY() };
    layOut(p, 0, 0, 360, 0, 0, 1);
    return valeur;
}

MapLayout storedLayout(
    const NoeudList &noeuds, Surface &surface, bool folding, qint32 index, qint32 niveau)
{
    MapLayout valeur = emptyLayout(noeuds, surface, Profondeur(noeuds, 0, folding), folding);
    walkTree(
        noeuds, index, niveau, folding,
        [&](const TreeStep &step) {
            valeur.placed[std::size_t(step.node)] = true;
            if (step.parent >= 0)
                placeClassicCaption(valeur, step.parent, step.node, step.level - 1);
        },
        [](const TreeStep &) {});
    return valeur;
}

void storePositions(NoeudList &noeuds, const MapLayout &layout)
{
    const qsizetype n = std::min<qsizetype>(noeuds.size(), qsizetype(layout.positions.size()));
    // Written through once detached, and only where the layout placed a node: the others
    // keep the places they had.
    Noeud *records = noeuds.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (!layout.placed[std::size_t(i)])
            continue;
        const QPoint p = layout.positions[std::size_t(i)];
        records[i].X = p.x();
        records[i].Y = p.y();
    }
}

SlantedBox captionBox(const MapLayout &layout, const NoeudList &noeuds, qint32 index,
    modEcriture::CaptionFonts &fonts)
{
    const MapCaption *c = layout.caption(index);
    if (!c || index >= noeuds.size())
        return SlantedBox { SlantedCaption { 0, 0, 0 }, 0, 0 };
    if (c->width >= 0 && c->height >= 0)
        return SlantedBox { c->place, double(c->width), double(c->height) };
    // One line as the drawing writes it: the text's own measure in the caption's size.
    const QString &texte = noeuds[index].Legende;
    return SlantedBox { c->place, double(fonts.width(texte, c->size)),
        double(fonts.height(texte, c->size)) };
}

void drawMap(
    const Document &doc, Surface &surface, const DrawOptions &options, const MapLayout &layout)
{
    if (doc.Noeuds.isEmpty())
        return;
    Drawing d = prepareDrawing(doc, surface, options, layout.profondeur);
    drawTree(d, layout, 0, 1);
}

void PlacerNoeud(NoeudList &noeuds, Surface &surface, qint32 index, double debut, double fin,
    double x, double y, qint32 niveau)
{
    if (!inRange(noeuds, index))
        return;
    const qint32 profondeur = Profondeur(noeuds, 0);
    MapLayout valeur = emptyLayout(noeuds, surface, profondeur, false);
    {
        modEcriture::CaptionFonts polices(surface);
        Layout p { noeuds, polices, profondeur, false, valeur };
        layOut(p, index, debut, fin, x, y, niveau);
    }
    storePositions(noeuds, valeur);
}

MapLayout CalculerPositions(
    NoeudList &noeuds, Surface &surface, bool folding, LayoutKind kind, CaptionWidthMemo *memo)
{
    const qint32 profondeur = noeuds.isEmpty() ? 1 : Profondeur(noeuds, 0, folding);
    if (!noeuds.isEmpty() && kind == LayoutKind::Classic && surface.measuresAhead()
        && (!memo || memo->mostlyUnmeasured(noeuds.size())))
        surface.measureAhead(widthsAhead(noeuds, surface, profondeur, folding, memo));
    MapLayout valeur = layOutMap(noeuds, surface, kind, folding, profondeur, memo);
    storePositions(noeuds, valeur);
    return valeur;
}

void DessinerArbre(
    const Document &doc, Surface &surface, const DrawOptions &options, qint32 index, qint32 niveau)
{
    if (!doc.isNode(index))
        return;
    const MapLayout valeur = storedLayout(doc.Noeuds, surface, options.folding, index, niveau);
    Drawing d = prepareDrawing(doc, surface, options, valeur.profondeur);
    drawTree(d, valeur, index, niveau);
}

void DessinerBulle(const Document &doc, Surface &surface, qint32 x, qint32 y, qint32 index)
{
    if (!doc.isNode(index))
        return;
    Drawing d = prepareDrawing(doc, surface, DrawOptions {}, Profondeur(doc.Noeuds, 0));
    drawBubble(d, x, y, index);
}

MapLayout Redessiner(Document &doc, Surface &surface, const DrawOptions &options)
{
    surface.clear();
    if (doc.Noeuds.isEmpty())
        return MapLayout {};
    // The tree's shape does not change while it is laid out and drawn: one height serves both.
    const qint32 profondeur = Profondeur(doc.Noeuds, 0, options.folding);
    if (surface.measuresAhead() && options.layout == LayoutKind::Classic)
        surface.measureAhead(
            widthsAhead(doc.Noeuds, surface, profondeur, options.folding, nullptr));
    MapLayout valeur = layOutMap(doc.Noeuds, surface, options.layout, options.folding, profondeur);
    storePositions(doc.Noeuds, valeur);
    drawMap(doc, surface, options, valeur);
    return valeur;
}

}
