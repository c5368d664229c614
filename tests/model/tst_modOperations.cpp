// The node store: insertion, removal with renumbering, the nearest-node test, the caption.
#include "MapBuilder.h"
#include "VersionTexts.h"
#include "model/Document.h"
#include "model/modOperations.h"

#include <QTest>

using namespace modOperations;

// The operations return a refusal that tests true when it holds a message.
// QVERIFY(!InsererFils(...)) therefore means that the insertion was done.
class tst_modOperations : public QObject {
    Q_OBJECT

private slots:
    void insertion()
    {
        NoeudList n = outlineMap(QStringLiteral("R"));
        // With the parent at 5, the zero X checked below shows that a new child does not take its
        // parent's position.
        n[0].X = 5;
        QVERIFY(!InsererFils(n, 0));
        QCOMPARE(n[0].NbFils, quint8(1));
        // The new record goes to the end of the store, so its index is the size before the
        // insertion: 1, then 2. The parent's Fils and NbFils must change together.
        QCOMPARE(n[0].Fils, QVector<qint32>({ 1 }));
        QVERIFY(!InsererFils(n, 0));
        QCOMPARE(n[0].Fils, QVector<qint32>({ 1, 2 }));
        const Noeud &added = n.last();
        QVERIFY(added.Legende.isEmpty() && added.URL.isEmpty());
        QCOMPARE(added.X, 0);
        QCOMPARE(added.Y, 0);
        QVERIFY(!added.PosForcee);
        QCOMPARE(added.NbFils, quint8(0));
    }

    void insertionRefused_data()
    {
        QTest::addColumn<qint32>("parent");
        QTest::addColumn<int>("children");
        QTest::newRow("no selection") << -1 << 0;
        QTest::newRow("past the end") << 1 << 0;
        // NbFils is a quint8, so 255 is the largest count it can hold; one more child would wrap
        // it to 0. The test fills the root through real insertions first, and each of those must
        // succeed.
        QTest::newRow("255 children") << 0 << 255;
    }
    void insertionRefused()
    {
        QFETCH(qint32, parent);
        QFETCH(int, children);
        NoeudList n = outlineMap(QStringLiteral("R"));
        for (int i = 0; i < children; ++i)
            QVERIFY(!InsererFils(n, 0));
        // Taken after the filling loop, so that it holds the state just before the refused call:
        // 256 records in the last row, 1 in the others.
        const NoeudList before = n;
        const auto refusal = InsererFils(n, parent);
        QVERIFY(refusal);
        QCOMPARE(refusal->icon, MsgIcon::Warning);
        QCOMPARE(n.size(), before.size());
        QCOMPARE(n[0].NbFils, before[0].NbFils);
    }

    void removalRefused_data()
    {
        QTest::addColumn<qint32>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("root") << 0 << QStringLiteral("impossible de supprimer le premier noeud !");
        QTest::newRow("none") << -1
                              << QStringLiteral("Tentative de suppression d'un noeud inexistant");
        // 3 is the size of the map R, A, B, the first index past its end.
        QTest::newRow("past end") << 3
                                  << QStringLiteral(
                                         "Tentative de suppression d'un noeud inexistant");
    }
    void removalRefused()
    {
        QFETCH(qint32, index);
        QFETCH(QString, text);
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n  B"));
        const auto refusal = SupprimerNoeud(n, index);
        QVERIFY(refusal);
        // Text, title and icon are compared at once. The parentheses around the braces keep the
        // preprocessor from splitting the macro's arguments at the commas.
        QCOMPARE(*refusal, (Message { text, QStringLiteral("Erreur..."), MsgIcon::Warning }));
        QCOMPARE(n.size(), 3);
        QCOMPARE(n[0].Fils, QVector<qint32>({ 1, 2 }));
    }

    void removalTakesSubtreeAndRenumbers()
    {
        // 0 R, 1 A, 2 A1, 3 A11, 4 B, 5 B1, 6 C
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n    A1\n      A11\n  B\n    B1\n  C"));
        // Records 1, 2 and 3 go, and those behind them move down by three: B 4 to 1, B1 5 to 2, C
        // 6 to 3. The stored child indices must follow, so the root's list 1, 4, 6 becomes 1, 3
        // and B's list 5 becomes 2.
        QVERIFY(!SupprimerNoeud(n, 1));
        QCOMPARE(n.size(), 4);
        QStringList captions;
        for (const Noeud &x : n)
            captions << x.Legende;
        QCOMPARE(captions, QStringList({ "R", "B", "B1", "C" }));
        QCOMPARE(n[0].NbFils, quint8(2));
        QCOMPARE(n[0].Fils, QVector<qint32>({ 1, 3 }));
        QCOMPARE(n[1].Fils, QVector<qint32>({ 2 }));
        QCOMPARE(n[3].NbFils, quint8(0));

        // Removing the only child leaves a leaf; removing the last record moves nothing.
        QVERIFY(!SupprimerNoeud(n, 2));
        QCOMPARE(n[1].NbFils, quint8(0));
        // Removing B1 moved C from 3 to 2, so the same index now names C, the last record.
        QVERIFY(!SupprimerNoeud(n, 2));
        QCOMPARE(n.size(), 2);
        QCOMPARE(n[0].Fils, QVector<qint32>({ 1 }));
    }

    // One branch of 199999 nodes, each the child of the one before. A removal that recursed once
    // per level would risk exhausting the call stack.
    void removalOfDeepChain()
    {
        NoeudList n = chainMap(200000);
        QVERIFY(!SupprimerNoeud(n, 1));
        QCOMPARE(n.size(), 1);
        QCOMPARE(n[0].NbFils, quint8(0));
    }

    void nearestNode()
    {
        // The six other nodes stay at 1000, beyond every radius used here, so 3 and 7 are the sole
        // candidates around the point 0, 0.
        NoeudList n(8);
        for (Noeud &x : n)
            x.X = 1000;
        n[3].X = -10;
        n[7].X = 10;
        // Halfway between 3 and 7: the lower index wins.
        QCOMPARE(NoeudProche(n, 0, 0, 28), 3);
        // Distance 10 equal to the radius: strictly below is needed.
        QCOMPARE(NoeudProche(n, 0, 0, 10), -1);
        // Both nodes are at distance 10, below 11, and the tie again goes to the lower index.
        QCOMPARE(NoeudProche(n, 0, 0, 11), 3);
        // Distances are rounded before the comparison: 10.4 rounds to 10.
        n[3] = Noeud {};
        n[3].X = 10;
        n[3].Y = 3; // sqrt(109) = 10.44
        // Node 7 goes back out of reach, which leaves 3 as the one candidate.
        n[7].X = 1000;
        QCOMPARE(NoeudProche(n, 0, 0, 11), 3);
    }

    void caption_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("modifie");
        QTest::addColumn<QString>("title");
        QTest::newRow("new") << QString() << false << frameCaption();
        QTest::newRow("new edited") << QString() << true << frameCaption(QStringLiteral("*"));
        // The part handed to frameCaption is the path in brackets and a space, then a star if the
        // map is modified. Without a file name the brackets and the space go too, and the star
        // stands alone.
        QTest::newRow("file") << QStringLiteral("/home/a/projet.rfx") << false
                              << frameCaption(QStringLiteral("[/home/a/projet.rfx] "));
        QTest::newRow("file edited") << QStringLiteral("/home/a/projet.rfx") << true
                                     << frameCaption(QStringLiteral("[/home/a/projet.rfx] *"));
        // Brackets and spaces inside the path are kept as they are, with no escaping.
        QTest::newRow("brackets and spaces")
            << QStringLiteral("/tmp/mes [cartes]/a b.rfx") << false
            << frameCaption(QStringLiteral("[/tmp/mes [cartes]/a b.rfx] "));
    }
    void caption()
    {
        QFETCH(QString, file);
        QFETCH(bool, modifie);
        QFETCH(QString, title);
        Document doc;
        doc.NomFichier = file;
        doc.Modifie = modifie;
        QCOMPARE(MajTitre(doc), title);
    }

    void newMap()
    {
        Document doc;
        // Each field starts with a value that a new map must not keep. The current node 7 in
        // particular would point past the single record left.
        doc.Noeuds = balancedMap(50);
        doc.NomFichier = QStringLiteral("/a.rfx");
        doc.Modifie = true;
        doc.NoeudCourant = 7;
        NouveauMindmap(doc);
        QCOMPARE(doc.Noeuds.size(), 1);
        QCOMPARE(doc.Noeuds[0].Legende, QStringLiteral("SANS TITRE"));
        QCOMPARE(doc.Noeuds[0].NbFils, quint8(0));
        QCOMPARE(doc.NoeudCourant, 0);
        // A file name or a set modified flag would add to the caption, so the bare caption shows
        // that both were cleared.
        QCOMPARE(MajTitre(doc), frameCaption());
    }
};

QTEST_GUILESS_MAIN(tst_modOperations)
#include "tst_modOperations.moc"
