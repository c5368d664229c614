// A window keeps its last layout when nothing a layout reads has changed: every edit that can
// move a node or a caption is seen, changed where it stands or replaced, and what it keeps is
// the layout a fresh one gives.
#include "LayoutCompare.h"
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/LayoutInputs.h"
#include "display/modMap.h"

#include <QTest>

#include <functional>

namespace {

// Place by place, and the depth and the lines each caption is cut into too.
void compareWholeLayouts(const MapLayout &a, const MapLayout &b)
{
    compareLayouts(a, b);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(a.profondeur, b.profondeur);
    for (std::size_t i = 0; i < a.captions.size(); ++i)
        QCOMPARE(a.captions[i].lines, b.captions[i].lines);
}

}

class tst_layoutInputs : public QObject {
    Q_OBJECT

private slots:
    void editsAreSeen_data()
    {
        using Edit = std::function<void(NoeudList &, RecordingSurface &, LayoutKind &)>;
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("same");
        QTest::addColumn<LayoutKind>("kind");
        for (const LayoutKind kind : { LayoutKind::Classic, LayoutKind::Airy }) {
            const char *k = kind == LayoutKind::Classic ? "classic" : "airy";
            const auto row = [&](const char *name, Edit edit, bool same) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(k, name)))
                    << edit << same << kind;
            };
            row(
                "nothing", [](NoeudList &, RecordingSurface &, LayoutKind &) {}, true);
            // Nothing the layout reads: the root's address is drawn, never laid out.
            row(
                "root's address",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) {
                    n[0].URL = QStringLiteral("https://example.org");
                },
                true);
            // Changed where it stands: the same size, so only the sharing tells.
            row(
                "a letter replaced in place",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) {
                    n[5].Legende[0] = QLatin1Char('W');
                },
                false);
            row(
                "the same text in another string",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) {
                    n[3].Legende = QString(n[3].Legende.data());
                },
                false);
            row(
                "two children swapped in place",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) {
                    std::swap(n[1].Fils[0], n[1].Fils[1]);
                },
                false);
            row(
                "a child added",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) {
                    addChild(n, 4, QStringLiteral("Nouveau"));
                },
                false);
            row(
                "a child no longer counted",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) { --n[2].NbFils; }, false);
            row(
                "forced where it stands",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) { n[6].PosForcee = true; },
                false);
            // A Shift-drag writes the record and lays nothing out until the release.
            row(
                "dragged",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) {
                    n[1].X += 40;
                    n[1].PosForcee = true;
                },
                false);
            row(
                "a record moved",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) { n[7].Y -= 3; }, false);
            row(
                "folded",
                [](NoeudList &n, RecordingSurface &, LayoutKind &) { n[1].folded = true; }, false);
            row(
                "another drawing area",
                [](NoeudList &, RecordingSurface &s, LayoutKind &) { s.setSize(1000, 600); },
                false);
            row(
                "the other layout",
                [](NoeudList &, RecordingSurface &, LayoutKind &kind) {
                    kind = kind == LayoutKind::Classic ? LayoutKind::Airy : LayoutKind::Classic;
                },
                false);
        }
    }
    void editsAreSeen()
    {
        QFETCH(std::function<void(NoeudList &, RecordingSurface &, LayoutKind &)>, edit);
        QFETCH(bool, same);
        QFETCH(LayoutKind, kind);
        RecordingSurface surface;
        NoeudList noeuds = balancedMap(60, 3);
        const MapLayout kept = modMap::CalculerPositions(noeuds, surface, true, kind);
        LayoutInputs inputs;
        QVERIFY(!inputs.same(noeuds, kind, surface));
        inputs.note(noeuds, kind, surface);
        QVERIFY(inputs.same(noeuds, kind, surface));
        edit(noeuds, surface, kind);
        QCOMPARE(inputs.same(noeuds, kind, surface), same);
        // What is kept is what a layout made now gives.
        if (same)
            compareWholeLayouts(kept, modMap::CalculerPositions(noeuds, surface, true, kind));
        RecordingSurface other;
        QVERIFY(!inputs.same(noeuds, kind, other));
        inputs.forget();
        QVERIFY(!inputs.same(noeuds, kind, surface));
    }
};

QTEST_GUILESS_MAIN(tst_layoutInputs)
#include "tst_layoutInputs.moc"
