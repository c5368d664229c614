// The layout as a value: laying out stores nothing until the positions are stored in one
// place, folds leave hidden nodes where they were, and the caption boxes the hit test uses
// are the ones the drawing writes.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/CaptionHit.h"
#include "display/modEcriture.h"
#include "display/modMap.h"
#include "model/Folding.h"
#include "model/TreeWalk.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

NoeudList withForce()
{
    NoeudList n = outlineMap("R\n  A\n    a1\n    a2\n  B\n    b1\n  C");
    n[4].PosForcee = true;
    n[4].X = -250;
    n[4].Y = 170;
    return n;
}

QList<QPoint> positions(const NoeudList &noeuds)
{
    QList<QPoint> p;
    for (const Noeud &n : noeuds)
        p << QPoint(n.X, n.Y);
    return p;
}

}

class tst_mapLayout : public QObject {
    Q_OBJECT

private slots:
    void storedInOnePlace_data()
    {
        QTest::addColumn<NoeudList>("noeuds");
        QTest::newRow("root alone") << outlineMap("R");
        QTest::newRow("small") << outlineMap("Projet\n  Budget\n    Salaires\n  Planning");
        QTest::newRow("balanced 300") << balancedMap(300, 5);
        QTest::newRow("deep chain") << chainMap(40);
        QTest::newRow("forced") << withForce();
    }
    void storedInOnePlace()
    {
        QFETCH(NoeudList, noeuds);
        RecordingSurface surface;
        const NoeudList before = noeuds;
        const MapLayout laidOut = modMap::layOutMap(noeuds, surface, LayoutKind::Classic, false);
        // Laying out is a value: the records are untouched until stored.
        QCOMPARE(positions(noeuds), positions(before));
        QCOMPARE(laidOut.positions.size(), std::size_t(noeuds.size()));

        NoeudList computed = before;
        modMap::CalculerPositions(computed, surface);
        modMap::storePositions(noeuds, laidOut);
        QCOMPARE(positions(noeuds), positions(computed));
        for (qint32 i = 0; i < noeuds.size(); ++i) {
            QVERIFY(laidOut.isPlaced(i));
            // The root has no caption of its own on a branch; every child has one.
            QCOMPARE(laidOut.caption(i) != nullptr, i != 0);
        }
    }

    void foldedNodesKeepTheirPlaces()
    {
        NoeudList noeuds = outlineMap("R\n  A\n    a1\n    a2\n  B\n    b1");
        noeuds[1].folded = true;
        noeuds[2].X = 1234;
        noeuds[2].Y = -4321;
        noeuds[3].X = 77;
        noeuds[3].Y = 88;
        RecordingSurface surface;
        const MapLayout laidOut = modMap::CalculerPositions(noeuds, surface, true);
        for (qint32 cache : { 2, 3 }) {
            QVERIFY(!laidOut.isPlaced(cache));
            QVERIFY(!laidOut.caption(cache));
        }
        QCOMPARE(QPoint(noeuds[2].X, noeuds[2].Y), QPoint(1234, -4321));
        QCOMPARE(QPoint(noeuds[3].X, noeuds[3].Y), QPoint(77, 88));
        QVERIFY(laidOut.isPlaced(1) && laidOut.caption(1));
        QVERIFY(laidOut.isPlaced(5) && laidOut.caption(5));
    }

    // Every caption the drawing writes starts where its box says, and a press in the middle
    // of a box finds that caption or one drawn over it later.
    void boxesAreTheDrawnOnes_data()
    {
        QTest::addColumn<NoeudList>("noeuds");
        QTest::newRow("small") << outlineMap(
            "Projet\n  Budget\n    Salaires\n  Planning\n  Equipe");
        QTest::newRow("balanced 120") << balancedMap(120, 4);
        QTest::newRow("forced") << withForce();
    }
    void boxesAreTheDrawnOnes()
    {
        QFETCH(NoeudList, noeuds);
        Document doc;
        doc.Noeuds = noeuds;
        RecordingSurface surface;
        const MapLayout laidOut = modMap::Redessiner(doc, surface, DrawOptions {});

        // The captions are written in walk order, the root's bubble last.
        std::vector<qint32> order;
        walkTree(
            doc.Noeuds, 0, 1,
            [&](const TreeStep &s) {
                if (s.parent >= 0)
                    order.push_back(s.node);
            },
            [](const TreeStep &) {});
        const QStringList written = surface.calls(QStringLiteral("print"));
        QCOMPARE(qsizetype(order.size()) + 1, written.size());

        const QRegularExpression start(QStringLiteral("^print (\\S+),(\\S+) "));
        modEcriture::CaptionFonts fonts(surface);
        std::vector<int> rang(std::size_t(doc.Noeuds.size()), -1);
        for (std::size_t k = 0; k < order.size(); ++k)
            rang[std::size_t(order[k])] = int(k);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const qint32 n = order[k];
            const SlantedBox b = modMap::captionBox(laidOut, doc.Noeuds, n, fonts);
            const double r = double(b.place.alpha) * 3.1415926535 / 180.0;
            const auto m = start.match(written[qsizetype(k)]);
            QVERIFY(m.hasMatch());
            QVERIFY(written[qsizetype(k)].contains(
                QLatin1Char('"') + doc.Noeuds[n].Legende + QLatin1Char('"')));
            QCOMPARE(m.captured(1).toFloat(), float(b.place.x - std::cos(r) * b.width / 2));
            QCOMPARE(m.captured(2).toFloat(), float(b.place.y + std::sin(r) * b.width / 2));

            // The middle of the box: half along, half across.
            const double cx = b.place.x + b.height / 2 * std::sin(r);
            const double cy = b.place.y + b.height / 2 * std::cos(r);
            const qint32 found = modMap::captionUnder(doc, laidOut, surface, cx, cy);
            QVERIFY2(found == 0 || (found > 0 && rang[std::size_t(found)] >= int(k)),
                qPrintable(QStringLiteral("node %1 found %2").arg(n).arg(found)));
        }
    }

    // The drawing places nodes, branches, marks and captions as the value says, whatever the
    // records hold: the value is what the window draws and hit-tests.
    void drawnFromTheValue_data()
    {
        QTest::addColumn<NoeudList>("nodes");
        QTest::addColumn<LayoutKind>("kind");
        QTest::addColumn<bool>("folding");
        NoeudList folded = balancedMap(120, 4);
        folded[2].folded = true;
        QTest::newRow("forced, classic") << withForce() << LayoutKind::Classic << false;
        QTest::newRow("balanced, classic") << balancedMap(120, 4) << LayoutKind::Classic << false;
        QTest::newRow("folded, classic") << folded << LayoutKind::Classic << true;
        QTest::newRow("balanced, airy") << balancedMap(120, 4) << LayoutKind::Airy << false;
        QTest::newRow("folded, airy") << folded << LayoutKind::Airy << true;
    }
    void drawnFromTheValue()
    {
        QFETCH(NoeudList, nodes);
        QFETCH(LayoutKind, kind);
        QFETCH(bool, folding);
        Document doc;
        doc.Noeuds = nodes;
        doc.NoeudCourant = 5;
        std::vector<bool> matches(std::size_t(nodes.size()), false);
        matches[0] = matches[3] = matches[7] = true;
        DrawOptions options { true };
        options.folding = folding;
        options.layout = kind;
        options.matches = &matches;
        RecordingSurface surface;
        const MapLayout value = modMap::CalculerPositions(doc.Noeuds, surface, folding, kind);
        modMap::drawMap(doc, surface, options, value);
        const QStringList stored = surface.log;
        QVERIFY(!stored.isEmpty());

        // Every record somewhere else.
        for (Noeud &n : doc.Noeuds) {
            n.X = n.X * 3 + 1000;
            n.Y = -n.Y - 777;
        }
        RecordingSurface moved;
        modMap::drawMap(doc, moved, options, value);
        QCOMPARE(moved.log, stored);
    }
};

QTEST_GUILESS_MAIN(tst_mapLayout)
#include "tst_mapLayout.moc"
