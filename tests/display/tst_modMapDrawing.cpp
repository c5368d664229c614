// The map drawing on the recording surface: the bubble, the selection marks, branch colours
// and widths by level, caption anchors and angles, forced marks, the drawing state carried
// from one redraw to the next, and a map too deep for recursion.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/CaptionWidthMemo.h"
#include "display/modMap.h"

#include <QRegularExpression>
#include <QTest>

namespace {

Document document(const QString &outline, qint32 selection)
{
    Document doc;
    doc.Noeuds = outlineMap(outline);
    doc.NoeudCourant = selection;
    return doc;
}

// Index of the first log line starting with `prefix`, or -1.
int position(const QStringList &log, const QString &prefix)
{
    for (int i = 0; i < log.size(); ++i)
        if (log[i].startsWith(prefix))
            return i;
    return -1;
}

QString field(const QString &line, const QString &name)
{
    const QRegularExpression re(QStringLiteral("\\b%1=(\\S+)").arg(name));
    return re.match(line).captured(1);
}

// Notes, at each text output, how many created fonts exist.
class ProbeSurface : public RecordingSurface {
public:
    QList<int> live;
    void print(const QString &text) override
    {
        live << liveFonts();
        RecordingSurface::print(text);
    }
};

const QString Red = QStringLiteral("ellipse %1 r=5 aspect=1 outline=#ff0000");

}

class tst_modMapDrawing : public QObject {
    Q_OBJECT

private slots:
    void keptWidthsWriteTheSame()
    {
        // Captions drawn with the widths the window keeps are written where they are written
        // measured afresh: on the first drawing (widths kept as they are measured), on the
        // next (widths taken), and after captions changed (widths kept for other texts).
        const auto width = [](const QString &text, const FontDesc &font) {
            return float(text.size() * (std::abs(font.height) / 2 + 1)) + 0.25f;
        };
        RecordingSurface surface(1200, 900);
        surface.measureWidth = width;
        RecordingSurface kept(1200, 900);
        kept.measureWidth = width;
        Document doc;
        doc.Noeuds = balancedMap(60, 4);
        // A forced node is not measured by the layout: only the drawing keeps its width.
        modMap::CalculerPositions(doc.Noeuds, surface);
        doc.Noeuds[6].PosForcee = true;
        CaptionWidthMemo memo;
        DrawOptions with;
        with.widths = &memo;
        for (int times = 0; times < 3; ++times) {
            if (times == 2) {
                doc.Noeuds[5].Legende = QStringLiteral("plus long");
                std::swap(doc.Noeuds[7].Legende, doc.Noeuds[9].Legende);
                doc.Noeuds[6].Legende = QStringLiteral("forcé, renommé");
            }
            surface.log.clear();
            modMap::Redessiner(doc, surface, DrawOptions {});
            const QStringList only = surface.calls(QStringLiteral("print"));
            // As the map window does: laid out with the widths kept, then drawn.
            kept.log.clear();
            kept.clear();
            const MapLayout l
                = modMap::CalculerPositions(doc.Noeuds, kept, false, LayoutKind::Classic, &memo);
            modMap::drawMap(doc, kept, with, l);
            QCOMPARE(kept.calls(QStringLiteral("print")), only);
        }
    }

    void rootAloneSelected()
    {
        // Own font: 7 px a letter, 13 px high. "Ram" is 21 x 13: c = 10.5, e = 6.5; the
        // bubble's radii are 10.5 + 14 = 24.5, rounded to 24, and 6.5 + 6.5 = 13.
        Document doc = document("Ram", 0);
        RecordingSurface surface;
        modMap::Redessiner(doc, surface, DrawOptions {});
        const QStringList expected {
            "clear",
            "ellipse 400,300 r=24 aspect=0.5416666865 outline=none fore=#000000 fill=#ffffff "
            "fillstyle=0 width=2 style=0",
            "box 387.5,291.5 412.5,308.5 fore=#000000 fill=#ffffff fillstyle=1 width=1 style=2",
            "print 389.5,293.5 \"Ram\\r\\n\" font=0/0 transparent=1 fore=#000000 fill=#ffffff "
            "fillstyle=1 width=1 style=0",
        };
        QCOMPARE(surface.log, expected);
        QCOMPARE(QPoint(doc.Noeuds[0].X, doc.Noeuds[0].Y), QPoint(0, 0));
    }

    void rootUrlOnSecondLine()
    {
        Document doc = document("Ram", -1);
        doc.Noeuds[0].URL = QStringLiteral("http://exemple.org");
        RecordingSurface surface;
        modMap::Redessiner(doc, surface, DrawOptions {});
        QCOMPARE(surface.calls("box").size(), 0);
        QCOMPARE(surface.calls("print").size(), 1);
        QVERIFY(surface.calls("print").first().startsWith(
            "print 389.5,293.5 \"Ram\\r\\nhttp://exemple.org\" font=0/0"));
    }

    void selectionMarks_data()
    {
        QTest::addColumn<qint32>("selection");
        QTest::addColumn<bool>("box");
        // The caption printed just before the red disc, empty for no disc.
        QTest::addColumn<QString>("discAfter");
        QTest::addColumn<QString>("discAt");
        // The bubble's outline: whatever foreground colour the tree left.
        QTest::addColumn<QString>("bubbleOutline");
        // R(0) A(1) A1(2) B(3) B1(4); the last branch drawn is B to B1, level 2: #800040.
        QTest::newRow("nothing") << -1 << false << ""
                                 << ""
                                 << "#800040";
        QTest::newRow("past the end") << 99 << false << ""
                                      << ""
                                      << "#800040";
        QTest::newRow("root") << 0 << true << ""
                              << ""
                              << "#800040";
        QTest::newRow("first child, disc after its subtree") << 1 << false << "\"A1\""
                                                             << "A"
                                                             << "#800040";
        QTest::newRow("last leaf") << 4 << false << "\"B1\""
                                   << "B1"
                                   << "#ff0000";
        QTest::newRow("last child") << 3 << false << "\"B1\""
                                    << "B"
                                    << "#ff0000";
    }
    void selectionMarks()
    {
        QFETCH(qint32, selection);
        QFETCH(bool, box);
        QFETCH(QString, discAfter);
        QFETCH(QString, discAt);
        QFETCH(QString, bubbleOutline);
        Document doc = document("R\n  A\n    A1\n  B\n    B1", selection);
        RecordingSurface surface;
        modMap::Redessiner(doc, surface, DrawOptions {});
        const QStringList &log = surface.log;

        QCOMPARE(surface.calls("box").size(), box ? 1 : 0);
        const QStringList discs = surface.calls("ellipse").filter("outline=#ff0000");
        QCOMPARE(discs.size(), discAfter.isEmpty() ? 0 : 1);
        if (!discAfter.isEmpty()) {
            qint32 n = 0;
            while (doc.Noeuds[n].Legende != discAt)
                ++n;
            const QPoint point(400 + doc.Noeuds[n].X, 300 + doc.Noeuds[n].Y);
            const int disc
                = position(log, Red.arg(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
            QVERIFY2(disc > 0, qPrintable(discs.first()));
            QCOMPARE(field(log[disc], "fill"), QStringLiteral("#ffffff"));
            QCOMPARE(field(log[disc], "fillstyle"), QStringLiteral("0"));
            QVERIFY(log[disc - 1].startsWith("print") && log[disc - 1].contains(discAfter));
        }
        // The bubble comes last of the tree, after every branch and disc.
        const int bubble = position(log, "ellipse 400,300 r=");
        QCOMPARE(bubble, log.size() - (box ? 3 : 2));
        QCOMPARE(field(log[bubble], "outline"), QStringLiteral("none"));
        QCOMPARE(field(log[bubble], "fore"), bubbleOutline);
        QCOMPARE(field(log[bubble], "width"), QStringLiteral("2"));
    }

    void bubbleOutlineWithoutChildrenCarriesOver()
    {
        // Root alone: the first drawing takes the surface's initial colour, the next one the
        // black left by the previous caption.
        Document doc = document("R", -1);
        RecordingSurface surface;
        surface.setForeColor(QColor(0, 255, 0));
        modMap::Redessiner(doc, surface, DrawOptions {});
        QCOMPARE(field(surface.calls("ellipse").first(), "fore"), QStringLiteral("#00ff00"));
        surface.log.clear();
        modMap::Redessiner(doc, surface, DrawOptions {});
        QCOMPARE(field(surface.calls("ellipse").first(), "fore"), QStringLiteral("#000000"));
    }

    void levelColoursAndWidths()
    {
        // A chain of ten: P = 10; the colours repeat after eight levels (level 8 is black),
        // widths (3 (P - L) / P)^2 + 1 rounded halves to even (3.25 gives 3).
        Document doc;
        doc.Noeuds = chainMap(10);
        doc.NoeudCourant = -1;
        RecordingSurface surface;
        modMap::Redessiner(doc, surface, DrawOptions {});
        const QStringList colours { "#408020", "#800040", "#c08060", "#000080", "#4080a0",
            "#8000c0", "#c080e0", "#000000", "#408020" };
        const QStringList widths { "8", "7", "5", "4", "3", "2", "2", "1", "1" };
        const QStringList &log = surface.log;
        const QStringList lines = surface.calls("line");
        QCOMPARE(lines.size(), 9);
        for (int l = 0; l < 9; ++l) {
            QCOMPARE(field(lines[l], "fore"), colours[l]);
            QCOMPARE(field(lines[l], "width"), widths[l]);
            // The caption follows its branch, in the same colour, with the width back at 1.
            const int i = int(log.indexOf(lines[l]));
            QVERIFY(log[i + 1].startsWith(QStringLiteral("print ")));
            QVERIFY(log[i + 1].contains(QStringLiteral("\"N%1\"").arg(l + 1)));
            QCOMPARE(field(log[i + 1], "fore"), colours[l]);
            QCOMPARE(field(log[i + 1], "width"), QStringLiteral("1"));
        }
        // Each branch runs between the stored points of its ends.
        QCOMPARE(lines[0].section(' ', 1, 2),
            QStringLiteral("400,300 %1,300").arg(400 + doc.Noeuds[1].X));
    }

    void captionAnchorsAndAngles()
    {
        // Default metrics, layout (R 0,0) (C0 44,0) (G0 62,16) (G1 62,-16) (C1 -22,-31)
        // (C2 -22,31). The root's children are captioned three fifths of the way out, the
        // others mid-branch, each moved 6.5 px (half of "O") off the branch below its
        // baseline; the start point then backs off half the caption along its angle.
        Document doc = document("R\n  C0\n    G0\n    G1\n  C1\n  C2", -1);
        ProbeSurface surface;
        modMap::Redessiner(doc, surface, DrawOptions {});
        const QStringList expected {
            "print 418,306 \"C0\" font=-16/0",
            "print 444.5155334,309.0138245 \"G0\" font=-12/-416",
            "print 452.5155334,300.9861755 \"G1\" font=-12/416",
            // Left of the root, still read left to right.
            "print 377.3700256,278.4759521 \"C1\" font=-16/-546",
            "print 387.3700256,329.5240479 \"C2\" font=-16/546",
        };
        const QStringList prints = surface.calls("print");
        QCOMPARE(prints.size(), expected.size() + 1);
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(prints[i].startsWith(expected[i]), qPrintable(prints[i]));
        // The root's caption comes last, in the window's own font.
        QVERIFY(prints.last().contains("\"R\\r\\n\" font=0/0"));
        // Each caption's rotated font is the only created font while it is written, and none
        // is left for the root's caption.
        QCOMPARE(surface.live, QList<int>({ 1, 1, 1, 1, 1, 0 }));
        QCOMPARE(surface.currentFont(), FontHandle(0));
        QCOMPARE(surface.liveFonts(), 0);
    }

    void forcedChildStraightAbove_data()
    {
        QTest::addColumn<bool>("show");
        QTest::newRow("marks shown") << true;
        QTest::newRow("marks hidden") << false;
    }
    void forcedChildStraightAbove()
    {
        // A forced 100 px above the root: the caption is written at 90 degrees, reading
        // upwards; its anchor (400, 240) moves 6.5 px right, to 406.5, rounded to 406; the
        // text (6.5 px at size 10) starts 3.25 px below it.
        QFETCH(bool, show);
        Document doc = document("R\n  A", -1);
        doc.Noeuds[1].PosForcee = true;
        doc.Noeuds[1].X = 0;
        doc.Noeuds[1].Y = -100;
        RecordingSurface surface;
        modMap::Redessiner(doc, surface, DrawOptions { show });
        QStringList expected { "clear" };
        if (show)
            expected << "ellipse 400,200 r=5 aspect=1 outline=#0000ff fore=#000000 fill=#0000ff "
                        "fillstyle=0 width=1 style=0";
        expected << QStringLiteral(
            "line 400,300 400,200 fore=#408020 fill=%1 fillstyle=1 width=3 style=0")
                        .arg(show ? "#0000ff" : "#000000")
                 << QStringLiteral("print 406,243.25 \"A\" font=-13/900 transparent=1 fore=#408020 "
                                   "fill=%1 fillstyle=1 width=1 style=0")
                        .arg(show ? "#0000ff" : "#000000");
        QCOMPARE(surface.log.mid(0, expected.size()), expected);
        QCOMPARE(QPoint(doc.Noeuds[1].X, doc.Noeuds[1].Y), QPoint(0, -100));
    }

    void deepChainDrawsWithoutRecursion()
    {
        Document doc;
        doc.Noeuds = chainMap(100000);
        doc.NoeudCourant = 99999;
        RecordingSurface surface;
        modMap::Redessiner(doc, surface, DrawOptions {});
        QCOMPARE(surface.calls("line").size(), 99999);
        // The deepest node's disc, then the bubble, end the drawing.
        const QStringList &log = surface.log;
        QVERIFY(log[log.size() - 3].contains("outline=#ff0000"));
        QVERIFY(log[log.size() - 2].startsWith("ellipse 400,300"));
        QCOMPARE(surface.liveFonts(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_modMapDrawing)
#include "tst_modMapDrawing.moc"
