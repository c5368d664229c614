// Branch edits on the node array: what each one does, what it refuses, and that its revert
// gives back the very same array, selection and map file; a seeded run of many edits undone.
#include "MapBuilder.h"
#include "files/modES.h"
#include "model/BranchOps.h"
#include "model/modOperations.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace BranchOps;

namespace {

// Every record after its parent, listed once, reachable; counts within 255.
bool invariants(const NoeudList &noeuds)
{
    // Counts, for each record, how many times a parent lists it.
    QVector<int> lists(noeuds.size(), 0);
    for (qint32 i = 0; i < noeuds.size(); ++i) {
        const Noeud &n = noeuds[i];
        // Fils may hold more entries than NbFils, but not fewer; only the first NbFils are
        // followed.
        if (n.Fils.size() < n.NbFils)
            return false;
        for (int k = 0; k < n.NbFils; ++k) {
            const qint32 c = n.Fils[k];
            // A child must come after its parent in the array. This rules out cycles and keeps
            // record 0, the root, from being listed as a child.
            if (c <= i || c >= noeuds.size())
                return false;
            ++lists[c];
        }
    }
    // One listing each means no orphan and no shared child. As a parent's index is lower than its
    // child's, going up from any record ends at 0, so this also proves that all are reachable.
    for (qint32 i = 1; i < noeuds.size(); ++i)
        if (lists[i] != 1)
            return false;
    return true;
}

// Returns the first difference as text, or an empty string, so that a failed QCOMPARE says what
// differs. Records are compared index by index: the same tree stored in another order counts as
// different, which is what an exact revert needs.
QString difference(const Document &a, const Document &b)
{
    if (a.NoeudCourant != b.NoeudCourant)
        return QStringLiteral("selection %1 != %2").arg(a.NoeudCourant).arg(b.NoeudCourant);
    if (a.Noeuds.size() != b.Noeuds.size())
        return QStringLiteral("size %1 != %2").arg(a.Noeuds.size()).arg(b.Noeuds.size());
    for (qint32 i = 0; i < a.Noeuds.size(); ++i) {
        const Noeud &x = a.Noeuds[i];
        const Noeud &y = b.Noeuds[i];
        if (x.Legende != y.Legende || x.URL != y.URL || x.X != y.X || x.Y != y.Y
            || x.PosForcee != y.PosForcee || x.NbFils != y.NbFils || x.Fils != y.Fils)
            return QStringLiteral("record %1 differs").arg(i);
    }
    return {};
}

QByteArray file(const Document &doc)
{
    return modES::Enregistrer(doc.Noeuds, 800, 600).bytes;
}

// R with A (a1, a2 forced at (30, 40)), B (b1) and C; A carries a URL.
Document sample()
{
    Document doc;
    // The records come in outline order: R 0, A 1, a1 2, a2 3, B 4, b1 5, C 6. The tests below
    // rely on these indexes, and on 7 being the first one past the end.
    doc.Noeuds = outlineMap(QStringLiteral("R\n  A\n    a1\n    a2\n  B\n    b1\n  C"));
    doc.Noeuds[1].URL = QStringLiteral("http://a");
    doc.Noeuds[3].X = 30;
    doc.Noeuds[3].Y = 40;
    doc.Noeuds[3].PosForcee = true;
    doc.NoeudCourant = 2;
    return doc;
}

// Finds a node by caption, and failing that reads the text as an index, so that rows can name
// places that don't exist: "-1" or "99". The first match wins, so after a paste "A" is still the
// original and the copy needs its number. Text that is neither, such as an empty one, gives 0.
qint32 index(const Document &doc, const QString &legende)
{
    for (qint32 i = 0; i < doc.Noeuds.size(); ++i)
        if (doc.Noeuds[i].Legende == legende)
            return i;
    return legende.toInt();
}

// One edit of a table row: applied, it says whether it changed anything and gives a revert.
using Edit = std::function<std::optional<Message>(Document &, std::function<void(Document &)> &)>;

// Turns the result of any edit into a refusal and a revert. There are three outcomes: a change
// sets annul, a refusal returns a message, and an edit with nothing to do gives neither. The
// change is copied into the lambda because r is gone when the revert runs.
template <typename R> std::optional<Message> keep(R r, std::function<void(Document &)> &annul)
{
    if (r.change)
        annul = [c = *r.change](Document &d) { revert(d, c); };
    return r.refusal;
}

// Builds the edit named by a row. The strings are captured by value, since the function returned
// outlives the arguments, and the captions are looked up only when it runs, on the document it is
// given.
Edit edition(const QString &op, const QString &a, const QString &b)
{
    return [=](Document &d, std::function<void(Document &)> &annul) -> std::optional<Message> {
        const qint32 x = index(d, a);
        const qint32 y = index(d, b);
        if (op == QLatin1String("up"))
            return keep(moveBefore(d, x), annul);
        if (op == QLatin1String("down"))
            return keep(moveAfter(d, x), annul);
        if (op == QLatin1String("reparent"))
            return keep(reparent(d, x, y), annul);
        if (op == QLatin1String("cut"))
            return keep(removeBranch(d, x), annul);
        // The branch is copied out before the insertion starts, so a node can be pasted inside its
        // own branch without the copy growing as it is made.
        if (op == QLatin1String("paste"))
            return keep(insertBranch(d, y, extractBranch(d.Noeuds, x)), annul);
        // Here a is not a node but the place among the children of b: 1 puts the new node second.
        if (op == QLatin1String("sibling"))
            return keep(insertBranch(d, y, NoeudList(1), x), annul);
        // For a rename, b is the new caption itself; the index y is not used.
        return keep(rename(d, x, b), annul);
    };
}

}

// Most tests start from sample(), edit it, and check the tree, the selection and the refusal.
// Reverts are then compared with a copy taken before the edit, both record by record and as saved
// bytes.
class tst_BranchOps : public QObject {
    Q_OBJECT

private slots:
    void edits_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // In these texts a2* is the sample's node with a forced position. The star must follow it
        // wherever its branch goes.
        QTest::addColumn<QString>("after"); // empty: nothing changes
        // A caption or an index, looked up by index() in the edited document. The sample starts
        // with 2, the node a1, selected.
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("up") << "up"
                            << "B"
                            << ""
                            << "R[B[b1],A[a1,a2*],C]"
                            << "2"
                            << "";
        // There is nothing before A to pass, so the edit does nothing and gives no message; the
        // root and a last child moved down behave the same way.
        QTest::newRow("up, first child") << "up"
                                         << "A"
                                         << ""
                                         << ""
                                         << "2"
                                         << "";
        QTest::newRow("down") << "down"
                              << "a1"
                              << ""
                              << "R[A[a2*,a1],B[b1],C]"
                              << "2"
                              << "";
        QTest::newRow("down, last child") << "down"
                                          << "C"
                                          << ""
                                          << ""
                                          << "2"
                                          << "";
        QTest::newRow("up, root") << "up"
                                  << "0"
                                  << ""
                                  << ""
                                  << "2"
                                  << "";
        // Under a later node: the branch's records go to the end of the array.
        QTest::newRow("reparent under a later node") << "reparent"
                                                     << "A"
                                                     << "b1"
                                                     << "R[B[b1[A[a1,a2*]]],C]"
                                                     << "A"
                                                     << "";
        // The new parent A (1) already comes before b1 (5) in the array, so parent-first order
        // holds without a move to the end.
        QTest::newRow("reparent under an earlier node") << "reparent"
                                                        << "b1"
                                                        << "A"
                                                        << "R[A[a1,a2*,b1],B,C]"
                                                        << "b1"
                                                        << "";
        // Dropping a node on its own parent moves it to the last place: A goes from first to
        // third.
        QTest::newRow("reparent to the end of its own parent") << "reparent"
                                                               << "A"
                                                               << "R"
                                                               << "R[B[b1],C,A[a1,a2*]]"
                                                               << "A"
                                                               << "";
        QTest::newRow("reparent, already last") << "reparent"
                                                << "C"
                                                << "R"
                                                << ""
                                                << "2"
                                                << "";
        QTest::newRow("reparent onto itself")
            << "reparent"
            << "A"
            << "A"
            << ""
            << "2"
            << "Impossible de déplacer le noeud « A » dans sa propre branche.";
        // a2 is below A, so the move would cut the branch off from the root and close a loop. It
        // is refused with the same message as a drop on itself.
        QTest::newRow("reparent into its own branch")
            << "reparent"
            << "A"
            << "a2"
            << ""
            << "2"
            << "Impossible de déplacer le noeud « A » dans sa propre branche.";
        QTest::newRow("reparent the root") << "reparent"
                                           << "0"
                                           << "C"
                                           << ""
                                           << "2"
                                           << "impossible de déplacer le premier noeud !";
        QTest::newRow("reparent, no target") << "reparent"
                                             << "C"
                                             << "-1"
                                             << ""
                                             << "2"
                                             << "Tentative de déplacement d'un noeud inexistant";
        // A cut selects the parent of the removed branch: the root here, B in the next row.
        QTest::newRow("cut") << "cut"
                             << "A"
                             << ""
                             << "R[B[b1],C]"
                             << "0"
                             << "";
        QTest::newRow("cut a leaf") << "cut"
                                    << "b1"
                                    << ""
                                    << "R[A[a1,a2*],B,C]"
                                    << "B"
                                    << "";
        QTest::newRow("cut the root") << "cut"
                                      << "0"
                                      << ""
                                      << ""
                                      << "2"
                                      << "impossible de couper le premier noeud !";
        QTest::newRow("cut nothing") << "cut"
                                     << "99"
                                     << ""
                                     << ""
                                     << "2"
                                     << "Tentative de suppression d'un noeud inexistant";
        // The sample has records 0 to 6, so the copy starts at 7 and becomes the selection. It is
        // given by number because the caption "A" would find the original.
        QTest::newRow("paste a copy into its own branch") << "paste"
                                                          << "A"
                                                          << "a1"
                                                          << "R[A[a1[A[a1,a2*]],a2*],B[b1],C]"
                                                          << "7"
                                                          << "";
        QTest::newRow("paste the root under a leaf") << "paste"
                                                     << "0"
                                                     << "C"
                                                     << "R[A[a1,a2*],B[b1],C[R[A[a1,a2*],B[b1],C]]]"
                                                     << "7"
                                                     << "";
        QTest::newRow("paste, no parent")
            << "paste"
            << "A"
            << "-1"
            << ""
            << "2"
            << "Aucun noeud n'est sélectionné : impossible d'y ajouter une branche.";
        // The new node has no caption, hence nothing between the two commas.
        QTest::newRow("new sibling after A") << "sibling"
                                             << "1"
                                             << "R"
                                             << "R[A[a1,a2*],,B[b1],C]"
                                             << "7"
                                             << "";
        QTest::newRow("rename") << "rename"
                                << "B"
                                << "Budget"
                                << "R[A[a1,a2*],Budget[b1],C]"
                                << "2"
                                << "";
        // The same text is no change, so there is nothing to revert.
        QTest::newRow("rename, same text") << "rename"
                                           << "B"
                                           << "B"
                                           << ""
                                           << "2"
                                           << "";
    }
    void edits()
    {
        QFETCH(QString, op);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, after);
        QFETCH(QString, selection);
        QFETCH(QString, refusal);
        Document doc = sample();
        const Document before = doc;
        const QByteArray bytesBefore = file(doc);
        std::function<void(Document &)> annul;
        const std::optional<Message> message = edition(op, a, b)(doc, annul);

        QCOMPARE(message ? message->text : QString(), refusal);
        if (message) {
            QCOMPARE(message->title, QStringLiteral("Erreur..."));
            QCOMPARE(message->icon, MsgIcon::Warning);
        }
        // A revert must exist exactly when the row expects a new tree; a refused or useless edit
        // must not leave one.
        QCOMPARE(bool(annul), !after.isEmpty());
        // There is no revert to call in this case: annul is empty, and calling an empty
        // std::function throws.
        if (after.isEmpty()) {
            QCOMPARE(difference(doc, before), QString());
            return;
        }
        QCOMPARE(treeText(doc.Noeuds), after);
        QVERIFY(invariants(doc.Noeuds));
        // Looked up after the edit, since a reparented branch may have new indexes.
        QCOMPARE(doc.NoeudCourant, index(doc, selection));
        // A forced node keeps its place wherever its branch goes.
        for (const Noeud &n : doc.Noeuds)
            if (n.PosForcee)
                QCOMPARE(QPoint(n.X, n.Y), QPoint(30, 40));

        annul(doc);
        QCOMPARE(difference(doc, before), QString());
        // The saved file must come back byte for byte too.
        QCOMPARE(file(doc), bytesBefore);
    }

    // A cut leaves the same map as a deletion of the node with its branch.
    void cutMatchesDelete()
    {
        // Starts at 1 because the root can't be cut. Files are compared rather than documents, so
        // the selection plays no part.
        for (qint32 i = 1; i < sample().Noeuds.size(); ++i) {
            Document cut = sample();
            Document deleted = sample();
            QVERIFY(removeBranch(cut, i).change);
            QVERIFY(!modOperations::SupprimerNoeud(deleted.Noeuds, i));
            QCOMPARE(file(cut), file(deleted));
        }
    }

    void extractKeepsEverything()
    {
        const Document doc = sample();
        const NoeudList b = extractBranch(doc.Noeuds, 1);
        // The copy is an array of its own with A at 0, so a2, record 3 in the document, becomes
        // record 2.
        QCOMPARE(treeText(b), QStringLiteral("A[a1,a2*]"));
        QCOMPARE(b[0].URL, QStringLiteral("http://a"));
        QCOMPARE(QPoint(b[2].X, b[2].Y), QPoint(30, 40));
        QVERIFY(invariants(b));
        QVERIFY(extractBranch(doc.Noeuds, 7).isEmpty());
        QVERIFY(extractBranch(doc.Noeuds, -1).isEmpty());
    }

    void fullNodeRefusals()
    {
        Document doc = sample();
        // C, record 6, has no children in the sample: 254 here and one by insertBranch() below
        // make 255, the most a node can have.
        for (int i = 0; i < 254; ++i)
            QVERIFY(!modOperations::InsererFils(doc.Noeuds, 6));
        doc.Noeuds[6].Legende = QStringLiteral("Plein");
        QVERIFY(insertBranch(doc, 6, NoeudList(1)).change); // the 255th
        const Document before = doc;
        const QString text = QStringLiteral(
            "Le noeud « Plein » a déjà 255 fils : impossible d'en ajouter un autre.");
        // Both ways of adding a child must be refused with the same text. They run on the same
        // document, and the check after the loop shows that neither changed it.
        for (const auto &r :
            { insertBranch(doc, 6, NoeudList(1)).refusal, reparent(doc, 1, 6).refusal })
            QCOMPARE(r ? r->text : QString(), text);
        QCOMPARE(difference(doc, before), QString());
        // Its own children can still be reordered to the end.
        QVERIFY(reparent(doc, doc.Noeuds[6].Fils[0], 6).change);
    }

    // Many random edits of every kind, then all reverted last first: the very same array and
    // file; each step also keeps the array's invariants.
    void seededRandomEdits_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds give the same random numbers on each run, so a failure can be reproduced.
        for (quint32 g : { 1u, 7u, 42u, 2026u })
            QTest::newRow(qPrintable(QString::number(g))) << g;
    }
    void seededRandomEdits()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        Document doc;
        doc.Noeuds = balancedMap(40, 3);
        doc.Noeuds[5].PosForcee = true;
        doc.Noeuds[5].X = -12;
        doc.NoeudCourant = 3;
        const Document start = doc;
        const QByteArray bytesStart = file(doc);
        QVector<std::function<void(Document &)>> undos;
        QVector<Document> states;
        for (int step = 0; step < 400; ++step) {
            // Any valid index, the root included, so refusals and edits with no effect come up
            // too. The size is read at each call because it changes from step to step.
            const auto n = [&] { return qint32(random.bounded(qint32(doc.Noeuds.size()))); };
            std::function<void(Document &)> annul;
            const Document before = doc;
            switch (random.bounded(6)) {
            case 0:
                keep(moveBefore(doc, n()), annul);
                break;
            case 1:
                keep(moveAfter(doc, n()), annul);
                break;
            case 2:
                keep(reparent(doc, n(), n()), annul);
                break;
            case 3:
                // Together with the limit in the next case, this keeps the map at a useful size:
                // no cut at 20 records or fewer, no paste at 120 or more. A paste at 119 can still
                // double the map to 238.
                if (doc.Noeuds.size() > 20)
                    keep(removeBranch(doc, n()), annul);
                break;
            case 4:
                // The place drawn runs from -1 to 2, so it may lie past the parent's last child.
                if (doc.Noeuds.size() < 120)
                    keep(insertBranch(
                             doc, n(), extractBranch(doc.Noeuds, n()), int(random.bounded(4)) - 1),
                        annul);
                break;
            default:
                // The step number as caption means that no two renames in a run give the same
                // text.
                keep(rename(doc, n(), QString::number(step)), annul);
            }
            QVERIFY(invariants(doc.Noeuds));
            // States are stored only for edits that changed something, so both lists stay paired.
            // A step without a revert must have left the document as it was.
            if (annul) {
                undos << annul;
                states << before;
            } else {
                QCOMPARE(difference(doc, before), QString());
            }
        }
        // Without this check the test could pass with hardly anything to undo: more than half of
        // the 400 steps must have made a change.
        QVERIFY(undos.size() > 200);
        while (!undos.isEmpty()) {
            // Last first, because each revert expects the document as its own edit left it.
            // Comparing after each one shows which edit is not undone exactly, rather than only
            // that the end result is wrong.
            undos.takeLast()(doc);
            QCOMPARE(difference(doc, states.takeLast()), QString());
        }
        QCOMPARE(difference(doc, start), QString());
        QCOMPARE(file(doc), bytesStart);
    }
};

QTEST_GUILESS_MAIN(tst_BranchOps)
#include "tst_BranchOps.moc"
