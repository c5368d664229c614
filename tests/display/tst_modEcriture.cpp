// Slanted captions: font heights and escapements, the start point that centres the upper
// edge, measures in an unrotated font, and the window's font back in force afterwards.
#include "RecordingSurface.h"
#include "display/modEcriture.h"

#include <QTest>

namespace {
// The x,y of a "print x,y ..." log line.
QPointF startOf(const QString &print)
{
    const QStringList xy = print.section(' ', 1, 1).split(',');
    return QPointF(xy[0].toDouble(), xy[1].toDouble());
}
}

class tst_modEcriture : public QObject {
    Q_OBJECT

private slots:
    void fontHeight_data()
    {
        QTest::addColumn<float>("twips");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
        QTest::newRow("96 dpi, 8") << 15.0f << 8 << -11;
        QTest::newRow("96 dpi, 9") << 15.0f << 9 << -12;
        QTest::newRow("96 dpi, 10") << 15.0f << 10 << -13;
        QTest::newRow("96 dpi, 12") << 15.0f << 12 << -16;
        QTest::newRow("96 dpi, 14") << 15.0f << 14 << -19;
        QTest::newRow("120 dpi, 8") << 12.0f << 8 << -13;
        // 90 dpi: -2.5 and -7.5 go to the even neighbour.
        QTest::newRow("90 dpi, 2") << 16.0f << 2 << -2;
        QTest::newRow("90 dpi, 6") << 16.0f << 6 << -8;
        QTest::newRow("largest size") << 15.0f << 255 << -340;
    }
    void fontHeight()
    {
        QFETCH(float, twips);
        QFETCH(int, size);
        QFETCH(int, height);
        RecordingSurface surface(800, 600, twips);
        QList<FontDesc> views;
        surface.measureWidth = [&](const QString &text, const FontDesc &f) {
            views << f;
            return float(text.size());
        };
        QCOMPARE(
            modEcriture::LargeurTexteIncline(surface, QStringLiteral("abc"), quint8(size)), 3.0f);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views.first(), (FontDesc { height, 0 }));
    }

    void startPointAndAngle_data()
    {
        // "abcd" at size 12 is 4 x 8 = 32 px wide with the recording metrics.
        QTest::addColumn<float>("alpha");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<int>("escapement");
        QTest::newRow("flat") << 0.0f << "abcd" << QPointF(84, 50) << 0;
        QTest::newRow("upwards") << 90.0f << "abcd" << QPointF(100, 66) << 900;
        QTest::newRow("down to the right")
            << -45.0f << "abcd" << QPointF(88.686292, 38.686292) << -450;
        QTest::newRow("empty") << 30.0f << "" << QPointF(100, 50) << 300;
        // Tenths of a degree rounded halves to even.
        QTest::newRow("2.5 tenths") << 0.25f << "" << QPointF(100, 50) << 2;
        QTest::newRow("7.5 tenths") << 0.75f << "" << QPointF(100, 50) << 8;
        QTest::newRow("-122.5 tenths") << -12.25f << "" << QPointF(100, 50) << -122;
    }
    void startPointAndAngle()
    {
        QFETCH(float, alpha);
        QFETCH(QString, text);
        QFETCH(QPointF, start);
        QFETCH(int, escapement);
        RecordingSurface surface;
        surface.setForeColor(QColor(1, 2, 3));
        modEcriture::EcrireIncline(surface, 100, 50, alpha, text, 12);
        QCOMPARE(surface.log.size(), 1);
        const QString &print = surface.log.first();
        const QPointF p = startOf(print);
        QVERIFY2(std::abs(p.x() - start.x()) < 1e-4 && std::abs(p.y() - start.y()) < 1e-4,
            qPrintable(print));
        QVERIFY2(print.contains(QStringLiteral("\"%1\" font=-16/%2 ").arg(text).arg(escapement)),
            qPrintable(print));
        QVERIFY(print.contains("fore=#010203"));
    }

    void measuresIgnoreTheAngleAndFontsAreGivenBack()
    {
        RecordingSurface surface;
        // The window's own font, as the surface had it before any caption.
        const FontHandle clean = surface.createFont(FontDesc { -30, 0 });
        surface.selectFont(clean);
        QList<FontDesc> views;
        surface.measureWidth = [&](const QString &text, const FontDesc &f) {
            views << f;
            return 5.0f * float(text.size());
        };
        const float flat = modEcriture::LargeurTexteIncline(surface, QStringLiteral("Budget"), 12);
        modEcriture::EcrireIncline(surface, 10, 10, 37.5f, QStringLiteral("Budget"), 12);
        modEcriture::EcrireIncline(surface, 10, 10, -80.0f, QStringLiteral("Budget"), 9);
        QCOMPARE(modEcriture::LargeurTexteIncline(surface, QStringLiteral("Budget"), 12), flat);
        for (const FontDesc &f : views)
            QCOMPARE(f.escapement, 0);
        QCOMPARE(surface.calls("print").first().section(" font=", 1).section(' ', 0, 0),
            QStringLiteral("-16/375"));
        QCOMPARE(surface.currentFont(), clean);
        QCOMPARE(surface.liveFonts(), 1);
    }

    void oneFontPerSizeGivesTheSameResults()
    {
        // Measures kept for a whole layout equal single measures, the same text at another
        // size included; the current font stays and nothing is left when the pass ends.
        RecordingSurface only;
        RecordingSurface pass;
        const QList<std::pair<QString, int>> measures { { "Un", 8 }, { "Un", 8 }, { "Un", 9 },
            { "Deux", 9 }, { "", 9 }, { "Un", 8 }, { "Trois", 14 } };
        {
            modEcriture::CaptionFonts fonts(pass);
            for (const auto &[caption, fontSize] : measures) {
                QCOMPARE(fonts.width(caption, quint8(fontSize)),
                    modEcriture::LargeurTexteIncline(only, caption, quint8(fontSize)));
                QCOMPARE(pass.currentFont(), FontHandle(0));
            }
        }
        QCOMPARE(pass.liveFonts(), 0);
        QCOMPARE(only.liveFonts(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_modEcriture)
#include "tst_modEcriture.moc"
