// The radial layout: the worked three-children example to the pixel, the root's fan, forced
// children, the narrowing sectors past level 10, and maps too deep for recursion.
#include "LayoutCompare.h"
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/CaptionWidthMemo.h"
#include "display/modMap.h"
#include "model/modOperations.h"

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

// The widths of the worked example, times `scale`: a child's caption with "OO" 60 px and the
// root's caption 100 px with "OO", 80 px without, at size 12 (-16 px at 15 twips a pixel);
// a grandchild's caption with "OO" 45 px at size 9 (-12 px).
std::function<float(const QString &, const FontDesc &)> sampleWidths(float scale)
{
    return [scale](const QString &text, const FontDesc &font) -> float {
        if (font.height == -16) {
            if (text == QStringLiteral("ROO"))
                return 100 * scale;
            if (text == QStringLiteral("R"))
                return 80 * scale;
            if (text.endsWith(QStringLiteral("OO")))
                return 60 * scale;
        }
        if (font.height == -12 && text.endsWith(QStringLiteral("OO")))
            return 45 * scale;
        return -1e9f; // a measure the example does not make: throws the node far away
    };
}

const char *const Sample = "R\n  C0\n    G0\n    G1\n  C1\n  C2";

// Widths that differ by text and by font, with a count of what was measured.
void countedWidths(RecordingSurface &surface, int &measured, float perChar)
{
    surface.measureWidth = [&measured, perChar](const QString &text, const FontDesc &font) {
        ++measured;
        float w = 0;
        for (const QChar c : text)
            w += perChar * float(c.unicode() % 7 + 3) / 5.0f;
        return w * float(std::abs(font.height)) / 10.0f;
    };
}

}

class tst_modMapLayout : public QObject {
    Q_OBJECT

private slots:
    void widthMemo_data()
    {
        // Each edit between two layouts that keep their widths; the second must be the layout
        // of a fresh measure, to the pixel.
        using Edit = std::function<void(NoeudList &)>;
        QTest::addColumn<Edit>("edit");
        QTest::newRow("nothing") << Edit([](NoeudList &) {});
        QTest::newRow("leaf renamed") << Edit([](NoeudList &n) { n[5].Legende += "xyz"; });
        QTest::newRow("renamed to the same text, another string")
            << Edit([](NoeudList &n) { n[3].Legende = QString(n[3].Legende.data()); });
        QTest::newRow("root renamed") << Edit([](NoeudList &n) { n[0].Legende = "Racine"; });
        // A level more: every caption size, and so every font, changes.
        QTest::newRow("deeper") << Edit(
            [](NoeudList &n) { addChild(n, qint32(n.size() - 1), "P"); });
        QTest::newRow("node deleted, later ones renumbered")
            << Edit([](NoeudList &n) { QVERIFY(!modOperations::SupprimerNoeud(n, 2)); });
        QTest::newRow("two captions swapped")
            << Edit([](NoeudList &n) { std::swap(n[4].Legende, n[6].Legende); });
        QTest::newRow("forced, then measured again") << Edit([](NoeudList &n) {
            n[1].PosForcee = true;
            n[1].X = 40;
            n[1].Y = -30;
        });
        QTest::newRow("caption emptied") << Edit([](NoeudList &n) { n[7].Legende.clear(); });
    }

    void widthMemo()
    {
        QFETCH(std::function<void(NoeudList &)>, edit);
        RecordingSurface surface;
        int measured = 0;
        countedWidths(surface, measured, 7);
        NoeudList noeuds = balancedMap(40, 3);
        CaptionWidthMemo memo;
        modMap::CalculerPositions(noeuds, surface, false, LayoutKind::Classic, &memo);
        // An unchanged map is laid out from what was kept: only the root is measured again.
        measured = 0;
        modMap::CalculerPositions(noeuds, surface, false, LayoutKind::Classic, &memo);
        QVERIFY2(measured <= 2, qPrintable(QString::number(measured)));
        edit(noeuds);
        NoeudList plain = noeuds;
        const MapLayout kept
            = modMap::CalculerPositions(noeuds, surface, false, LayoutKind::Classic, &memo);
        const MapLayout fresh = modMap::CalculerPositions(plain, surface);
        compareLayouts(kept, fresh);
        // A node no longer forced is placed by its caption again.
        noeuds[1].PosForcee = false;
        plain[1].PosForcee = false;
        compareLayouts(
            modMap::CalculerPositions(noeuds, surface, false, LayoutKind::Classic, &memo),
            modMap::CalculerPositions(plain, surface));
        // Another surface measures in its own way: nothing kept from the first one is used.
        RecordingSurface other;
        int others = 0;
        countedWidths(other, others, 9);
        compareLayouts(modMap::CalculerPositions(noeuds, other, false, LayoutKind::Classic, &memo),
            modMap::CalculerPositions(plain, other));
    }

    void profondeur_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<qint32>("index");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("root alone") << "R" << 0 << 1;
        QTest::newRow("example") << Sample << 0 << 3;
        QTest::newRow("subtree") << Sample << 1 << 2;
        QTest::newRow("leaf") << Sample << 2 << 1;
        QTest::newRow("bad index") << "R" << 5 << 0;
    }
    void profondeur()
    {
        QFETCH(QString, outline);
        QFETCH(qint32, index);
        QFETCH(qint32, expected);
        QCOMPARE(modMap::Profondeur(outlineMap(outline), index), expected);
    }

    void captionSizesAndBranchWidths()
    {
        // Rows of the size table for P = 2 to 7, and the branch widths for P = 4 and 6.
        const QVector<QVector<int>> sizes { { 10 }, { 12, 9 }, { 13, 10, 9 }, { 14, 11, 9, 8 },
            { 14, 12, 10, 9, 8 }, { 15, 13, 11, 10, 9, 8 } };
        for (int p = 2; p <= 7; ++p)
            for (int l = 1; l < p; ++l)
                QCOMPARE(int(modMap::captionSize(p, l)), sizes[p - 2][l - 1]);
        QCOMPARE(modMap::branchWidth(4, 1), 6);
        QCOMPARE(modMap::branchWidth(4, 2), 3);
        QCOMPARE(modMap::branchWidth(4, 3), 2);
        const int p6[] = { 7, 5, 3, 2, 1 };
        for (int l = 1; l <= 5; ++l)
            QCOMPARE(modMap::branchWidth(6, l), p6[l - 1]);
    }

    void workedExample_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QVector<QPoint>>("expected");
        // Stored pixels in the order R, C0, G0, G1, C1, C2.
        QTest::newRow("pixels") << 1.0f
                                << QVector<QPoint> { { 0, 0 }, { 110, 0 }, { 144, 29 },
                                       { 144, -29 }, { -55, -87 }, { -55, 87 } };
        // The same widths a million times larger: the stored pixels are then the unrounded
        // positions to 1e-6, single-precision radians included (C1 is -55.0000056, not -55).
        QTest::newRow("unrounded")
            << 1e6f
            << QVector<QPoint> { { 0, 0 }, { 110000000, 0 }, { 144218265, 29225166 },
                   { 144218269, -29225162 }, { -55000006, -86602537 }, { -54999989, 86602546 } };
    }
    void workedExample()
    {
        QFETCH(float, scale);
        QFETCH(QVector<QPoint>, expected);
        NoeudList noeuds = outlineMap(Sample);
        RecordingSurface surface;
        surface.measureWidth = sampleWidths(scale);
        modMap::CalculerPositions(noeuds, surface);
        for (int i = 0; i < noeuds.size(); ++i)
            QCOMPARE(QPoint(noeuds[i].X, noeuds[i].Y), expected[i]);
        QCOMPARE(surface.currentFont(), FontHandle(0));
        QCOMPARE(surface.liveFonts(), 0);
    }

    void rootFan_data()
    {
        // Default metrics: size 10 is -13 px, 6.5 px a letter; a child "A" sits 19.5 px out
        // plus half the root's caption, with "OO" across (19.5) and without it up (6.5).
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QVector<QPoint>>("expected");
        QTest::newRow("one child goes left")
            << "R\n  A" << QVector<QPoint> { { 0, 0 }, { -29, 0 } };
        QTest::newRow("two") << "R\n  A\n  B"
                             << QVector<QPoint> { { 0, 0 }, { 29, 0 }, { -29, 0 } };
        QTest::newRow("four") << "R\n  A\n  B\n  C\n  D"
                              << QVector<QPoint> { { 0, 0 }, { 29, 0 }, { 0, -23 }, { -29, 0 },
                                     { 0, 23 } };
    }
    void rootFan()
    {
        QFETCH(QString, outline);
        QFETCH(QVector<QPoint>, expected);
        NoeudList noeuds = outlineMap(outline);
        // The root's own forced flag and stale position change nothing.
        noeuds[0].PosForcee = true;
        noeuds[0].X = 12;
        noeuds[0].Y = -7;
        RecordingSurface surface;
        modMap::CalculerPositions(noeuds, surface);
        for (int i = 0; i < noeuds.size(); ++i)
            QCOMPARE(QPoint(noeuds[i].X, noeuds[i].Y), expected[i]);
    }

    void forcedChildKeepsItsPlaceAndFansFromIt()
    {
        // A is forced far away; its children get the sector it would have had (centred on
        // 180 degrees, 139.5 to 220.5) around its forced point, 24 px out ("A1OO" at size 9).
        NoeudList noeuds = outlineMap("R\n  A\n    A1\n    A2");
        noeuds[1].PosForcee = true;
        noeuds[1].X = 300;
        noeuds[1].Y = -200;
        // A record that no list reaches keeps whatever position it had.
        Noeud lost;
        lost.X = 77;
        lost.Y = -3;
        noeuds.append(lost);
        RecordingSurface surface;
        modMap::CalculerPositions(noeuds, surface);
        QCOMPARE(QPoint(noeuds[1].X, noeuds[1].Y), QPoint(300, -200));
        QCOMPARE(QPoint(noeuds[2].X, noeuds[2].Y), QPoint(282, -216));
        QCOMPARE(QPoint(noeuds[3].X, noeuds[3].Y), QPoint(282, -184));
        QCOMPARE(QPoint(noeuds.last().X, noeuds.last().Y), QPoint(77, -3));
    }

    void captionsSetTheDistances()
    {
        // A longer root caption pushes every child out; a longer child caption moves that
        // child and its subtree only.
        RecordingSurface surface;
        NoeudList court = outlineMap("R\n  A\n    A1\n  B");
        modMap::CalculerPositions(court, surface);
        NoeudList longRoot = outlineMap("Racine\n  A\n    A1\n  B");
        modMap::CalculerPositions(longRoot, surface);
        QVERIFY(longRoot[1].X > court[1].X);
        QVERIFY(longRoot[3].X < court[3].X);
        NoeudList filsLong = outlineMap("R\n  Allonge\n    A1\n  B");
        modMap::CalculerPositions(filsLong, surface);
        QVERIFY(filsLong[1].X > court[1].X);
        QVERIFY(filsLong[2].X > court[2].X);
        QCOMPARE(QPoint(filsLong[3].X, filsLong[3].Y), QPoint(court[3].X, court[3].Y));
    }

    void pastLevelTen()
    {
        // A chain to level 10, then two children a level down three times. Every measure is
        // 100000 px so that directions show in the stored pixels: the level-10 node spreads
        // its children over 9 degrees (175.5, 184.5); below them the sector is empty and each
        // level-11 node lines its children up on its own ray; a level-12 node spreads its
        // children over 351 degrees, that is 4.5 degrees either side of its own direction.
        QString outline = QStringLiteral("R\n");
        for (int i = 1; i < 10; ++i)
            outline += QString(2 * i, QLatin1Char(' ')) + QStringLiteral("N%1\n").arg(i);
        const QString indent(20, QLatin1Char(' '));
        for (int a = 1; a <= 2; ++a) {
            outline += indent + QStringLiteral("X%1\n").arg(a);
            for (int b = 1; b <= 2; ++b) {
                outline += indent + QStringLiteral("  Y%1%2\n").arg(a).arg(b);
                for (int c = 1; c <= 2; ++c)
                    outline += indent + QStringLiteral("    Z%1%2%3\n").arg(a).arg(b).arg(c);
            }
        }
        NoeudList noeuds = outlineMap(outline);
        RecordingSurface surface;
        surface.measureWidth = [](const QString &, const FontDesc &) { return 100000.0f; };
        modMap::CalculerPositions(noeuds, surface);
        const QList<std::pair<QString, QPoint>> expectedPoints {
            { "N9", { -950000, 0 } }, { "X1", { -1049692, -7846 } }, // 175.5
            { "Y11", { -1149383, -15692 } }, // 175.5, on X1's ray
            { "Y12", { -1149383, -15692 } }, // the same ray
            { "Z111", { -1249383, -15692 } }, // 180 = 175.5 + 4.5
            { "Z112", { -1248152, -31335 } }, // 171 = 175.5 + 355.5
            { "X2", { -1049692, 7846 } }, // 184.5
            { "Z211", { -1248152, 31335 } }, // 189
            { "Z222", { -1249383, 15692 } }, // 180
        };
        for (const auto &[legende, point] : expectedPoints) {
            const qint32 i = indexOf(noeuds, legende);
            QVERIFY(i > 0);
            QCOMPARE(QPoint(noeuds[i].X, noeuds[i].Y), point);
        }
    }

    void deepChainLaysOutWithoutRecursion()
    {
        NoeudList noeuds = chainMap(100000);
        RecordingSurface surface;
        modMap::CalculerPositions(noeuds, surface);
        // Down to level 10 every node continues straight left of its parent.
        for (int i = 1; i < 10; ++i) {
            QVERIFY(noeuds[i].X < noeuds[i - 1].X);
            QCOMPARE(noeuds[i].Y, 0);
        }
        QCOMPARE(modMap::Profondeur(noeuds, 0), 100000);
        QCOMPARE(surface.liveFonts(), 0);
    }

    void damagedListsDoNotHang()
    {
        // A child list naming its own parent, a missing record and a stale entry past NbFils.
        NoeudList noeuds = outlineMap("R\n  A\n    B");
        noeuds[2].Fils = { 1, 99 };
        noeuds[2].NbFils = 2;
        noeuds[1].Fils.append(0);
        RecordingSurface surface;
        modMap::CalculerPositions(noeuds, surface);
        QCOMPARE(modMap::Profondeur(noeuds, 0), 3);
        QVERIFY(noeuds[2].X < noeuds[1].X);
    }
};

QTEST_GUILESS_MAIN(tst_modMapLayout)
#include "tst_modMapLayout.moc"
