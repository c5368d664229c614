// The airy layout through the seam: the boxes the drawing covers and the caption hit test
// uses, rounded to whole pixels as drawn, cover no other caption and not the root's bubble.
#include "MapBuilder.h"
#include "display/BoundsSurface.h"
#include "display/CaptionHit.h"
#include "display/CaptionOverlap.h"
#include "display/modEcriture.h"
#include "display/modMap.h"

#include <QGuiApplication>
#include <QTest>

#include <cmath>

namespace {

NoeudList typed()
{
    // Seven branches of 3 to 8 leaves, captions from 2 to 120 characters.
    QString plan = QStringLiteral("Projet de voyage\n");
    const QString words = QStringLiteral(
        "Un texte importé très long qui ferait normalement une branche de plusieurs écrans de "
        "long sans jamais revenir à la ligne ni laisser lire ce qui est autour de lui");
    for (int b = 0; b < 7; ++b) {
        plan += QStringLiteral("  Branche %1\n").arg(b);
        for (int f = 0; f < 3 + b * 5 / 6; ++f) {
            const int n = 2 + (b * 37 + f * 53) % 119;
            plan += QStringLiteral("    ") + words.left(n).trimmed() + QLatin1Char('\n');
        }
    }
    return outlineMap(plan);
}

}

class tst_airySeam : public QObject {
    Q_OBJECT

private slots:
    void noCaptionCoversAnother_data()
    {
        QTest::addColumn<NoeudList>("noeuds");
        QTest::newRow("balanced 100") << balancedMap(100);
        QTest::newRow("balanced 1000") << balancedMap(1000);
        QTest::newRow("balanced 5000") << balancedMap(5000);
        QTest::newRow("wide 1000") << balancedMap(1000, 30);
        QTest::newRow("deep 200") << chainMap(200);
        QTest::newRow("typed") << typed();
    }
    void noCaptionCoversAnother()
    {
        QFETCH(NoeudList, noeuds);
        BoundsSurface surface(QSizeF(1920, 1010), 96, QGuiApplication::font());
        const MapLayout l = modMap::CalculerPositions(noeuds, surface, false, LayoutKind::Airy);
        const auto pair = CaptionOverlap::firstOverlap(l, noeuds, surface);
        QVERIFY2(!pair,
            pair ? qPrintable(QStringLiteral("%1 and %2").arg(pair->first).arg(pair->second)) : "");
        // The middle of each caption's box finds that caption.
        Document doc;
        doc.Noeuds = noeuds;
        modEcriture::CaptionFonts fonts(surface);
        for (qint32 n = 1; n < noeuds.size();
             n += std::max<qint32>(1, qint32(noeuds.size()) / 97)) {
            if (!l.caption(n) || noeuds[n].Legende.isEmpty())
                continue;
            const SlantedBox b = modMap::captionBox(l, noeuds, n, fonts);
            const double r = double(b.place.alpha) * 3.1415926535 / 180.0;
            const double x = b.place.x + b.height / 2 * std::sin(r);
            const double y = b.place.y + b.height / 2 * std::cos(r);
            QCOMPARE(modMap::captionUnder(doc, l, surface, x, y), n);
        }
    }
};

QTEST_MAIN(tst_airySeam)
#include "tst_airySeam.moc"
