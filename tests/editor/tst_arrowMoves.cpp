// The arrow moves: each selects the neighbour the search finds and redraws, or leaves the
// selection and the picture as they are.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "editor/modDeplacements_Aller.h"

#include <QPoint>
#include <QTest>

using namespace modDeplacements;

class tst_arrowMoves : public QObject {
    Q_OBJECT

private slots:
    // The moves on a laid-out map: the root with four children pinned around it.
    void moves_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qint32>("expected"); // -1: the selection stays and nothing is drawn
        QTest::newRow("right") << 0 << int(Right) << 1;
        QTest::newRow("up") << 0 << int(Up) << 2;
        QTest::newRow("left") << 0 << int(Left) << 3;
        QTest::newRow("down") << 0 << int(Down) << 4;
        QTest::newRow("back to the root") << 3 << int(Right) << 0;
        QTest::newRow("nothing further right") << 1 << int(Right) << -1;
        QTest::newRow("nothing selected") << -1 << int(Right) << -1;
        QTest::newRow("selection past the end") << 5 << int(Left) << -1;
    }
    void moves()
    {
        QFETCH(qint32, start);
        QFETCH(int, direction);
        QFETCH(qint32, expected);
        Document doc;
        doc.Noeuds = outlineMap(QStringLiteral("R\n  E\n  N\n  O\n  S"));
        const QPoint ou[] = { { 0, 0 }, { 120, 0 }, { 0, -120 }, { -120, 0 }, { 0, 120 } };
        for (int i = 1; i < 5; ++i) {
            doc.Noeuds[i].X = ou[i].x();
            doc.Noeuds[i].Y = ou[i].y();
            doc.Noeuds[i].PosForcee = true;
        }
        doc.NoeudCourant = start;
        RecordingSurface surface;
        bool (*const go[])(Document &, Surface &, const DrawOptions &)
            = { AllerAGauche, AllerADroite, AllerEnBas, AllerEnHaut };
        const bool moved = go[direction](doc, surface, DrawOptions {});
        QCOMPARE(moved, expected >= 0);
        QCOMPARE(doc.NoeudCourant, expected >= 0 ? expected : start);
        QCOMPARE(surface.calls(QStringLiteral("clear")).size(), expected >= 0 ? 1 : 0);
        QVERIFY(!doc.Modifie);
    }
};

QTEST_GUILESS_MAIN(tst_arrowMoves)
#include "tst_arrowMoves.moc"
