// The tree's one walk: order, levels, the way back up, and damaged child lists.
#include "MapBuilder.h"
#include "model/TreeWalk.h"

#include <QTest>

namespace {

// "+index/parent/slot@level" on the way down, "-index" on the way back up.
QStringList trace(const NoeudList &noeuds, qint32 start, qint32 level)
{
    QStringList steps;
    walkTree(
        noeuds, start, level,
        [&](const TreeStep &s) {
            steps << QStringLiteral("+%1/%2/%3@%4")
                         .arg(s.node)
                         .arg(s.parent)
                         .arg(s.slot)
                         .arg(s.level);
        },
        [&](const TreeStep &s) { steps << QStringLiteral("-%1").arg(s.node); });
    return steps;
}

// Sets the child list of `node`, and its count (which may differ from the list's size).
void lister(NoeudList &n, int node, const QVector<qint32> &fils, int nbFils)
{
    n[node].Fils = fils;
    n[node].NbFils = quint8(nbFils);
}

}

class tst_TreeWalk : public QObject {
    Q_OBJECT

private slots:
    void order_data()
    {
        QTest::addColumn<QString>("map");
        // Child lists to damage, as node: children (count): empty for none.
        QTest::addColumn<QVector<QVector<qint32>>>("lists");
        QTest::addColumn<qint32>("start");
        QTest::addColumn<QStringList>("steps");

        const QString map = QStringLiteral("R\n  A\n    B\n  C");
        QTest::newRow("subtrees before the next sibling")
            << map << QVector<QVector<qint32>> {} << 0
            << QStringList { "+0/-1/-1@1", "+1/0/0@2", "+2/1/0@3", "-2", "-1", "+3/0/1@2", "-3",
                   "-0" };
        QTest::newRow("a subtree alone") << map << QVector<QVector<qint32>> {} << 1
                                         << QStringList { "+1/-1/-1@1", "+2/1/0@2", "-2", "-1" };
        QTest::newRow("a start out of range")
            << map << QVector<QVector<qint32>> {} << 4 << QStringList {};
        // Node 0 lists 3, 1, 3 again, an index out of range and itself; slots keep counting.
        QTest::newRow("a node twice, the root and a stranger")
            << map << QVector<QVector<qint32>> { { 0, 5, 3, 1, 3, 9, 0 } } << 0
            << QStringList { "+0/-1/-1@1", "+3/0/0@2", "-3", "+1/0/1@2", "+2/1/0@3", "-2", "-1",
                   "-0" };
        // B lists its grandparent and the root: a loop is not followed.
        QTest::newRow("a loop") << map << QVector<QVector<qint32>> { { 2, 2, 1, 0 } } << 1
                                << QStringList { "+1/-1/-1@1", "+2/1/0@2", "-2", "-1" };
        // A counts two children but lists one, C counts none but lists one.
        QTest::newRow("counts and lists disagree")
            << map << QVector<QVector<qint32>> { { 1, 2, 2 }, { 3, 0, 2 } } << 0
            << QStringList { "+0/-1/-1@1", "+1/0/0@2", "+2/1/0@3", "-2", "-1", "+3/0/1@2", "-3",
                   "-0" };
        // A lists C too: C stays where it was first met, under A.
        QTest::newRow("shared node") << map << QVector<QVector<qint32>> { { 1, 2, 2, 3 } } << 0
                                     << QStringList { "+0/-1/-1@1", "+1/0/0@2", "+2/1/0@3", "-2",
                                            "+3/1/1@3", "-3", "-1", "-0" };
    }
    void order()
    {
        QFETCH(QString, map);
        QFETCH(QVector<QVector<qint32>>, lists);
        QFETCH(qint32, start);
        QFETCH(QStringList, steps);
        NoeudList n = outlineMap(map);
        for (const QVector<qint32> &l : lists)
            lister(n, l[0], l.mid(2), l[1]);
        QCOMPARE(trace(n, start, 1), steps);
    }

    // Far deeper than the call stack could follow, and each way down has its way back up.
    void deepChain()
    {
        const NoeudList n = chainMap(200000);
        qint32 deepest = 0;
        qint64 open = 0;
        qint64 maxOpen = 0;
        walkTree(
            n, 0, 0,
            [&](const TreeStep &s) {
                deepest = std::max(deepest, s.level);
                maxOpen = std::max(maxOpen, ++open);
            },
            [&](const TreeStep &) { --open; });
        QCOMPARE(deepest, 199999);
        QCOMPARE(maxOpen, qint64(200000));
        QCOMPARE(open, qint64(0));
    }

    // The walk reads the child lists again after each visit, so a visitor may move the nodes
    // of a shared array (which detaches it) while the walk goes on.
    void visitorWritesPositions()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n    B\n  C"));
        const NoeudList copy = n;
        int visits = 0;
        walkTree(n, 0, 0, [&](const TreeStep &s) {
            n[s.node].X = 10 * s.level;
            ++visits;
        });
        QCOMPARE(visits, 4);
        QCOMPARE(n[2].X, 20);
        QCOMPARE(copy[2].X, 0);
    }
};

QTEST_GUILESS_MAIN(tst_TreeWalk)
#include "tst_TreeWalk.moc"
