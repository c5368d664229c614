// The map drawn for real: into an image through QPainter, and in the map window, which shows
// its persistent image and redraws with the root at the new centre when resized.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "display/PainterSurface.h"
#include "display/modMap.h"

#include <QGuiApplication>
#include <QTest>

namespace {
const QColor Fond(255, 255, 224);

bool autreQueFond(const QImage &image, const QRect &zone)
{
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (image.pixelColor(x, y) != Fond)
                return true;
    return false;
}
}

class tst_mapImage : public QObject {
    Q_OBJECT

private slots:
    void paintsIntoAnImage()
    {
        ImageSurface surface(QSize(400, 300), 96, Fond, QGuiApplication::font());
        Document doc;
        doc.Noeuds = outlineMap("Racine\n  Budget\n  Planning");
        doc.Noeuds[0].URL = QStringLiteral("www");
        doc.NoeudCourant = -1;
        modMap::Redessiner(doc, surface, DrawOptions {});
        const QImage &image = surface.image();
        const double e = std::nearbyint(surface.textHeight(QStringLiteral("Racine"))) / 2;
        const double rx = std::nearbyint(surface.textWidth(QStringLiteral("Racine")) / 2
            + surface.textWidth(QStringLiteral("OO")));

        QCOMPARE(image.pixelColor(0, 0), Fond);
        QCOMPARE(image.pixelColor(399, 299), Fond);
        // Inside the bubble, above the caption: white.
        QCOMPARE(image.pixelColor(200, int(150 - e - 2)), QColor(255, 255, 255));
        // The branch to "Budget", between the bubble and the node, in the level-1 colour.
        const int bout = 200 + doc.Noeuds[1].X;
        QCOMPARE(image.pixelColor(int((200 + rx + bout) / 2), 150), QColor(64, 128, 32));
        // The caption is written: glyphs below the branch's first stretch.
        QVERIFY(autreQueFond(image, QRect(int(200 + rx) + 4, 153, bout - int(200 + rx) - 8, 20)));
        // The URL's line starts at the window's left edge, one line below the caption.
        const int ligne = int(150 - e + surface.textHeight(QStringLiteral("O")));
        QVERIFY(autreQueFond(image, QRect(0, ligne, 30, int(2 * e))));
        QVERIFY(!autreQueFond(image, QRect(0, 0, 30, int(150 - e))));
        QCOMPARE(surface.currentFont(), FontHandle(0));
    }

    void windowRedrawsAtTheNewCentre()
    {
        FrameFixture f;
        frmMap &carte = f.mapWindow();
        f.frame.resize(700, 500);
        QCoreApplication::processEvents();
        const QSize avant = carte.size();
        f.frame.resize(1000, 760);
        QCoreApplication::processEvents();
        const QSize apres = carte.size();
        QVERIFY(apres.width() > avant.width() && apres.height() > avant.height());
        QCOMPARE(carte.image().size(), apres);

        const double e
            = std::nearbyint(carte.surface().textHeight(QStringLiteral("SANS TITRE"))) / 2;
        const QPoint blanc(apres.width() / 2, int(apres.height() / 2 - e - 2));
        QCOMPARE(carte.image().pixelColor(blanc), QColor(255, 255, 255));
        // Where the centre was, now only background.
        QCOMPARE(
            carte.image().pixelColor(avant.width() / 2, int(avant.height() / 2 - e - 2)), Fond);
        // The window shows its image.
        QCOMPARE(carte.grab().toImage().pixelColor(blanc), QColor(255, 255, 255));
    }
};

QTEST_MAIN(tst_mapImage)
#include "tst_mapImage.moc"
