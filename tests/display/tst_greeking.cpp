// Captions too small to read are drawn as a line of their colour and length where they would
// stand; at a readable size they are written as ever.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/ViewSurface.h"
#include "display/modEcriture.h"
#include "display/modMap.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

class tst_greeking : public QObject {
    Q_OBJECT

private slots:
    void smallCaptionsAreLines_data()
    {
        QTest::addColumn<double>("zoom");
        // The root's children are captioned 16 px high at 100 % here, Delta 12 px.
        QTest::newRow("10 %: all greeked") << 0.1;
        QTest::newRow("20 %: Delta alone greeked") << 0.2;
        QTest::newRow("30 %: none") << 0.3;
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void smallCaptionsAreLines()
    {
        QFETCH(double, zoom);
        Document doc;
        doc.Noeuds = outlineMap(QStringLiteral("Racine\n  Alpha\n  Beta\n  Gamma\n    Delta"));
        RecordingSurface below(800, 600);
        const MapLayout layout = modMap::CalculerPositions(doc.Noeuds, below, true);
        MapView view;
        view.setZoom(zoom);
        below.log.clear();
        {
            ViewSurface surface(below, view, FontDesc { -13, 0 });
            modMap::drawMap(doc, surface, DrawOptions { true }, layout);
        }
        const QStringList printed = below.calls(QStringLiteral("print"));
        const QStringList strokes = below.calls(QStringLiteral("line"));
        // The root's bubble is written in the window's own font whatever the zoom.
        QVERIFY(std::any_of(printed.begin(), printed.end(),
            [](const QString &c) { return c.contains(QStringLiteral("\"Racine\"")); }));
        const QRegularExpression shape(
            QStringLiteral("^line ([-0-9.]+),([-0-9.]+) ([-0-9.]+),([-0-9.]+) fore=(#[0-9a-f]+)"));
        // In drawing order, each branch then, when greeked, its caption's line.
        int t = 0;
        for (qint32 n = 1; n <= 4; ++n) {
            const QString &text = doc.Noeuds[n].Legende;
            const MapCaption *c = layout.caption(n);
            QVERIFY(c);
            const double h = std::abs(modEcriture::fontHeight(15, c->size));
            const bool greek = h * zoom < ViewSurface::GreekHeight;
            const bool wasPrinted = std::any_of(printed.begin(), printed.end(),
                [&](const QString &e) { return e.contains(QLatin1Char('"') + text + '"'); });
            QCOMPARE(wasPrinted, !greek);
            QVERIFY(t < strokes.size());
            ++t; // the branch
            if (!greek)
                continue;
            // The caption's length at 100 % (half the font's height a letter here), scaled,
            // through the point the caption is written about, in its colour.
            QVERIFY(t < strokes.size());
            const QRegularExpressionMatch m = shape.match(strokes[t++]);
            QVERIFY2(m.hasMatch(), qPrintable(strokes[t - 1]));
            const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            QVERIFY2(std::abs(length - double(text.size()) * h / 2.0 * zoom) < 0.6,
                qPrintable(QString::number(length)));
            const QPointF anchor = view.toWindow(QPointF(c->place.x, c->place.y), QSizeF(800, 600));
            const QPointF middle = (a + b) / 2;
            QVERIFY2(std::hypot(middle.x() - anchor.x(), middle.y() - anchor.y()) < 2.0,
                qPrintable(strokes[t - 1]));
            QCOMPARE(m.captured(5), modMap::levelColor(n == 4 ? 2 : 1).name());
        }
        QCOMPARE(t, strokes.size());
    }
};

QTEST_MAIN(tst_greeking)
#include "tst_greeking.moc"
