// The map drawn for real: into an image through QPainter, and in the map window, which shows
// its persistent image and redraws with the root at the new centre when resized.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "display/PainterSurface.h"
#include "display/modMap.h"

#include <QGuiApplication>
#include <QTest>

namespace {
const QColor Background(255, 255, 224);

bool otherThanBackground(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != Background)
                return true;
    return false;
}
}

class tst_mapImage : public QObject {
    Q_OBJECT

private slots:
    void paintsIntoAnImage()
    {
        ImageSurface surface(QSize(400, 300), 96, Background, QGuiApplication::font());
        Document doc;
        doc.Noeuds = outlineMap("Racine\n  Budget\n  Planning");
        doc.Noeuds[0].URL = QStringLiteral("www");
        doc.NoeudCourant = -1;
        modMap::Redessiner(doc, surface, DrawOptions {});
        const QImage &image = surface.image();
        const double e = std::nearbyint(surface.textHeight(QStringLiteral("Racine"))) / 2;
        const double rx = std::nearbyint(surface.textWidth(QStringLiteral("Racine")) / 2
            + surface.textWidth(QStringLiteral("OO")));

        QCOMPARE(image.pixelColor(0, 0), Background);
        QCOMPARE(image.pixelColor(399, 299), Background);
        // Inside the bubble, above the caption: white.
        QCOMPARE(image.pixelColor(200, int(150 - e - 2)), QColor(255, 255, 255));
        // The branch to "Budget", between the bubble and the node, in the level-1 colour.
        const int end = 200 + doc.Noeuds[1].X;
        QCOMPARE(image.pixelColor(int((200 + rx + end) / 2), 150), QColor(64, 128, 32));
        // The caption is written: glyphs below the branch's first stretch.
        QVERIFY(
            otherThanBackground(image, QRect(int(200 + rx) + 4, 153, end - int(200 + rx) - 8, 20)));
        // The URL's line starts at the window's left edge, one line below the caption.
        const int line = int(150 - e + surface.textHeight(QStringLiteral("O")));
        QVERIFY(otherThanBackground(image, QRect(0, line, 30, int(2 * e))));
        QVERIFY(!otherThanBackground(image, QRect(0, 0, 30, int(150 - e))));
        QCOMPARE(surface.currentFont(), FontHandle(0));
    }

    void windowRedrawsAtTheNewCentre()
    {
        FrameFixture f;
        frmMap &map = f.mapWindow();
        f.frame.resize(700, 500);
        QCoreApplication::processEvents();
        const QSize before = map.size();
        f.frame.resize(1000, 760);
        QCoreApplication::processEvents();
        const QSize after = map.size();
        QVERIFY(after.width() > before.width() && after.height() > before.height());
        QCOMPARE(map.image().size(), after);

        const double e = std::nearbyint(map.surface().textHeight(QStringLiteral("SANS TITRE"))) / 2;
        const QPoint white(after.width() / 2, int(after.height() / 2 - e - 2));
        QCOMPARE(map.image().pixelColor(white), QColor(255, 255, 255));
        // Where the centre was, now only background.
        QCOMPARE(map.image().pixelColor(before.width() / 2, int(before.height() / 2 - e - 2)),
            Background);
        // The window shows its image.
        QCOMPARE(map.grab().toImage().pixelColor(white), QColor(255, 255, 255));
    }
};

QTEST_MAIN(tst_mapImage)
#include "tst_mapImage.moc"
