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
        RecordingSurface dessous(800, 600);
        const MapLayout layout = modMap::CalculerPositions(doc.Noeuds, dessous, true);
        MapView vue;
        vue.setZoom(zoom);
        dessous.log.clear();
        {
            ViewSurface surface(dessous, vue, FontDesc { -13, 0 });
            modMap::drawMap(doc, surface, DrawOptions { true }, layout);
        }
        const QStringList ecrits = dessous.calls(QStringLiteral("print"));
        const QStringList traits = dessous.calls(QStringLiteral("line"));
        // The root's bubble is written in the window's own font whatever the zoom.
        QVERIFY(std::any_of(ecrits.begin(), ecrits.end(),
            [](const QString &c) { return c.contains(QStringLiteral("\"Racine\"")); }));
        const QRegularExpression forme(
            QStringLiteral("^line ([-0-9.]+),([-0-9.]+) ([-0-9.]+),([-0-9.]+) fore=(#[0-9a-f]+)"));
        // In drawing order, each branch then, when greeked, its caption's line.
        int t = 0;
        for (qint32 n = 1; n <= 4; ++n) {
            const QString &texte = doc.Noeuds[n].Legende;
            const MapCaption *c = layout.caption(n);
            QVERIFY(c);
            const double h = std::abs(modEcriture::fontHeight(15, c->size));
            const bool grecque = h * zoom < ViewSurface::GreekHeight;
            const bool ecrit = std::any_of(ecrits.begin(), ecrits.end(),
                [&](const QString &e) { return e.contains(QLatin1Char('"') + texte + '"'); });
            QCOMPARE(ecrit, !grecque);
            QVERIFY(t < traits.size());
            ++t; // the branch
            if (!grecque)
                continue;
            // The caption's length at 100 % (half the font's height a letter here), scaled,
            // through the point the caption is written about, in its colour.
            QVERIFY(t < traits.size());
            const QRegularExpressionMatch m = forme.match(traits[t++]);
            QVERIFY2(m.hasMatch(), qPrintable(traits[t - 1]));
            const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
            const double longueur = std::hypot(b.x() - a.x(), b.y() - a.y());
            QVERIFY2(std::abs(longueur - double(texte.size()) * h / 2.0 * zoom) < 0.6,
                qPrintable(QString::number(longueur)));
            const QPointF ancre = vue.toWindow(QPointF(c->place.x, c->place.y), QSizeF(800, 600));
            const QPointF milieu = (a + b) / 2;
            QVERIFY2(std::hypot(milieu.x() - ancre.x(), milieu.y() - ancre.y()) < 2.0,
                qPrintable(traits[t - 1]));
            QCOMPARE(m.captured(5), modMap::levelColor(n == 4 ? 2 : 1).name());
        }
        QCOMPARE(t, traits.size());
    }
};

QTEST_MAIN(tst_greeking)
#include "tst_greeking.moc"
