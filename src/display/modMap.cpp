// Layout and drawing of the map. Both walk the tree with an explicit stack, so that no depth
// of map can overflow the call stack, and both visit the nodes in the order a recursive walk
// would: a child's whole subtree before its next sibling.
#include "display/modMap.h"

#include "display/modEcriture.h"
#include "model/Folding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using modMap::CouleurNiveau;
using modMap::LargeurBranche;
using modMap::Profondeur;
using modMap::TailleLegende;

constexpr double Pi = 3.1415926535;
const QString DeuxO = QStringLiteral("OO");

// Whole pixels, halves to even, kept within the 32-bit range of a stored position.
qint32 arrondi(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(std::llrint(v));
}

// Remainder by 360 of an angle first rounded to whole degrees, sign of the angle kept.
qint64 reste360(double angle)
{
    constexpr double borne = 9.0e18;
    const double a = std::clamp(angle, -borne, borne);
    return std::llrint(a) % 360;
}

bool valide(const NoeudList &noeuds, qint32 index)
{
    return index >= 0 && index < noeuds.size();
}

struct Placement {
    Noeud *noeuds;
    qint32 nombre;
    modEcriture::CaptionFonts &polices;
    qint32 profondeur;
    // Folded nodes are leaves.
    bool plis = false;
};

// The children a walk goes through: none below a folded node when folds are honoured.
int filsMontres(const Noeud &n, bool plis)
{
    return plis && n.folded ? 0 : n.NbFils;
}

// The walk behind PlacerNoeud. Each frame holds a node whose children are being placed,
// with its corrected sector start, the step between its children and its unrounded position.
void placer(Placement &p, qint32 index, double debut, double fin, double x, double y, qint32 niveau)
{
    struct Cadre {
        qint32 n;
        qint32 niveau;
        int suivant;
        double a;
        double pas;
        double x;
        double y;
        // The root's caption widths that push its children out.
        float racineOO;
        float racine;
    };
    std::vector<Cadre> pile;
    // A node listed twice (a damaged tree) is placed once, so that no cycle can hang the walk.
    std::vector<bool> vu(std::size_t(p.nombre), false);

    auto poser = [&](qint32 n, double a, double b, double x, double y, qint32 niveau) {
        Noeud &noeud = p.noeuds[n];
        noeud.X = arrondi(x);
        noeud.Y = arrondi(y);
        vu[std::size_t(n)] = true;
        const int k = filsMontres(noeud, p.plis);
        if (k == 0)
            return;
        if (a < 0)
            a += 360;
        if (b < a)
            b += 360;
        double pas;
        if (k == 1) {
            pas = 0;
            a = (a + b) / 2;
        } else if (reste360(a) == reste360(b)) {
            // A full circle: the last child must not fall on the first.
            pas = (b - a) / k;
        } else {
            pas = (b - a) / (k - 1);
        }
        Cadre cadre { n, niveau, 0, a, pas, x, y, 0, 0 };
        if (n == 0) {
            const quint8 s = TailleLegende(p.profondeur, niveau);
            cadre.racineOO = p.polices.largeur(noeud.Legende + DeuxO, s);
            cadre.racine = p.polices.largeur(noeud.Legende, s);
        }
        pile.push_back(cadre);
    };

    poser(index, debut, fin, x, y, niveau);
    while (!pile.empty()) {
        Cadre &cadre = pile.back();
        const Noeud &parent = p.noeuds[cadre.n];
        if (cadre.suivant >= filsMontres(parent, p.plis)) {
            pile.pop_back();
            continue;
        }
        const int i = cadre.suivant++;
        const qint32 c = i < parent.Fils.size() ? parent.Fils[i] : -1;
        if (c < 0 || c >= p.nombre || vu[std::size_t(c)])
            continue;
        const Noeud &fils = p.noeuds[c];

        const double theta = cadre.a + i * cadre.pas;
        const qint32 secteur = 90 - 9 * cadre.niveau;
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
            const quint8 s = TailleLegende(p.profondeur, cadre.niveau);
            const double d = p.polices.largeur(fils.Legende + DeuxO, s);
            xf = cadre.x + cosinus * d;
            yf = cadre.y - sinus * d;
            if (cadre.n == 0) {
                xf += cosinus * cadre.racineOO / 2;
                yf -= sinus * cadre.racine / 2;
            }
        }
        const qint32 niveauFils = cadre.niveau + 1;
        // `cadre` is not used past this point: poser may grow the stack.
        poser(c, theta - secteur / 2.0, theta + secteur / 2.0, xf, yf, niveauFils);
    }
}

struct Dessin {
    Document &doc;
    Surface &surface;
    const DrawOptions &options;
    qint32 profondeur;
    double demiLargeur;
    double demiHauteur;
};

Dessin preparer(Document &doc, Surface &surface, const DrawOptions &options, qint32 profondeur)
{
    return Dessin { doc, surface, options, profondeur, double(surface.width() / 2.0f),
        double(surface.height() / 2.0f) };
}

void bulle(Dessin &d, qint32 x, qint32 y, qint32 index)
{
    Surface &surface = d.surface;
    const Noeud &noeud = d.doc.Noeuds[index];
    const qint32 w = arrondi(surface.textWidth(noeud.Legende));
    const qint32 h = arrondi(surface.textHeight(noeud.Legende));
    const double c = w / 2.0;
    const double e = h / 2.0;
    const qint32 rx = arrondi(c + surface.textWidth(DeuxO));
    const qint32 ry = arrondi(surface.textHeight(QStringLiteral("O")) / 2.0f + e);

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
void branche(Dessin &d, const Noeud &parent, const Noeud &fils, qint32 niveau, float hauteurO)
{
    Surface &surface = d.surface;
    const qint32 x0 = parent.X;
    const qint32 y0 = parent.Y;
    const qint32 xc = fils.X;
    const qint32 yc = fils.Y;
    // Between -90 and 90 degrees, so that no caption reads upside down.
    const float alpha = xc == x0
        ? 90.0f
        : float(-std::atan((double(yc) - double(y0)) / (double(xc) - double(x0))) * 180.0 / Pi);

    const float px0 = float(d.demiLargeur + x0);
    const float py0 = float(d.demiHauteur + y0);
    const float pxc = float(d.demiLargeur + xc);
    const float pyc = float(d.demiHauteur + yc);

    if (fils.PosForcee && d.options.afficherPosForcees) {
        surface.setFillStyle(FillStyle::Solid);
        surface.setFillColor(QColor(0, 0, 255));
        surface.circle(pxc, pyc, 5, QColor(0, 0, 255));
        surface.setFillStyle(FillStyle::Transparent);
    }

    surface.setForeColor(CouleurNiveau(niveau));
    surface.setDrawWidth(LargeurBranche(d.profondeur, niveau));
    surface.line(px0, py0, pxc, pyc);
    surface.setDrawWidth(1);

    const quint8 s = TailleLegende(d.profondeur, niveau);
    // The root's children are captioned three fifths of the way out, clear of the bubble;
    // deeper captions sit on the middle of their branch.
    qint32 ax;
    qint32 ay;
    if (niveau == 1) {
        ax = arrondi(d.demiLargeur + (3.0 * xc + 2.0 * x0) / 5.0);
        ay = arrondi(d.demiHauteur + (3.0 * yc + 2.0 * y0) / 5.0);
    } else {
        ax = arrondi(d.demiLargeur + (double(x0) + double(xc)) / 2.0);
        ay = arrondi(d.demiHauteur + (double(y0) + double(yc)) / 2.0);
    }
    // Half a letter off the branch, on the side below the caption's baseline.
    const double quart = double(hauteurO / 4.0f);
    const double normale = double(90.0f - alpha) * Pi / 180.0;
    ax = arrondi(quart * std::cos(normale) * 2.0 + ax);
    ay = arrondi(quart * std::sin(normale) * 2.0 + ay);
    // Each caption makes and deletes its own fonts, so that between two captions the
    // window's font is the only one there is.
    modEcriture::EcrireIncline(surface, ax, ay, alpha, fils.Legende, s);
}

// The window's marks at a node, drawn once its branch is done and before its selection
// disc: a ring when the find bar found it, and on a folded node a disc with a plus and the
// number of nodes its branch hides. The drawing state is left as it was found, so that the
// drawing that follows sees exactly what it would see without the marks.
void marques(Dessin &d, qint32 n, qint32 niveau, qint32 parent)
{
    Surface &surface = d.surface;
    const Noeud &noeud = d.doc.Noeuds[n];
    const bool trouve = d.options.matches && std::size_t(n) < d.options.matches->size()
        && (*d.options.matches)[std::size_t(n)];
    const bool plie = d.options.folding && noeud.folded && noeud.NbFils > 0;
    if (!trouve && !plie)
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
        const double c = arrondi(surface.textWidth(noeud.Legende)) / 2.0;
        const double e = arrondi(surface.textHeight(noeud.Legende)) / 2.0;
        rx = float(arrondi(c + surface.textWidth(DeuxO)));
        ry = float(arrondi(surface.textHeight(QStringLiteral("O")) / 2.0f + e));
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
        const QColor couleur = racine ? QColor(0, 0, 0) : CouleurNiveau(niveau - 1);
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

    surface.setForeColor(avantTrait);
    surface.setFillColor(avantFond);
    surface.setFillStyle(avantStyle);
    surface.setDrawWidth(avantLargeur);
    surface.setDrawStyle(avantPointilles);
    surface.setCurrentX(avantX);
    surface.setCurrentY(avantY);
}

void dessiner(Dessin &d, qint32 index, qint32 niveau)
{
    struct Cadre {
        qint32 n;
        qint32 niveau;
        int suivant;
        qint32 parent;
    };
    const NoeudList &noeuds = d.doc.Noeuds;
    const qint32 nombre = qint32(noeuds.size());
    // The letter height that moves captions off their branches, in the window's own font,
    // which is in force again after every caption.
    const float hauteurO = d.surface.textHeight(QStringLiteral("O"));
    std::vector<Cadre> pile { { index, niveau, 0, -1 } };
    std::vector<bool> vu(std::size_t(nombre), false);
    vu[std::size_t(index)] = true;
    while (!pile.empty()) {
        Cadre &cadre = pile.back();
        const Noeud &noeud = noeuds[cadre.n];
        if (cadre.suivant < filsMontres(noeud, d.options.folding)) {
            const int i = cadre.suivant++;
            const qint32 c = i < noeud.Fils.size() ? noeud.Fils[i] : -1;
            if (c < 0 || c >= nombre || vu[std::size_t(c)])
                continue;
            vu[std::size_t(c)] = true;
            const qint32 niveauFils = cadre.niveau + 1;
            branche(d, noeud, noeuds[c], cadre.niveau, hauteurO);
            pile.push_back({ c, niveauFils, 0, cadre.n });
            continue;
        }
        // All children done: the bubble covers the starts of the root's branches, and a
        // selection disc covers the ends of the branches it joins.
        const Cadre fin = cadre;
        pile.pop_back();
        if (fin.niveau == 1)
            bulle(d, noeud.X, noeud.Y, fin.n);
        if (d.options.matches || (d.options.folding && noeud.folded))
            marques(d, fin.n, fin.niveau, fin.parent);
        if (fin.n == d.doc.NoeudCourant && fin.n != 0) {
            Surface &surface = d.surface;
            surface.setFillColor(QColor(255, 255, 255));
            surface.setForeColor(QColor(255, 0, 0));
            surface.setFillStyle(FillStyle::Solid);
            surface.circle(float(d.demiLargeur + noeud.X), float(d.demiHauteur + noeud.Y), 5,
                QColor(255, 0, 0));
        }
    }
}

}

namespace modMap {

quint8 TailleLegende(qint32 profondeur, qint32 niveau)
{
    const double t = double(3 * (qint64(profondeur) - niveau)) / profondeur;
    return quint8(std::clamp<qint64>(std::llrint(t * t + 8), 0, 255));
}

int LargeurBranche(qint32 profondeur, qint32 niveau)
{
    const double t = 3.0 * (double(qint64(profondeur) - niveau) / profondeur);
    return int(std::clamp<qint64>(std::llrint(t * t + 1), 0, 1 << 20));
}

QColor CouleurNiveau(qint32 niveau)
{
    const qint64 l = niveau;
    return QColor(int((64 * l) % 256), int((128 * l) % 256), int((32 * l) % 256));
}

qint32 Profondeur(const NoeudList &noeuds, qint32 index, bool folding)
{
    if (!valide(noeuds, index))
        return 0;
    qint32 profondeur = 0;
    std::vector<bool> vu(std::size_t(noeuds.size()), false);
    std::vector<std::pair<qint32, qint32>> pile { { index, 1 } };
    vu[std::size_t(index)] = true;
    while (!pile.empty()) {
        const auto [n, niveau] = pile.back();
        pile.pop_back();
        profondeur = std::max(profondeur, niveau);
        const Noeud &noeud = noeuds[n];
        const int k = std::min<int>(filsMontres(noeud, folding), int(noeud.Fils.size()));
        for (int i = 0; i < k; ++i) {
            const qint32 c = noeud.Fils[i];
            if (valide(noeuds, c) && !vu[std::size_t(c)]) {
                vu[std::size_t(c)] = true;
                pile.push_back({ c, niveau + 1 });
            }
        }
    }
    return profondeur;
}

void PlacerNoeud(NoeudList &noeuds, Surface &surface, qint32 index, double debut, double fin,
    double x, double y, qint32 niveau)
{
    if (!valide(noeuds, index))
        return;
    modEcriture::CaptionFonts polices(surface);
    Placement p { noeuds.data(), qint32(noeuds.size()), polices, Profondeur(noeuds, 0) };
    placer(p, index, debut, fin, x, y, niveau);
}

void CalculerPositions(NoeudList &noeuds, Surface &surface, bool folding)
{
    if (!folding) {
        PlacerNoeud(noeuds, surface, 0, 0, 360, 0, 0, 1);
        return;
    }
    if (noeuds.isEmpty())
        return;
    modEcriture::CaptionFonts polices(surface);
    Placement p { noeuds.data(), qint32(noeuds.size()), polices, Profondeur(noeuds, 0, true),
        true };
    placer(p, 0, 0, 360, 0, 0, 1);
}

void DessinerArbre(
    Document &doc, Surface &surface, const DrawOptions &options, qint32 index, qint32 niveau)
{
    if (!doc.isNode(index))
        return;
    Dessin d = preparer(doc, surface, options, Profondeur(doc.Noeuds, 0, options.folding));
    dessiner(d, index, niveau);
}

void DessinerBulle(Document &doc, Surface &surface, qint32 x, qint32 y, qint32 index)
{
    if (!doc.isNode(index))
        return;
    Dessin d = preparer(doc, surface, DrawOptions {}, Profondeur(doc.Noeuds, 0));
    bulle(d, x, y, index);
}

void Redessiner(Document &doc, Surface &surface, const DrawOptions &options)
{
    surface.clear();
    if (doc.Noeuds.isEmpty())
        return;
    // The tree's shape does not change while it is laid out and drawn: one height serves both.
    const qint32 profondeur = Profondeur(doc.Noeuds, 0, options.folding);
    {
        modEcriture::CaptionFonts polices(surface);
        Placement p { doc.Noeuds.data(), qint32(doc.Noeuds.size()), polices, profondeur,
            options.folding };
        placer(p, 0, 0, 360, 0, 0, 1);
    }
    Dessin d = preparer(doc, surface, options, profondeur);
    dessiner(d, 0, 1);
}

}
