// Arrow-key navigation: the sectors of the four keys and the choice among candidates.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/modDeplacements.h"

#include <QPoint>
#include <QTest>

#include <limits>

using namespace modDeplacements;

namespace {
// Sets only X and Y; the nodes get no tree links, so these lists go to the overload that takes
// coordinates, never to the one that lays the map out first.
NoeudList places(const QVector<QPoint> &positions)
{
    NoeudList noeuds(positions.size());
    for (int i = 0; i < positions.size(); ++i) {
        noeuds[i].X = positions[i].x();
        noeuds[i].Y = positions[i].y();
    }
    return noeuds;
}
}

// Two overloads are covered. The one taking x0, y0 searches the positions as they stand in the
// list, and the table-driven tests use it; the one taking a surface and a node index recomputes
// and stores the positions before searching. Both answer with a list index, or -1 when no node
// qualifies.
class tst_modDeplacements : public QObject {
    Q_OBJECT

private slots:
    // One candidate seen from a reference node: which of the keys (L, R, D, U) reach it.
    void sectors_data()
    {
        QTest::addColumn<qint32>("x0");
        QTest::addColumn<qint32>("y0");
        QTest::addColumn<qint32>("x");
        QTest::addColumn<qint32>("y");
        QTest::addColumn<QString>("keys");
        QTest::newRow("straight right") << 0 << 0 << 50 << 0 << "R";
        QTest::newRow("straight left") << 0 << 0 << -50 << 0 << "L";
        // Y grows downwards, so a positive offset is D.
        QTest::newRow("straight down") << 0 << 0 << 0 << 50 << "D";
        QTest::newRow("straight up") << 0 << 0 << 0 << -50 << "U";
        QTest::newRow("diagonal down-right") << 0 << 0 << 40 << 40 << "RD";
        QTest::newRow("diagonal up-left") << 0 << 0 << -40 << -40 << "LU";
        QTest::newRow("diagonal up-right") << 0 << 0 << 40 << -40 << "RU";
        QTest::newRow("diagonal down-left") << 0 << 0 << -40 << 40 << "LD";
        // atan(97/100) is about 44.1 degrees and atan(84/100) about 40.0, so the Down sector
        // begins between this row and the next. From there to the end of the Right sector both
        // keys reach the node.
        QTest::newRow("44 degrees") << 0 << 0 << 100 << 97 << "RD";
        QTest::newRow("40 degrees") << 0 << 0 << 100 << 84 << "R";
        // The right sector ends at 47.865 degrees below the axis: 47.856 is in, 47.881 out.
        QTest::newRow("47.856 degrees") << 0 << 0 << 1000 << 1105 << "RD";
        QTest::newRow("47.881 degrees") << 0 << 0 << 1000 << 1106 << "D";
        QTest::newRow("312.144 degrees") << 0 << 0 << 1000 << -1105 << "RU";
        QTest::newRow("312.119 degrees") << 0 << 0 << 1000 << -1106 << "U";
        // The left side mirrors the right: 180 - 47.856 = 132.144.
        QTest::newRow("132.144 degrees") << 0 << 0 << -1000 << 1105 << "LD";
        QTest::newRow("132.119 degrees") << 0 << 0 << -1000 << 1106 << "D";
        // About 10 degrees above the axis, or 349.8 in the measure of the row names: the Right
        // sector has to hold on both sides of the 0/360 seam.
        QTest::newRow("slightly above the x axis") << 0 << 0 << 100 << -18 << "R";
        QTest::newRow("same position") << 7 << -3 << 7 << -3 << "";
        QTest::newRow("away from the centre") << 100 << -50 << 100 << 10 << "D";
        // The offset is -4294967295, which does not fit in 32 bits; wrapped it would be +1 and the
        // node would seem to lie to the right.
        QTest::newRow("across the whole range") << std::numeric_limits<qint32>::max() << 0
                                                << std::numeric_limits<qint32>::min() << 0 << "L";
    }
    void sectors()
    {
        QFETCH(qint32, x0);
        QFETCH(qint32, y0);
        QFETCH(qint32, x);
        QFETCH(qint32, y);
        QFETCH(QString, keys);
        // The reference is itself in the list at index 0, so 1 is the only index a match may
        // return.
        const NoeudList noeuds = places({ { x0, y0 }, { x, y } });
        const QString letters = QStringLiteral("LRDU");
        // The position of a letter in "LRDU" is the direction code: 0 left, 1 right, 2 down, 3 up.
        for (qint32 d = 0; d < 4; ++d) {
            const qint32 expected = keys.contains(letters[d]) ? 1 : -1;
            QCOMPARE(ChercherVoisin(noeuds, x0, y0, d), expected);
        }
        // Codes other than the four directions match nothing.
        QCOMPARE(ChercherVoisin(noeuds, x0, y0, 4), -1);
        QCOMPARE(ChercherVoisin(noeuds, x0, y0, -1), -1);
    }

    // Several candidates; the reference is the first position.
    void choice_data()
    {
        QTest::addColumn<QVector<QPoint>>("positions");
        QTest::addColumn<qint32>("d");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("root alone") << QVector<QPoint> { { 0, 0 } } << qint32(Right) << -1;
        QTest::newRow("nearest, not first")
            << QVector<QPoint> { { 0, 0 }, { 80, 0 }, { 50, 0 } } << qint32(Right) << 2;
        // Straight distances are 100 and about 72.1. Adding the two offsets would give 100 for
        // both, and the tie would go to index 1.
        QTest::newRow("straight line beats along the axis")
            << QVector<QPoint> { { 0, 0 }, { 100, 0 }, { 60, 40 } } << qint32(Right) << 2;
        // Both candidates are 50 away, about 53 degrees off the horizontal, hence inside Down.
        QTest::newRow("tie: lowest index")
            << QVector<QPoint> { { 0, 0 }, { 30, 40 }, { -30, 40 } } << qint32(Down) << 1;
        QTest::newRow("same place never chosen")
            << QVector<QPoint> { { 0, 0 }, { 0, 0 }, { 0, -90 } } << qint32(Up) << 2;
        // Index 1 is only about 22 away but 63 degrees below the axis, past the end of the Right
        // sector.
        QTest::newRow("outside the sector, though nearer")
            << QVector<QPoint> { { 0, 0 }, { 10, 20 }, { 90, 0 } } << qint32(Right) << 2;
        // The search is given coordinates, not an index, so both nodes at 10,10 are passed over.
        QTest::newRow("reference found later in the list")
            << QVector<QPoint> { { 10, 10 }, { -20, 10 }, { 10, 10 } } << qint32(Left) << 1;
    }
    void choice()
    {
        QFETCH(QVector<QPoint>, positions);
        QFETCH(qint32, d);
        QFETCH(qint32, expected);
        const NoeudList noeuds = places(positions);
        QCOMPARE(ChercherVoisin(noeuds, positions[0].x(), positions[0].y(), d), expected);
    }

    // The search lays the map out first and starts from the place the layout gives the node:
    // stale positions would put A right of the root, the layout puts a single child left.
    void searchAfterLayout()
    {
        NoeudList noeuds = outlineMap(QStringLiteral("R\n  A"));
        noeuds[0].X = -1000;
        noeuds[1].X = 500;
        RecordingSurface surface;
        QCOMPARE(ChercherVoisin(noeuds, surface, 0, Right), -1);
        QCOMPARE(ChercherVoisin(noeuds, surface, 0, Left), 1);
        // The layout is written back to the records: the root's stale -1000 is gone.
        QCOMPARE(noeuds[0].X, 0);
        QVERIFY(noeuds[1].X < 0);
        // The list holds indices 0 and 1; a node index past the end gives -1.
        QCOMPARE(ChercherVoisin(noeuds, surface, 2, Left), -1);
    }
};

// No GUI application is needed, since the recording surface takes the place of a window.
QTEST_GUILESS_MAIN(tst_modDeplacements)
#include "tst_modDeplacements.moc"
