// Until the map drawing lands: the surface calls a full redraw makes, in the same order.
#pragma once

#include "display/Surface.h"
#include "model/Document.h"

#include <cmath>

namespace scene {

// Lays a document's map out and draws it on a Surface, with no drawing code but its own.
// redessiner() first walks the tree to write each node's X and Y, relative to the root at (0, 0),
// then walks it again to draw branches and captions, and ends with the root's bubble on top. The
// caption helpers select a temporary font and put the previous one back before deleting theirs, so
// they can be nested.
inline float largeur(Surface &s, const QString &texte, qint32 hauteur)
{
    const FontHandle f = s.createFont(FontDesc { hauteur, 0 });
    const FontHandle avant = s.selectFont(f);
    const float w = s.textWidth(texte);
    s.selectFont(avant);
    s.deleteFont(f);
    return w;
}

inline void ecrireIncline(Surface &s, int x, int y, float angle, const QString &texte, qint32 hauteur)
{
    // The font takes its slope in tenths of a degree: 45 becomes 450.
    const FontHandle f = s.createFont(FontDesc { hauteur, qint32(std::lrint(angle * 10)) });
    const FontHandle avant = s.selectFont(f);
    const double r = angle * 3.1415926535 / 180;
    // (x, y) is the caption's middle, so printing starts half a width back along the slope. At 90
    // degrees a width of 40 starts 20 below, since y grows downwards.
    s.setCurrentX(float(x - std::cos(r) * largeur(s, texte, hauteur) / 2));
    s.setCurrentY(float(y + std::sin(r) * largeur(s, texte, hauteur) / 2));
    s.print(texte);
    s.selectFont(avant);
    s.deleteFont(f);
}

inline void redessiner(Document &doc, Surface &s)
{
    // The positions go into the document itself. Node 0 must exist and the Fils links must form a
    // tree, or the walks would not end.
    NoeudList &n = doc.Noeuds;
    s.clear();
    struct Etape {
        qint32 noeud;
        double a, b, x, y;
        int niveau;
    };
    // Layout: children spread over the parent's sector, a caption's width away.
    QVector<Etape> pile { { 0, 0, 360, 0, 0, 1 } };
    while (!pile.isEmpty()) {
        const Etape e = pile.takeLast();
        n[e.noeud].X = qint32(std::lrint(e.x));
        n[e.noeud].Y = qint32(std::lrint(e.y));
        const int k = n[e.noeud].NbFils;
        if (k == 0)
            continue;
        // Round the root, four children stand at 0, 90, 180 and 270. Deeper, the first and last
        // take the sector's edges: 49.5 to 130.5 gives three children 40.5 apart.
        const double pas = e.niveau == 1 ? 360.0 / k : (k > 1 ? (e.b - e.a) / (k - 1) : 0);
        const double a = k == 1 && e.niveau > 1 ? (e.a + e.b) / 2 : e.a;
        const qint32 h = -(8 + std::max(0, 6 - e.niveau));
        for (int i = k - 1; i >= 0; --i) {
            const qint32 c = n[e.noeud].Fils[i];
            const double t = a + i * pas;
            const double d = largeur(s, n[c].Legende + QStringLiteral("OO"), h);
            // The child's sector narrows from 81 degrees under the root to 9 from level 9 on.
            const double w = std::max(9, 90 - 9 * e.niveau);
            double x = e.x + std::cos(t * 3.1415926535 / 180) * d;
            double y = e.y - std::sin(t * 3.1415926535 / 180) * d;
            // A forced node keeps its place, but its children still fan out round the angle it
            // would have had.
            if (n[c].PosForcee) {
                x = n[c].X;
                y = n[c].Y;
            }
            pile.append({ c, t - w / 2, t + w / 2, x, y, e.niveau + 1 });
        }
    }
    // Drawing, depth first.
    const float cx = s.width() / 2, cy = s.height() / 2;
    // Branches and captions, a node's children before their subtrees.
    QVector<std::pair<qint32, int>> ordre { { 0, 1 } };
    while (!ordre.isEmpty()) {
        const auto [p, niveau] = ordre.takeLast();
        // A negative entry marks the current node's circle: node 7 is stored as -8.
        if (p < 0) {
            s.setFillColor(Qt::white);
            s.setForeColor(Qt::red);
            s.setFillStyle(FillStyle::Solid);
            s.circle(cx + n[-p - 1].X, cy + n[-p - 1].Y, 5, Qt::red);
            continue;
        }
        const Noeud &parent = n[p];
        // Pushed before the children, so it is popped after the whole subtree and drawn over it.
        if (p != 0 && p == doc.NoeudCourant)
            ordre.append({ -p - 1, 0 });
        for (int i = parent.NbFils - 1; i >= 0; --i) {
            const qint32 c = parent.Fils[i];
            ordre.append({ c, niveau + 1 });
        }
        for (int i = 0; i < parent.NbFils; ++i) {
            const Noeud &f = n[parent.Fils[i]];
            // Equal X would divide by zero. atan() stays within 90 degrees either way, so captions
            // are not upside down.
            const float alpha = f.X == parent.X
                ? 90.0f
                : float(-std::atan(double(f.Y - parent.Y) / (f.X - parent.X)) * 180 / 3.1415926535);
            if (f.PosForcee) {
                s.setFillStyle(FillStyle::Solid);
                s.setFillColor(QColor(0, 0, 255));
                s.circle(cx + f.X, cy + f.Y, 5, QColor(0, 0, 255));
                s.setFillStyle(FillStyle::Transparent);
            }
            // The remainders keep each part below 256; the colours repeat every eight levels.
            s.setForeColor(QColor((64 * niveau) % 256, (128 * niveau) % 256, (32 * niveau) % 256));
            s.setDrawWidth(std::max(1, 7 - niveau));
            s.line(cx + parent.X, cy + parent.Y, cx + f.X, cy + f.Y);
            s.setDrawWidth(1);
            // Under the root the caption sits three fifths of the way out, 60 of 100, elsewhere
            // halfway.
            const double ax = niveau == 1 ? (3.0 * f.X + 2.0 * parent.X) / 5 : (f.X + parent.X) / 2.0;
            const double ay = niveau == 1 ? (3.0 * f.Y + 2.0 * parent.Y) / 5 : (f.Y + parent.Y) / 2.0;
            const double o = s.textHeight(QStringLiteral("O"));
            const int x = int(std::lrint(cx + ax + o / 2 * std::sin(alpha * 3.1415926535 / 180)));
            const int y = int(std::lrint(cy + ay + o / 2 * std::cos(alpha * 3.1415926535 / 180)));
            ecrireIncline(s, x, y, alpha, f.Legende, -(8 + std::max(0, 6 - niveau)));
        }
    }
    // The bubble.
    const Noeud &r = n[0];
    const float w = std::lrint(s.textWidth(r.Legende)), hh = std::lrint(s.textHeight(r.Legende));
    s.setFillColor(Qt::white);
    s.setFillStyle(FillStyle::Solid);
    s.setDrawWidth(2);
    // The margin of "OO" also keeps rx above zero for an empty caption, as ry is divided by it.
    const float rx = std::lrint(w / 2 + s.textWidth(QStringLiteral("OO")));
    const float ry = std::lrint(s.textHeight(QStringLiteral("O")) / 2 + hh / 2);
    s.ellipse(cx, cy, rx, ry / rx);
    s.setDrawWidth(1);
    if (doc.NoeudCourant == 0) {
        s.setForeColor(Qt::black);
        s.setDrawStyle(DrawStyle::Dot);
        s.setFillStyle(FillStyle::Transparent);
        s.box(cx - w / 2 - 2, cy - hh / 2 - 2, cx + w / 2 + 2, cy + hh / 2 + 2);
        s.setDrawStyle(DrawStyle::Solid);
    }
    s.setCurrentX(cx - w / 2);
    s.setCurrentY(cy - hh / 2);
    s.setForeColor(Qt::black);
    s.print(r.Legende + QStringLiteral("\r\n") + r.URL);
}

}
