// The map laid out and drawn with folded branches: positions equal to those of the same map
// with the hidden nodes taken out, the same drawing apart from the marks, nothing folded
// drawn exactly as without folding, and the marks of folded and found nodes.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/modMap.h"
#include "model/Folding.h"
#include "model/modOperations.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Deepest along "A": folding A lowers the tree from 5 levels to 3, which changes the size of
// every caption and so every branch length.
const char *const Large = "Centre\n"
                          "  A\n"
                          "    A1\n"
                          "      A11\n"
                          "        A111\n"
                          "      A12\n"
                          "    A2\n"
                          "  B\n"
                          "    B1\n"
                          "    B2\n"
                          "  C\n"
                          "    C1\n"
                          "      C11";

qint32 index(const NoeudList &n, const QString &legende)
{
    for (qint32 i = 0; i < n.size(); ++i)
        if (n[i].Legende == legende)
            return i;
    return -1;
}

// The same map with the nodes below every folded node removed and no fold left.
NoeudList withoutCaches(NoeudList n)
{
    for (;;) {
        qint32 foldedIndex = -1;
        for (qint32 i = 0; i < n.size() && foldedIndex < 0; ++i)
            if (n[i].folded && n[i].NbFils > 0)
                foldedIndex = i;
        if (foldedIndex < 0)
            break;
        if (modOperations::SupprimerNoeud(n, n[foldedIndex].Fils[0]))
            qFatal("removal refused");
    }
    for (Noeud &noeud : n)
        noeud.folded = false;
    return n;
}

Document document(const QString &outline, const QStringList &folds, const QStringList &forces,
    const QString &selection)
{
    Document doc;
    doc.Noeuds = outlineMap(outline);
    for (const QString &p : folds)
        doc.Noeuds[index(doc.Noeuds, p)].folded = true;
    int k = 0;
    for (const QString &f : forces) {
        Noeud &n = doc.Noeuds[index(doc.Noeuds, f)];
        n.PosForcee = true;
        n.X = -150 + 40 * k;
        n.Y = 120 - 25 * k++;
    }
    doc.NoeudCourant = index(doc.Noeuds, selection);
    return doc;
}

QStringList drawing(Document &doc, bool folding, const std::vector<bool> *matches = nullptr)
{
    RecordingSurface surface;
    DrawOptions options;
    options.folding = folding;
    options.matches = matches;
    modMap::Redessiner(doc, surface, options);
    return surface.log;
}

// The log without the fold marks: a disc of radius 7, the two strokes of its plus and the
// count.
QStringList withoutFoldMarks(QStringList log)
{
    for (int i = 0; i < log.size(); ++i) {
        if (log[i].startsWith(QLatin1String("ellipse ")) && log[i].contains(QLatin1String(" r=7 ")))
            log.erase(log.begin() + i, log.begin() + std::min<qsizetype>(i + 4, log.size()));
    }
    return log;
}

}

class tst_foldedMap : public QObject {
    Q_OBJECT

private slots:
    void asIfHiddenNodesWereNotThere_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QStringList>("folds");
        QTest::addColumn<QStringList>("forces");
        QTest::addColumn<QString>("selection");
        const QString g = QString::fromUtf8(Large);
        QTest::newRow("the deepest branch: the tree gets lower")
            << g << QStringList { "A" } << QStringList {} << "B1";
        QTest::newRow("a deep node") << g << QStringList { "A1" } << QStringList {} << "A1";
        QTest::newRow("nested and siblings")
            << g << QStringList { "A", "A1", "B", "C1" } << QStringList {} << "Centre";
        QTest::newRow("the root") << g << QStringList { "Centre" } << QStringList {} << "Centre";
        QTest::newRow("forced nodes, shown and hidden")
            << g << QStringList { "C" } << QStringList { "A1", "C1", "B" } << "A1";
        QTest::newRow("the last node drawn is folded")
            << g << QStringList { "C1" } << QStringList {} << "C1";
        QTest::newRow("one child left") << QStringLiteral("R\n  a\n    b\n      c\n  d\n    e")
                                        << QStringList { "d" } << QStringList {} << "e";
    }
    void asIfHiddenNodesWereNotThere()
    {
        QFETCH(QString, outline);
        QFETCH(QStringList, folds);
        QFETCH(QStringList, forces);
        QFETCH(QString, selection);
        Document foldedDoc = document(outline, folds, forces, selection);
        Document without;
        without.Noeuds = withoutCaches(foldedDoc.Noeuds);
        without.NoeudCourant = index(without.Noeuds, selection);
        QVERIFY(without.Noeuds.size() < foldedDoc.Noeuds.size());

        // Hidden nodes keep the places they had: the layout does not reach them.
        for (Noeud &n : foldedDoc.Noeuds)
            if (!n.PosForcee)
                n.X = n.Y = 31337;
        const QStringList withFolds = drawing(foldedDoc, true);
        const QStringList reference = drawing(without, false);
        const std::vector<bool> caches = Folding::hiddenNodes(foldedDoc.Noeuds);
        for (qint32 i = 0; i < foldedDoc.Noeuds.size(); ++i) {
            const Noeud &n = foldedDoc.Noeuds[i];
            const qint32 j = index(without.Noeuds, n.Legende);
            QCOMPARE(caches[std::size_t(i)], j < 0);
            if (j >= 0)
                QCOMPARE(QPoint(n.X, n.Y), QPoint(without.Noeuds[j].X, without.Noeuds[j].Y));
            else if (!n.PosForcee)
                QCOMPARE(QPoint(n.X, n.Y), QPoint(31337, 31337));
        }
        // The same calls in the same drawing state, the marks apart: one per folded node shown.
        QCOMPARE(withoutFoldMarks(withFolds), reference);
        int shown = 0;
        for (const QString &p : folds)
            shown += !caches[std::size_t(index(foldedDoc.Noeuds, p))];
        QCOMPARE(withFolds.size() - reference.size(), 4 * shown);
    }

    // Nothing folded, or folds the window does not ask for: exactly the drawing of today.
    void nothingFoldedIsUnchanged_data()
    {
        QTest::addColumn<QStringList>("folds");
        QTest::addColumn<bool>("folding");
        QTest::newRow("nothing folded, folding honoured") << QStringList {} << true;
        QTest::newRow("folds, not honoured") << QStringList { "A", "C" } << false;
    }
    void nothingFoldedIsUnchanged()
    {
        QFETCH(QStringList, folds);
        QFETCH(bool, folding);
        const QString g = QString::fromUtf8(Large);
        Document doc = document(g, folds, { "B1" }, "A11");
        Document reference = document(g, {}, { "B1" }, "A11");
        QCOMPARE(drawing(doc, folding), drawing(reference, false));
        for (qint32 i = 0; i < doc.Noeuds.size(); ++i)
            QCOMPARE(QPoint(doc.Noeuds[i].X, doc.Noeuds[i].Y),
                QPoint(reference.Noeuds[i].X, reference.Noeuds[i].Y));
        // The tree height is that of the whole map.
        QCOMPARE(modMap::Profondeur(doc.Noeuds, 0, folding), 5);
    }

    void foldMark_data()
    {
        QTest::addColumn<QString>("foldedIndex");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("onLeft");
        // A is the root's first child, to its right; the branches from the root are level 1.
        QTest::newRow("right of its parent") << "A"
                                             << "5"
                                             << "#408020" << false;
        QTest::newRow("left of its parent") << "C"
                                            << "2"
                                            << "#408020" << true;
        QTest::newRow("the root, beside its bubble") << "Centre"
                                                     << "12"
                                                     << "#000000" << false;
    }
    void foldMark()
    {
        QFETCH(QString, foldedIndex);
        QFETCH(QString, count);
        QFETCH(QString, colour);
        QFETCH(bool, onLeft);
        Document doc = document(QString::fromUtf8(Large), { foldedIndex }, {}, "B");
        const QStringList log = drawing(doc, true);
        const Noeud &n = doc.Noeuds[index(doc.Noeuds, foldedIndex)];
        // Positions drawn are relative to the 800 x 600 surface's centre.
        const float x = 400.0f + n.X;
        const float y = 300.0f + n.Y;
        int disc = -1;
        for (int i = 0; i < log.size(); ++i)
            if (log[i].contains(QLatin1String(" r=7 ")))
                disc = i;
        QVERIFY(disc >= 0);
        const QRegularExpression centre(QStringLiteral("^ellipse ([-\\d.]+),([-\\d.]+) r=7 "
                                                       "aspect=1 outline=(#\\w+) .*fill=#ffffff "
                                                       "fillstyle=0"));
        const auto m = centre.match(log[disc]);
        QVERIFY2(m.hasMatch(), qPrintable(log[disc]));
        QCOMPARE(m.captured(3), colour);
        QCOMPARE(m.captured(2).toFloat(), y);
        if (foldedIndex == QLatin1String("Centre"))
            QVERIFY(m.captured(1).toFloat() > x + 20);
        else
            QCOMPARE(m.captured(1).toFloat(), x);
        QVERIFY(log[disc + 1].startsWith(QLatin1String("line ")));
        QVERIFY(log[disc + 2].startsWith(QLatin1String("line ")));
        QVERIFY2(log[disc + 3].startsWith(QStringLiteral("print ")), qPrintable(log[disc + 3]));
        QVERIFY(log[disc + 3].contains(QLatin1Char('"') + count + QLatin1Char('"')));
        QVERIFY(log[disc + 3].contains(QStringLiteral("fore=") + colour));
        const float textX
            = log[disc + 3].section(QLatin1Char(' '), 1, 1).section(',', 0, 0).toFloat();
        QCOMPARE(textX < m.captured(1).toFloat(), onLeft);
    }

    // Found nodes get an orange ring; the root's goes round its bubble. The rest of the drawing,
    // state included, is that of the map without marks.
    void matchMarks()
    {
        Document doc = document(QString::fromUtf8(Large), { "C" }, {}, "A2");
        std::vector<bool> found(std::size_t(doc.Noeuds.size()), false);
        for (const char *t : { "Centre", "A2", "B1", "C1" })
            found[std::size_t(index(doc.Noeuds, QString::fromUtf8(t)))] = true;
        const QStringList without = drawing(doc, true);
        const QStringList with = drawing(doc, true, &found);
        QStringList rings;
        QStringList rest;
        for (const QString &l : with)
            (l.contains(QLatin1String("outline=#ff8c00")) ? rings : rest) << l;
        QCOMPARE(rest, without);
        // C1 is hidden under C: no ring for it.
        QCOMPARE(rings.size(), 3);
        for (const QString &a : rings) {
            QVERIFY(a.contains(QLatin1String("fillstyle=1 width=3")));
        }
        const Noeud &a2 = doc.Noeuds[index(doc.Noeuds, QStringLiteral("A2"))];
        const QString ringA2
            = QStringLiteral("ellipse %1,%2 r=10 ").arg(400 + a2.X).arg(300 + a2.Y);
        QVERIFY(std::any_of(
            rings.begin(), rings.end(), [&](const QString &l) { return l.startsWith(ringA2); }));
        // The root's ring is wider than the bubble and shaped like it.
        QVERIFY(std::any_of(rings.begin(), rings.end(), [](const QString &l) {
            return l.startsWith(QLatin1String("ellipse 400,300 r=")) && !l.contains(" r=10 ");
        }));
    }
};

QTEST_GUILESS_MAIN(tst_foldedMap)
#include "tst_foldedMap.moc"
