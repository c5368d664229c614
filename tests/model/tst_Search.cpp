// The search: the compared form of texts, matches over captions and URLs in walk order, the
// next and previous match wrapping round, and the kept forms following edits.
#include "MapBuilder.h"
#include "model/Search.h"
#include "model/modOperations.h"

#include <QTest>

namespace {

QStringList captions(const NoeudList &noeuds, const std::vector<qint32> &indices)
{
    QStringList out;
    for (qint32 i : indices)
        out << noeuds[i].Legende;
    return out;
}

// Walk order differs from index order: "Tard" is the root's first child but the last record.
NoeudList mixedMap()
{
    NoeudList n = outlineMap(QStringLiteral("Carte\n"
                                            "  Été\n"
                                            "    Forêt\n"
                                            "    Cœur\n"
                                            "  Ça va\n"
                                            "    Straße\n"
                                            "  ETE indien"));
    n[2].URL = QStringLiteral("https://exemple.org/ete");
    modOperations::InsererFils(n, 0);
    n.last().Legende = QStringLiteral("Tard, l’été");
    // Move the new child to the front of the root's list.
    n[0].Fils.prepend(n[0].Fils.takeLast());
    return n;
}

}

class tst_Search : public QObject {
    Q_OBJECT

private slots:
    void key_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedKey");
        QTest::newRow("plain") << "Budget 2024"
                               << "budget 2024";
        QTest::newRow("acute and grave") << "Été À"
                                         << "ete a";
        QTest::newRow("cedilla") << "Ça, garçon"
                                 << "ca, garcon";
        QTest::newRow("circumflex and diaeresis") << "Forêt Noël Ïle"
                                                  << "foret noel ile";
        QTest::newRow("oe ligature") << "Œuvre cœur"
                                     << "oeuvre coeur";
        QTest::newRow("ae ligature") << "Æsop cæcum"
                                     << "aesop caecum";
        QTest::newRow("sharp s") << "Straße STRASSE"
                                 << "strasse strasse";
        QTest::newRow("tilde, ring, slash") << "São Ångström Øre"
                                            << "sao angstrom ore";
        QTest::newRow("compatibility forms") << "ﬁn\u00A0ｆｕｌｌ"
                                             << "fin full";
        QTest::newRow("apostrophes") << "l’été"
                                     << "l'ete";
        QTest::newRow("low comma, from older map files") << "Repas\u201a transports"
                                                         << "repas, transports";
        QTest::newRow("empty") << ""
                               << "";
    }
    void key()
    {
        QFETCH(QString, text);
        QFETCH(QString, expectedKey);
        QCOMPARE(Search::key(text), expectedKey);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("accents typed, none written")
            << "été" << QStringList { "Tard, l’été", "Été", "Forêt", "ETE indien" };
        QTest::newRow("no accents typed")
            << "ete" << QStringList { "Tard, l’été", "Été", "Forêt", "ETE indien" };
        QTest::newRow("URL") << "exemple" << QStringList { "Forêt" };
        QTest::newRow("ligature typed out") << "coeur" << QStringList { "Cœur" };
        QTest::newRow("ligature typed") << "CŒUR" << QStringList { "Cœur" };
        QTest::newRow("sharp s typed out") << "strasse" << QStringList { "Straße" };
        QTest::newRow("cedilla") << "ca va" << QStringList { "Ça va" };
        QTest::newRow("low comma typed for a comma")
            << "tard\u201a l" << QStringList { "Tard, l’été" };
        QTest::newRow("nothing") << "zèbre" << QStringList {};
        QTest::newRow("empty text") << "" << QStringList {};
    }
    void matches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        const NoeudList n = mixedMap();
        NodeSearch s;
        s.run(n, text);
        QCOMPARE(captions(n, s.matches()), found);
        int marks = 0;
        for (std::size_t i = 0; i < s.matchFlags().size(); ++i)
            marks += s.matchFlags()[i];
        QCOMPARE(marks, int(found.size()));
        for (qint32 i : s.matches())
            QVERIFY(s.matchFlags()[std::size_t(i)]);
    }

    // Positions in the matches of "e": walk order Carte, Tard, Été, Forêt, Cœur, Straße,
    // ETE indien, that is indices 0, 7, 1, 2, 3, 5, 6; only "Ça va" (4) holds no "e".
    void nextAndPrevious_data()
    {
        QTest::addColumn<qint32>("from");
        QTest::addColumn<int>("startingAt");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::newRow("root, previous wraps") << 0 << 0 << 1 << 6;
        QTest::newRow("a match in the middle") << 2 << 3 << 4 << 2;
        QTest::newRow("last match, next wraps") << 6 << 6 << 0 << 5;
        QTest::newRow("a node that is no match") << 4 << 5 << 5 << 4;
        QTest::newRow("record last, walked second") << 7 << 1 << 2 << 0;
        QTest::newRow("no selection") << -1 << 0 << 0 << 6;
        QTest::newRow("past the end") << 99 << 0 << 0 << 6;
    }
    void nextAndPrevious()
    {
        QFETCH(qint32, from);
        QFETCH(int, startingAt);
        QFETCH(int, next);
        QFETCH(int, previous);
        const NoeudList n = mixedMap();
        NodeSearch s;
        s.run(n, QStringLiteral("e"));
        QCOMPARE(s.matches(), (std::vector<qint32> { 0, 7, 1, 2, 3, 5, 6 }));
        QCOMPARE(s.atOrAfter(from), startingAt);
        QCOMPARE(s.after(from), next);
        QCOMPARE(s.before(from), previous);
    }

    void nothingFoundGivesNoPosition()
    {
        const NoeudList n = mixedMap();
        NodeSearch s;
        s.run(n, QStringLiteral("xyz"));
        QCOMPARE(s.atOrAfter(0), -1);
        QCOMPARE(s.after(0), -1);
        QCOMPARE(s.before(0), -1);
        QCOMPARE(s.indexOf(0), -1);
    }

    // The forms kept between searches never outlive the texts they came from: a renamed node,
    // a removal that renumbers, a new map of another size.
    void keptFormsFollowEdits()
    {
        NoeudList n = mixedMap();
        NodeSearch s;
        s.run(n, QStringLiteral("foret"));
        QCOMPARE(captions(n, s.matches()), QStringList { "Forêt" });
        n[2].Legende = QStringLiteral("Plaine");
        n[5].Legende = QStringLiteral("Forêt noire");
        s.run(n, QStringLiteral("foret"));
        QCOMPARE(captions(n, s.matches()), QStringList { "Forêt noire" });
        // Removing "Été" renumbers everything after it.
        QVERIFY(!modOperations::SupprimerNoeud(n, 1));
        s.run(n, QStringLiteral("e"));
        QCOMPARE(captions(n, s.matches()),
            QStringList({ "Carte", "Tard, l’été", "Forêt noire", "ETE indien" }));
        const NoeudList small = outlineMap(QStringLiteral("Seul"));
        s.run(small, QStringLiteral("seul"));
        QCOMPARE(s.matches(), std::vector<qint32> { 0 });
        QCOMPARE(s.matchFlags().size(), std::size_t(1));
    }

    // The walk order is kept between searches only while no child list changes, however it
    // is changed: in place, by insertion or by moving a branch.
    void walkOrderFollowsReshaping()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  za\n    zx\n  zb\n  zc"));
        NodeSearch s;
        s.run(n, QStringLiteral("z"));
        QCOMPARE(captions(n, s.matches()), QStringList({ "za", "zx", "zb", "zc" }));
        n[0].Fils[0] = 4;
        n[0].Fils[2] = 1;
        s.run(n, QStringLiteral("z"));
        QCOMPARE(captions(n, s.matches()), QStringList({ "zc", "zb", "za", "zx" }));
        // The branch "zx" moves under "zb", the records staying where they are.
        n[1].Fils.clear();
        n[1].NbFils = 0;
        n[3].Fils.append(2);
        n[3].NbFils = 1;
        s.run(n, QStringLiteral("z"));
        QCOMPARE(captions(n, s.matches()), QStringList({ "zc", "zb", "zx", "za" }));
        modOperations::InsererFils(n, 4);
        n.last().Legende = QStringLiteral("zy");
        s.run(n, QStringLiteral("z"));
        QCOMPARE(captions(n, s.matches()), QStringList({ "zc", "zy", "zb", "zx", "za" }));
    }

    // A damaged child list (a node listed twice, an index past the end) is walked once.
    void damagedTree()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  a\n  b"));
        n[0].Fils = { 1, 1, 57, 2 };
        n[0].NbFils = 4;
        n[2].Fils = { 0 };
        n[2].NbFils = 1;
        NodeSearch s;
        s.run(n, QStringLiteral("a"));
        QCOMPARE(s.matches(), std::vector<qint32> { 1 });
        s.run(n, QStringLiteral("r"));
        QCOMPARE(s.matches(), std::vector<qint32> { 0 });
    }
};

QTEST_GUILESS_MAIN(tst_Search)
#include "tst_Search.moc"
