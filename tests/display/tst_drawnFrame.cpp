// What the map window's record of its picture says a change needs: a part of the picture
// drawn again, or the whole of it when the nodes that did not change would be drawn in
// another order (where they overlap, another one would end up on top).
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/DrawnFrame.h"
#include "display/modMap.h"

#include <QTest>

#include <functional>

namespace {

qint32 indexOf(const NoeudList &noeuds, const QString &legende)
{
    for (qint32 i = 0; i < noeuds.size(); ++i)
        if (noeuds[i].Legende == legende)
            return i;
    return -1;
}

// Node `node` leaves the children of `from` for the end of those of `to`.
void moveUnder(NoeudList &noeuds, qint32 node, qint32 from, qint32 to)
{
    Noeud &a = noeuds[from];
    a.Fils.resize(a.NbFils);
    a.Fils.removeAll(node);
    a.NbFils = quint8(a.Fils.size());
    Noeud &b = noeuds[to];
    b.Fils.resize(b.NbFils);
    b.Fils.append(node);
    b.NbFils = quint8(b.Fils.size());
}

}

class tst_drawnFrame : public QObject {
    Q_OBJECT

private slots:
    void changeOfOrder_data()
    {
        using Edit = std::function<void(Document &)>;
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("inPart");
        QTest::newRow("a leaf renamed")
            << Edit([](Document &d) { d.Noeuds[indexOf(d.Noeuds, "a1")].Legende = "autre"; })
            << true;
        // The new node comes last in the list and in the middle of the drawing: the others
        // keep their order.
        QTest::newRow("a leaf added")
            << Edit([](Document &d) { addChild(d.Noeuds, indexOf(d.Noeuds, "a1"), "nouveau"); })
            << true;
        QTest::newRow("the last node removed") << Edit([](Document &d) {
            Noeud &p = d.Noeuds[indexOf(d.Noeuds, "C")];
            p.Fils.resize(p.NbFils);
            p.Fils.removeAll(qint32(d.Noeuds.size() - 1));
            p.NbFils = quint8(p.Fils.size());
            d.Noeuds.removeLast();
        }) << true;
        // The forced branch P, B goes from C to A, one level as before: B and C are drawn as
        // they were, but B now before C.
        QTest::newRow("a kept node drawn before another kept one") << Edit([](Document &d) {
            moveUnder(
                d.Noeuds, indexOf(d.Noeuds, "P"), indexOf(d.Noeuds, "C"), indexOf(d.Noeuds, "A"));
        }) << false;
        // The same with C renamed: of the nodes kept, A's selection disc (drawn when its
        // branch is done) now comes after B, not before it.
        QTest::newRow("a kept node's marks drawn after another kept one") << Edit([](Document &d) {
            moveUnder(
                d.Noeuds, indexOf(d.Noeuds, "P"), indexOf(d.Noeuds, "C"), indexOf(d.Noeuds, "A"));
            d.Noeuds[indexOf(d.Noeuds, "C")].Legende = "Cbis";
        }) << false;
    }
    void changeOfOrder()
    {
        QFETCH(std::function<void(Document &)>, edit);
        QFETCH(bool, inPart);
        Document doc;
        doc.Noeuds = outlineMap(QStringLiteral("R\n  A\n    a1\n  C\n    P\n      B\n  D"));
        RecordingSurface surface(1920, 1080);
        DrawOptions options;
        options.folding = true;
        modMap::CalculerPositions(doc.Noeuds, surface, true);
        // P and B stay where they are wherever P goes.
        for (const char *n : { "P", "B" })
            doc.Noeuds[indexOf(doc.Noeuds, QString::fromLatin1(n))].PosForcee = true;
        doc.NoeudCourant = indexOf(doc.Noeuds, "A");
        const QSize image(1920, 1080);
        DrawnFrame frame;
        const MapView view;
        QVERIFY(!frame.change(doc, modMap::CalculerPositions(doc.Noeuds, surface, true), surface,
            options, view, image));
        // Nothing changed: nothing to draw.
        const std::optional<QRegion> nothing = frame.change(doc,
            modMap::CalculerPositions(doc.Noeuds, surface, true), surface, options, view, image);
        QVERIFY(nothing && nothing->isEmpty());
        edit(doc);
        const std::optional<QRegion> part = frame.change(doc,
            modMap::CalculerPositions(doc.Noeuds, surface, true), surface, options, view, image);
        QCOMPARE(part.has_value(), inPart);
        if (inPart)
            QVERIFY(!part->isEmpty());
    }
};

QTEST_MAIN(tst_drawnFrame)
#include "tst_drawnFrame.moc"
