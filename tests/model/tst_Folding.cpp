// Folding on the node records: what is hidden, the counts, showing down to a level,
// unfolding the path to a node, and the node that shows in the place of a hidden one.
#include "MapBuilder.h"
#include "model/Folding.h"

#include <QTest>

namespace {

// Indices in line order:
// 0 R, 1 A, 2 A1, 3 A11, 4 A12, 5 A2, 6 B, 7 B1, 8 C
const char *const Map = "R\n"
                        "  A\n"
                        "    A1\n"
                        "      A11\n"
                        "      A12\n"
                        "    A2\n"
                        "  B\n"
                        "    B1\n"
                        "  C";

// Sets the flags straight on a fresh copy of the map, not through Folding::toggle, so the starting
// state of a test does not depend on the code being tested. Indices must lie in 0 to 8.
NoeudList fold(const QList<qint32> &folded)
{
    NoeudList n = outlineMap(QString::fromUtf8(Map));
    for (qint32 i : folded)
        n[i].folded = true;
    return n;
}

// Turns the flags from hiddenNodes into an ascending list of indices. The loop is bounded by the
// size of the flags, not of the map, because hiddenNodes gives an empty vector when nothing is
// folded.
QList<qint32> caches(const NoeudList &n)
{
    const std::vector<bool> h = Folding::hiddenNodes(n);
    QList<qint32> out;
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i])
            out << qint32(i);
    return out;
}

// Reads back the flags stored in the records, whether or not the folded node is itself hidden. The
// result is ascending, so expected lists must be written in that order.
QList<qint32> folded(const NoeudList &n)
{
    QList<qint32> out;
    for (qint32 i = 0; i < n.size(); ++i)
        if (n[i].folded)
            out << i;
    return out;
}

}

class tst_Folding : public QObject {
    Q_OBJECT

private slots:
    void hidden_data()
    {
        QTest::addColumn<QList<qint32>>("folded");
        QTest::addColumn<QList<qint32>>("caches");
        QTest::newRow("nothing") << QList<qint32> {} << QList<qint32> {};
        QTest::newRow("a branch") << QList<qint32> { 1 } << QList<qint32> { 2, 3, 4, 5 };
        // A1 (2) is folded but also hidden, since A (1) above it is folded. Its own fold adds
        // nothing: 3 and 4 already lie below 1, so the result equals that of folding 1 alone.
        QTest::newRow("two levels, nested")
            << QList<qint32> { 1, 2 } << QList<qint32> { 2, 3, 4, 5 };
        QTest::newRow("deep") << QList<qint32> { 2 } << QList<qint32> { 3, 4 };
        QTest::newRow("the root") << QList<qint32> { 0 }
                                  << QList<qint32> { 1, 2, 3, 4, 5, 6, 7, 8 };
        // A folded node stays visible and hides what is below it: 2 hides 3 and 4, 6 hides 7,
        // while 2 and 6 are absent from the list.
        QTest::newRow("siblings") << QList<qint32> { 2, 6 } << QList<qint32> { 3, 4, 7 };
    }
    void hidden()
    {
        QFETCH(QList<qint32>, folded);
        QFETCH(QList<qint32>, caches);
        const NoeudList n = fold(folded);
        // The local made by QFETCH has the same name as the helper, so the :: is needed to reach
        // the function.
        QCOMPARE(::caches(n), caches);
        QCOMPARE(Folding::anyFolded(n), !folded.isEmpty());
        // Nothing folded: no flags at all, so callers skip the test per node.
        QCOMPARE(Folding::hiddenNodes(n).empty(), folded.isEmpty());
    }

    void counts_data()
    {
        QTest::addColumn<qint32>("noeud");
        QTest::addColumn<qint32>("count");
        QTest::newRow("root") << 0 << 8;
        // The node itself is not counted: A holds 2, 3, 4 and 5, which makes 4.
        QTest::newRow("A") << 1 << 4;
        QTest::newRow("A1") << 2 << 2;
        QTest::newRow("leaf") << 8 << 0;
        QTest::newRow("no node") << 42 << 0;
    }
    void counts()
    {
        QFETCH(qint32, noeud);
        QFETCH(qint32, count);
        // Folds inside the branch do not change what it holds.
        QCOMPARE(Folding::descendantCount(fold({ 2 }), noeud), count);
    }

    void toggle()
    {
        NoeudList n = fold({});
        // The result says whether the flag was changed, not its new state: folding and unfolding
        // both return true.
        QVERIFY(Folding::toggle(n, 1));
        QVERIFY(n[1].folded);
        QVERIFY(Folding::toggle(n, 1));
        QVERIFY(!n[1].folded);
        // A leaf has no branch to hide, and no index is written past the map.
        QVERIFY(!Folding::toggle(n, 8));
        QVERIFY(!Folding::toggle(n, -1));
        // 9 equals the size of the map, the first index out of range.
        QVERIFY(!Folding::toggle(n, 9));
        QCOMPARE(folded(n), QList<qint32> {});
    }

    void toLevel_data()
    {
        QTest::addColumn<qint32>("level");
        QTest::addColumn<QList<qint32>>("before");
        QTest::addColumn<QList<qint32>>("after");
        QTest::newRow("1: the root alone") << 1 << QList<qint32> {} << QList<qint32> { 0 };
        // Levels count from 1 at the root. At level 2 stand A (1), B (6) and C (8); C has no
        // children, so it gets no fold.
        QTest::newRow("2: leaves stay open") << 2 << QList<qint32> {} << QList<qint32> { 1, 6 };
        // The earlier folds on 0, 1 and 6 would hide level 3, so they are cleared. Of the nodes at
        // level 3, A1 (2) alone has children and is folded.
        QTest::newRow("3, other folds dropped")
            << 3 << QList<qint32> { 0, 1, 6 } << QList<qint32> { 2 };
        QTest::newRow("9: deeper than the map") << 9 << QList<qint32> { 1 } << QList<qint32> {};
    }
    void toLevel()
    {
        QFETCH(qint32, level);
        QFETCH(QList<qint32>, before);
        QFETCH(QList<qint32>, after);
        NoeudList n = fold(before);
        // foldToLevel reports whether a flag changed, hence the comparison of the two lists. A
        // second call with the same level finds nothing to do and returns false.
        QCOMPARE(Folding::foldToLevel(n, level), before != after);
        QCOMPARE(folded(n), after);
        QVERIFY(!Folding::foldToLevel(n, level));
        QCOMPARE(Folding::unfoldAll(n), !after.isEmpty());
        QCOMPARE(folded(n), QList<qint32> {});
        QVERIFY(!Folding::unfoldAll(n));
    }

    void pathAndShownAncestor_data()
    {
        QTest::addColumn<QList<qint32>>("folded");
        QTest::addColumn<qint32>("noeud");
        QTest::addColumn<qint32>("shown");
        QTest::addColumn<QList<qint32>>("after");
        // The fold on B is not on the path to A11 (3), so 3 stands for itself and the fold on 6 is
        // kept.
        QTest::newRow("visible") << QList<qint32> { 6 } << 3 << 3 << QList<qint32> { 6 };
        QTest::newRow("below one fold") << QList<qint32> { 2 } << 4 << 2 << QList<qint32> {};
        QTest::newRow("highest fold shows")
            << QList<qint32> { 0, 1, 2 } << 3 << 0 << QList<qint32> {};
        // A node's own fold hides its children, not the node. Showing 2 therefore clears the fold
        // on 1 and leaves the one on 2.
        QTest::newRow("own fold kept") << QList<qint32> { 1, 2 } << 2 << 1 << QList<qint32> { 2 };
        QTest::newRow("no node") << QList<qint32> { 1 } << 20 << -1 << QList<qint32> { 1 };
    }
    void pathAndShownAncestor()
    {
        QFETCH(QList<qint32>, folded);
        QFETCH(qint32, noeud);
        QFETCH(qint32, shown);
        QFETCH(QList<qint32>, after);
        NoeudList n = fold(folded);
        QCOMPARE(Folding::shownAncestor(n, noeud), shown);
        QCOMPARE(Folding::unfoldPathTo(n, noeud), folded != after);
        QCOMPARE(::folded(n), after);
        // Once the path is open, the node must stand for itself. The row without a valid node has
        // -1 here and skips this.
        if (shown >= 0)
            QCOMPARE(Folding::shownAncestor(n, noeud), noeud);
    }

    // A cycle in the child lists cannot hang a walk.
    void damagedTree()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  a\n    b"));
        // b now lists its own ancestors R and a, which closes the loop 0, 1, 2, 0. The count is
        // set with the list so that the two agree.
        n[2].Fils = { 0, 1 };
        n[2].NbFils = 2;
        n[1].folded = true;
        // Following b's list would lead back to 0 and 1, yet neither is hidden by the fold on 1: 2
        // alone is.
        QCOMPARE(caches(n), QList<qint32> { 2 });
        // 1 and 2 are each counted once, and the root is not counted as its own descendant.
        QCOMPARE(Folding::descendantCount(n, 0), 2);
        QCOMPARE(Folding::shownAncestor(n, 2), 1);
        QVERIFY(Folding::unfoldPathTo(n, 2));
    }
};

QTEST_GUILESS_MAIN(tst_Folding)
#include "tst_Folding.moc"
