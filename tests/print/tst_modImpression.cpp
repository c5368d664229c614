// The printed page on the recording surface: frame, title block, copies, the scaled tree,
// level colours and widths, slanted captions and the root's bubble.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "VersionTexts.h"
#include "print/modImpression.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace modImpression;

namespace {

// A page that logs its document steps into the surface's log. Like a printer, a copy that
// stopped leaves its page open and the next copy draws on it.
class RecordingPage : public PrintPage {
public:
    explicit RecordingPage(float w = 800, float h = 600, float twips = 2.4f)
        : s(w, h, twips)
    {
    }
    bool beginCopy() override
    {
        if (!m_open)
            s.log << QStringLiteral("begin");
        m_open = true;
        return true;
    }
    Surface &surface() override { return s; }
    bool endCopy() override
    {
        s.log << QStringLiteral("end");
        m_open = false;
        return true;
    }
    void finish() override { s.log << QStringLiteral("finish"); }

    RecordingSurface s;

private:
    bool m_open = false;
};

// The text of a "print" call, and where it was written.
QString text(const QString &call)
{
    const int a = call.indexOf(QLatin1Char('"'));
    return call.mid(a + 1, call.indexOf(QStringLiteral("\" font="), a) - a - 1);
}
QPointF position(const QString &call)
{
    const QStringList xy = call.section(QLatin1Char(' '), 1, 1).split(QLatin1Char(','));
    return QPointF(xy[0].toDouble(), xy[1].toDouble());
}
// The value of `key=` in a logged call.
QString field(const QString &call, const QString &key)
{
    const QRegularExpression re(QStringLiteral("\\b%1=(\\S+)").arg(key));
    return re.match(call).captured(1);
}

QString today()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

}

class tst_modImpression : public QObject {
    Q_OBJECT

private slots:
    // The block is 30 letters O wide and 6 letter heights high, in the page's own font, in the
    // bottom-right corner on the frame; one copy draws frame, block, tree, then ends.
    void titleBlockGeometry_data()
    {
        QTest::addColumn<float>("letter");
        QTest::addColumn<QStringList>("expected");
        // Height 13: m = 6.5, r = 26, y0 = 600 - 78 - 1.
        QTest::newRow("7 px a letter")
            << 7.0f
            << QStringList { "box 0,0 799,599", "box 589,521 799,599", "line 589,547 800,547",
                   "line 589,573 800,573", "line 694.5,573 694.5,600", "print 595.5,527.5",
                   "print 595.5,553.5", "print 595.5,579.5", "print 701,579.5" };
        QTest::newRow("11 px a letter")
            << 11.0f
            << QStringList { "box 0,0 799,599", "box 469,521 799,599", "line 469,547 800,547",
                   "line 469,573 800,573", "line 634.5,573 634.5,600", "print 475.5,527.5",
                   "print 475.5,553.5", "print 475.5,579.5", "print 641,579.5" };
    }
    void titleBlockGeometry()
    {
        QFETCH(float, letter);
        QFETCH(QStringList, expected);
        RecordingPage page;
        page.s.measureWidth = [letter](const QString &t, const FontDesc &f) {
            return f.height == 0 ? letter * float(t.size())
                                 : std::abs(f.height) / 2.0f * float(t.size());
        };
        const NoeudList noeuds = outlineMap(QStringLiteral("Projet"));
        const PrintJob print { noeuds, QSizeF(800, 600), [] { return QStringLiteral("Alice"); } };
        QVERIFY(ImprimerExemplaire(page, print));

        const QStringList &log = page.s.log;
        QCOMPARE(log.first(), QStringLiteral("begin"));
        QCOMPARE(log.last(), QStringLiteral("end"));
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(log[i + 1].startsWith(expected[i] + QLatin1Char(' ')), qPrintable(log[i + 1]));
        QCOMPARE(text(log[6]), QStringLiteral("Projet"));
        QCOMPARE(text(log[7]), versionName());
        QCOMPARE(text(log[8]), QStringLiteral("Alice"));
        QCOMPARE(text(log[9]), today());
        // Frame and block: white solid fill, black thin outline; texts black, no background.
        for (int i = 1; i <= 9; ++i) {
            QCOMPARE(field(log[i], "fore"), QStringLiteral("#000000"));
            QCOMPARE(field(log[i], "width"), QStringLiteral("1"));
        }
        QCOMPARE(field(log[1], "fill"), QStringLiteral("#ffffff"));
        QCOMPARE(field(log[1], "fillstyle"), QStringLiteral("0"));
        QCOMPARE(field(log[6], "transparent"), QStringLiteral("1"));
    }

    void rootCaptionCut_data()
    {
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QString>("printed");
        QTest::newRow("20 characters")
            << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        QTest::newRow("21 characters")
            << QStringLiteral("ABCDEFGHIJKLMNOPQRSTU") << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        QTest::newRow("empty") << QString() << QString();
        // A character outside the basic plane counts once and is never cut in half.
        QTest::newRow("astral") << QStringLiteral("ABCDEFGHIJKLMNOPQRS\U0001F600X")
                                << QStringLiteral("ABCDEFGHIJKLMNOPQRS\U0001F600");
    }
    void rootCaptionCut()
    {
        QFETCH(QString, legende);
        QFETCH(QString, printed);
        RecordingSurface s(800, 600, 2.4f);
        NoeudList noeuds(1);
        noeuds[0].Legende = legende;
        ImprimerCartouche(
            s, PrintJob { noeuds, QSizeF(800, 600), [] { return QStringLiteral("A"); } });
        // The rows and lines are drawn whatever the caption.
        QCOMPARE(s.calls("box").size(), 1);
        QCOMPARE(s.calls("line").size(), 3);
        const QStringList texts = s.calls("print");
        QCOMPARE(texts.size(), 4);
        QCOMPARE(text(texts[0]), printed);
    }

    // Each copy asks its author while its block is drawn and is a document of its own; a
    // cancelled prompt leaves the author cell blank and the copy is still printed.
    void copiesAndAuthors()
    {
        RecordingPage page;
        const NoeudList noeuds = outlineMap(QStringLiteral("R\n  A"));
        QStringList answers { QStringLiteral("Alice"), QString(), QStringLiteral("Carole") };
        int questions = 0;
        const PrintJob print { noeuds, QSizeF(800, 600), [&] {
                                  page.s.log << QStringLiteral("ask");
                                  return answers.value(questions++);
                              } };
        Imprimer(page, 3, print);
        QCOMPARE(questions, 3);

        QStringList resume;
        for (const QString &l : page.s.log) {
            if (l == QLatin1String("begin") || l == QLatin1String("end")
                || l == QLatin1String("ask") || l == QLatin1String("finish"))
                resume << l;
            // The author cell: the third text of the block.
            else if (l.startsWith(QStringLiteral("print 595.5,579.5 ")))
                resume << QStringLiteral("author:") + text(l);
        }
        QCOMPARE(resume,
            QStringList({ "begin", "ask", "author:Alice", "end", "begin", "ask", "author:", "end",
                "begin", "ask", "author:Carole", "end", "finish" }));
        // Every copy is whole: its branch and its bubble.
        QCOMPARE(page.s.calls("line 400,300").size(), 3);
        QCOMPARE(page.s.calls("ellipse").size(), 3);
    }

    void noCopies_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
    }
    void noCopies()
    {
        QFETCH(int, copies);
        RecordingPage page;
        const NoeudList noeuds = outlineMap(QStringLiteral("R"));
        bool asked = false;
        Imprimer(page, copies, PrintJob { noeuds, QSizeF(800, 600), [&] {
                                             asked = true;
                                             return QString();
                                         } });
        QVERIFY(!asked);
        QCOMPARE(page.s.log, QStringList { "finish" });
    }

    // A map window with no area cannot be scaled: each copy stops after its title block and
    // is not ended, so the next copy draws over the same page, which the command finishes.
    void emptyMapWindowStopsTheCopy()
    {
        RecordingPage page;
        const NoeudList noeuds = outlineMap(QStringLiteral("R\n  A"));
        Imprimer(page, 2, PrintJob { noeuds, QSizeF(0, 600), [] { return QStringLiteral("X"); } });
        const QStringList &log = page.s.log;
        QCOMPARE(log.count(QStringLiteral("begin")), 1);
        QCOMPARE(log.count(QStringLiteral("end")), 0);
        QCOMPARE(log.last(), QStringLiteral("finish"));
        QCOMPARE(page.s.calls("box").size(), 4);
        QCOMPARE(page.s.calls("line").size(), 6);
        QVERIFY(page.s.calls("ellipse").isEmpty());
        QCOMPARE(page.s.calls("print").size(), 8);
    }

    // Each axis is scaled by its own factor, SW / MW and SH / MH (4 and 6 here); the caption
    // sits at the branch's middle, slanted at whole degrees, never upside down.
    void scalingAndAngles_data()
    {
        QTest::addColumn<QPoint>("fils");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<int>("angle");
        QTest::newRow("right and below") << QPoint(100, 100) << QPointF(2800, 3900) << -56;
        QTest::newRow("right") << QPoint(100, 0) << QPointF(2800, 3300) << 0;
        QTest::newRow("below") << QPoint(0, 100) << QPointF(2400, 3900) << 90;
        QTest::newRow("above") << QPoint(0, -100) << QPointF(2400, 2700) << 90;
        QTest::newRow("upper left") << QPoint(-100, -100) << QPointF(2000, 2700) << -56;
        QTest::newRow("upper right") << QPoint(100, -100) << QPointF(2800, 2700) << 56;
        // -atan(1.5 / 4) = -20.556 degrees.
        QTest::newRow("rounded") << QPoint(100, 25) << QPointF(2800, 3450) << -21;
    }
    void scalingAndAngles()
    {
        QFETCH(QPoint, fils);
        QFETCH(QPointF, end);
        QFETCH(int, angle);
        RecordingSurface s(4800, 6600, 2.4f);
        NoeudList noeuds = outlineMap(QStringLiteral("R\n  Abc"));
        noeuds[1].X = fils.x();
        noeuds[1].Y = fils.y();
        QVERIFY(ImprimerArbre(s, PrintJob { noeuds, QSizeF(1200, 1100), {} }, 0, 1));

        const QStringList lines = s.calls("line");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].section(QLatin1Char(' '), 0, 2),
            QStringLiteral("line 2400,3300 %1,%2").arg(end.x()).arg(end.y()));
        const QStringList texts = s.calls("print");
        QCOMPARE(texts.size(), 2);
        QCOMPARE(text(texts[0]), QStringLiteral("Abc"));
        // Two levels: caption size 10 points, -83 pixels at 600 dpi.
        QCOMPARE(field(texts[0], "font"), QStringLiteral("-83/%1").arg(angle * 10));
        // The middle of the caption's top edge is the middle of the branch.
        const QPointF middle((2400 + end.x()) / 2, (3300 + end.y()) / 2);
        const double half = 3 * 41.5 / 2;
        const double theta = angle * 3.1415926535 / 180;
        const QPointF start = position(texts[0]);
        QVERIFY2(std::abs(start.x() - (middle.x() - std::cos(theta) * half)) < 0.01,
            qPrintable(texts[0]));
        QVERIFY2(std::abs(start.y() - (middle.y() + std::sin(theta) * half)) < 0.01,
            qPrintable(texts[0]));
        // No font outlives a caption; the page's own font is back.
        QCOMPARE(s.liveFonts(), 0);
        QCOMPARE(s.currentFont(), FontHandle(0));
    }

    // Branch colour, width and caption size by level, in trees of 3, 4 and 6 levels.
    void levels_data()
    {
        QTest::addColumn<int>("profondeur");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("heights");
        // Sizes 12, 9 / 13, 10, 9 / 14, 12, 10, 9, 8 points at 600 dpi.
        QTest::newRow("P = 3") << 3 << QList<int> { 5, 2 } << QList<int> { -100, -75 };
        QTest::newRow("P = 4") << 4 << QList<int> { 6, 3, 2 } << QList<int> { -108, -83, -75 };
        QTest::newRow("P = 6") << 6 << QList<int> { 7, 5, 3, 2, 1 }
                               << QList<int> { -117, -100, -83, -75, -67 };
    }
    void levels()
    {
        QFETCH(int, profondeur);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, heights);
        const QStringList colours { "#408020", "#800040", "#c08060", "#000080", "#4080a0" };
        RecordingSurface s(4800, 6600, 2.4f);
        NoeudList noeuds = chainMap(profondeur);
        for (int i = 0; i < noeuds.size(); ++i)
            noeuds[i].X = 10 * i;
        QVERIFY(ImprimerArbre(s, PrintJob { noeuds, QSizeF(1200, 1100), {} }, 0, 1));
        const QStringList lines = s.calls("line");
        const QStringList texts = s.calls("print");
        QCOMPARE(lines.size(), profondeur - 1);
        QCOMPARE(texts.size(), profondeur);
        for (int l = 0; l < profondeur - 1; ++l) {
            QCOMPARE(field(lines[l], "fore"), colours[l]);
            QCOMPARE(field(lines[l], "width"), QString::number(widths[l]));
            QCOMPARE(field(lines[l], "style"), QStringLiteral("0"));
            QCOMPARE(field(texts[l], "font"), QStringLiteral("%1/0").arg(heights[l]));
            // The caption takes its branch's colour; the width is back to 1 for it.
            QCOMPARE(field(texts[l], "fore"), colours[l]);
            QCOMPARE(field(texts[l], "width"), QStringLiteral("1"));
        }
    }

    // Depth first: a branch, its caption, its subtree, then the next sibling; the root's
    // bubble last, outlined in the colour of the last branch drawn.
    void drawingOrder()
    {
        RecordingSurface s(800, 600, 2.4f);
        NoeudList noeuds = outlineMap(QStringLiteral("R\n  A\n    A1\n  B\n    B1"));
        QVERIFY(ImprimerArbre(s, PrintJob { noeuds, QSizeF(800, 600), {} }, 0, 1));
        QStringList order;
        for (const QString &l : s.log)
            order << (l.startsWith(QStringLiteral("print")) ? text(l)
                                                            : l.section(QLatin1Char(' '), 0, 0));
        QCOMPARE(order,
            QStringList(
                { "line", "A", "line", "A1", "line", "B", "line", "B1", "ellipse", "R\\r\\n" }));
        QCOMPARE(field(s.calls("ellipse").constFirst(), "fore"), QStringLiteral("#800040"));
        QCOMPARE(field(s.calls("ellipse").constFirst(), "outline"), QStringLiteral("none"));
    }

    // The root alone: its bubble only, outlined in black, the caption centred in it and the
    // URL at the page's left edge on the next line.
    void rootBubble()
    {
        RecordingSurface s(800, 600, 2.4f);
        NoeudList noeuds = outlineMap(QStringLiteral("Racine"));
        noeuds[0].URL = QStringLiteral("http://exemple.org");
        noeuds[0].X = 40;
        QVERIFY(ImprimerArbre(s, PrintJob { noeuds, QSizeF(800, 600), {} }, 0, 1));
        // Caption 42 x 13: d = 14 + 21 = 35, f = 6.5 + 6.5 = 13.
        QCOMPARE(s.log.size(), 2);
        QVERIFY2(s.log[0].startsWith(
                     QStringLiteral("ellipse 440,300 r=35 aspect=%1 outline=none fore=#000000 "
                                    "fill=#ffffff fillstyle=0 width=2 ")
                         .arg(double(13.0f / 35.0f), 0, 'g', 10)),
            qPrintable(s.log[0]));
        QVERIFY2(s.log[1].startsWith(QStringLiteral(
                     "print 419,293.5 \"Racine\\r\\nhttp://exemple.org\" font=0/0 "
                     "transparent=1 fore=#000000 fill=#ffffff fillstyle=0 width=1 ")),
            qPrintable(s.log[1]));
    }

    void slantedCaption_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("start");
        // Size 12 at 600 dpi: height -100, so 50 px a letter; "abcd" is 200 px wide.
        QTest::newRow("0") << 0 << QStringLiteral("abcd") << QPointF(900, 500);
        QTest::newRow("90") << 90 << QStringLiteral("abcd") << QPointF(1000, 600);
        QTest::newRow("-45") << -45 << QStringLiteral("abcd")
                             << QPointF(1000 - 200 * 0.70710678 / 2, 500 - 200 * 0.70710678 / 2);
        QTest::newRow("empty") << 30 << QString() << QPointF(1000, 500);
    }
    void slantedCaption()
    {
        QFETCH(int, angle);
        QFETCH(QString, text);
        QFETCH(QPointF, start);
        RecordingSurface s(4800, 6600, 2.4f);
        s.setTransparentText(false);
        const FontHandle clean = s.createFont(FontDesc { -13, 0 });
        s.selectFont(clean);
        EcrireInclineImprimante(s, 1000, 500, angle, text, 12);
        QCOMPARE(s.log.size(), 1);
        QCOMPARE(field(s.log[0], "font"), QStringLiteral("-100/%1").arg(angle * 10));
        QCOMPARE(field(s.log[0], "transparent"), QStringLiteral("1"));
        const QPointF p = position(s.log[0]);
        QVERIFY2(std::abs(p.x() - start.x()) < 0.01 && std::abs(p.y() - start.y()) < 0.01,
            qPrintable(s.log[0]));
        // The font that was current is current again; the created ones are gone.
        QCOMPARE(s.currentFont(), clean);
        QCOMPARE(s.liveFonts(), 1);
        QCOMPARE(LargeurTexteInclineImprimante(s, text, 12), 50.0f * float(text.size()));
        QCOMPARE(s.currentFont(), clean);
    }

    void printerFontHeight_data()
    {
        QTest::addColumn<float>("twips");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
        QTest::newRow("12 pt, 600 dpi") << 2.4f << 12 << -100;
        QTest::newRow("8 pt, 600 dpi") << 2.4f << 8 << -67;
        QTest::newRow("17 pt, 600 dpi") << 2.4f << 17 << -142;
        QTest::newRow("12 pt, 300 dpi") << 4.8f << 12 << -50;
    }
    void printerFontHeight()
    {
        QFETCH(float, twips);
        QFETCH(int, size);
        QFETCH(int, height);
        RecordingSurface s(100, 100, twips);
        QCOMPARE(printerFont(s, quint8(size), 7), (FontDesc { height, 70 }));
    }

    // A damaged map that lists a node twice, or loops back to the root, prints each node once.
    void damagedMapPrintsEachNodeOnce()
    {
        RecordingSurface s(800, 600, 2.4f);
        NoeudList noeuds = outlineMap(QStringLiteral("R\n  A"));
        noeuds[0].Fils = { 1, 1, 7 };
        noeuds[0].NbFils = 3;
        noeuds[1].Fils = { 0 };
        noeuds[1].NbFils = 1;
        QVERIFY(ImprimerArbre(s, PrintJob { noeuds, QSizeF(800, 600), {} }, 0, 1));
        QCOMPARE(s.calls("line").size(), 1);
        QCOMPARE(s.calls("ellipse").size(), 1);
    }

    // A map far deeper than the call stack could follow prints whole.
    void deepMap()
    {
        RecordingSurface s(4800, 6600, 2.4f);
        const NoeudList noeuds = chainMap(100000);
        QVERIFY(ImprimerArbre(s, PrintJob { noeuds, QSizeF(1200, 1100), {} }, 0, 1));
        QCOMPARE(s.calls("line").size(), 99999);
        QCOMPARE(s.calls("ellipse").size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_modImpression)
#include "tst_modImpression.moc"
