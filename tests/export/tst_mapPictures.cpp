// The map's pictures as the exports write them, read back from real files: the SVG drawing
// rendered by a viewer against the PNG, PNGs at other scales and on a transparent background
// against the picture at 100 %.
#include "MapBuilder.h"
#include "TestFiles.h"
#include "display/BoundsSurface.h"
#include "display/modMap.h"
#include "export/Convert.h"
#include "export/MapPicture.h"
#include "export/SvgSurface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The largest difference of one channel between the 9 x 9 means of two images of one size:
// a caption turned, misplaced, sized or coloured wrongly shows, antialiasing noise does not.
int ecartDesMoyennes(const QImage &a, const QImage &b)
{
    int pire = 0;
    for (int y0 = 0; y0 + 9 <= a.height(); y0 += 3)
        for (int x0 = 0; x0 + 9 <= a.width(); x0 += 3)
            for (int c = 0; c < 3; ++c) {
                int sa = 0;
                int sb = 0;
                for (int y = y0; y < y0 + 9; ++y)
                    for (int x = x0; x < x0 + 9; ++x) {
                        const QRgb pa = a.pixel(x, y);
                        const QRgb pb = b.pixel(x, y);
                        sa += c == 0 ? qRed(pa) : c == 1 ? qGreen(pa) : qBlue(pa);
                        sb += c == 0 ? qRed(pb) : c == 1 ? qGreen(pb) : qBlue(pb);
                    }
                pire = std::max(pire, std::abs(sa - sb) / 81);
            }
    return pire;
}

// The smallest rectangle holding every pixel unlike the background.
QRect encre(const QImage &image, QRgb fond)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != fond)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A map with captions at every slant, a URL under the root and a forced node.
Document carteDeTest()
{
    Document doc;
    doc.Noeuds
        = outlineMap(QStringLiteral("Projet\n  Budget\n    Salaires\n    Achats\n  Planning\n"
                                    "    Étape & <co>\n  Trois\n  Quatre\n    Un\n    Deux"));
    doc.Noeuds[0].URL = QStringLiteral("http://plan.fr");
    doc.Noeuds[1].PosForcee = true;
    doc.Noeuds[1].X = 250;
    doc.Noeuds[1].Y = -180;
    return doc;
}

// The maps a picture's layout is checked on: captions of every slant, many levels and
// sizes, captions of one line and of several, both layouts.
void picturedMaps()
{
    QTest::addColumn<NoeudList>("noeuds");
    QTest::addColumn<LayoutKind>("disposition");
    QTest::newRow("test map") << carteDeTest().Noeuds << LayoutKind::Classic;
    QTest::newRow("balanced 3,000") << balancedMap(3000) << LayoutKind::Classic;
    QTest::newRow("airy") << balancedMap(400) << LayoutKind::Airy;
    NoeudList lignes = outlineMap(QStringLiteral("Racine\n  Une\n  Deux\n    Trois"));
    lignes[1].Legende = QStringLiteral("Première ligne\r\nSeconde, plus longue");
    QTest::newRow("two-line caption") << lignes << LayoutKind::Classic;
    QTest::newRow("root only") << outlineMap(QStringLiteral("Seule")) << LayoutKind::Classic;
}

// The SVG document of `doc` as `dessiner` draws it on a plain SVG surface.
QByteArray svgOf(const MapPlacement &p, const std::function<void(SvgSurface &)> &dessiner)
{
    QByteArray octets;
    SvgSurface svg(
        [&octets](const char *data, qint64 size) {
            octets.append(data, size);
            return true;
        },
        QSizeF(p.area), ConversionDpi, MapBackground, QGuiApplication::font());
    svg.beginDocument(p.canvas, p.offset, QStringLiteral("t"), QStringLiteral("d"), MapBackground);
    dessiner(svg);
    svg.finishDocument();
    return octets;
}

}

Q_DECLARE_METATYPE(LayoutKind)

class tst_mapPictures : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString ecrire(Document doc, const QString &nom, int echelle = 100, bool transparent = false)
    {
        ConvertRequest ligne;
        ligne.output = m_dir->filePath(nom);
        ligne.scale = echelle;
        ligne.transparent = transparent;
        const int statut
            = exportMap(doc, ligne, [](const Message &m) { QFAIL(qPrintable(m.text)); });
        return statut == ExitOk ? ligne.output : QString();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The picture's layout is measured once, on the cached surface: the map's extent is the
    // one a plain painter's fonts give, to the pixel.
    void extentMeasuredOnceIsThePlainOne_data() { picturedMaps(); }
    void extentMeasuredOnceIsThePlainOne()
    {
        QFETCH(NoeudList, noeuds);
        QFETCH(LayoutKind, disposition);
        Document doc;
        doc.Noeuds = noeuds;
        const QSize aire(1024, 768);
        BoundsSurface simple(QSizeF(aire), ConversionDpi, QGuiApplication::font());
        MapPicture::draw(doc, simple, disposition);
        const QRectF attendue = simple.bounds();
        const MapPlacement p
            = PictureDrawing(doc, aire, ConversionDpi, QGuiApplication::font(), disposition)
                  .place(true, ConversionMargin);
        QCOMPARE(p.area, aire);
        QCOMPARE(p.offset,
            QPointF(ConversionMargin - std::floor(attendue.left()),
                ConversionMargin - std::floor(attendue.top())));
        QCOMPARE(p.canvas.width(),
            int(std::ceil(attendue.right()) - std::floor(attendue.left())) + 2 * ConversionMargin);
        QCOMPARE(p.canvas.height(),
            int(std::ceil(attendue.bottom()) - std::floor(attendue.top())) + 2 * ConversionMargin);
    }

    // Measured on the surface the layout was made on, the SVG drawing is the very document its
    // own fonts give.
    void svgMeasuredOnTheLayoutSurface_data() { picturedMaps(); }
    void svgMeasuredOnTheLayoutSurface()
    {
        QFETCH(NoeudList, noeuds);
        QFETCH(LayoutKind, disposition);
        Document doc;
        doc.Noeuds = noeuds;
        PictureDrawing dessin(
            doc, QSize(1024, 768), ConversionDpi, QGuiApplication::font(), disposition);
        const MapPlacement p = dessin.place(true, ConversionMargin);
        const QByteArray simple
            = svgOf(p, [&](SvgSurface &svg) { MapPicture::draw(doc, svg, disposition); });
        const QByteArray mesuree = svgOf(p, [&](SvgSurface &svg) {
            svg.measureWith(dessin.measure());
            dessin.draw(svg);
        });
        QVERIFY(simple.contains("<text"));
        QCOMPARE(mesuree, simple);
    }

    void svgDrawsThePicture()
    {
        const QImage image = QImage(ecrire(carteDeTest(), QStringLiteral("c.png")))
                                 .convertToFormat(QImage::Format_RGB32);
        QSvgRenderer dessin(ecrire(carteDeTest(), QStringLiteral("c.svg")));
        QVERIFY(dessin.isValid());
        QCOMPARE(dessin.defaultSize(), image.size());
        QImage rendu(image.size(), QImage::Format_RGB32);
        rendu.fill(Qt::black);
        QPainter peintre(&rendu);
        dessin.render(&peintre);
        peintre.end();
        QCOMPARE(encre(rendu, MapBackground.rgb()), encre(image, MapBackground.rgb()));
        const int ecart = ecartDesMoyennes(image, rendu);
        QVERIFY2(ecart <= 16, qPrintable(QString::number(ecart)));
    }

    // Another scale draws the same map, every length multiplied: the picture at 100 %
    // brought to that size looks the same.
    void otherScalesDrawTheSameMap_data()
    {
        QTest::addColumn<int>("echelle");
        QTest::newRow("50 %") << 50;
        QTest::newRow("25 %") << 25;
        QTest::newRow("200 %") << 200;
    }
    void otherScalesDrawTheSameMap()
    {
        QFETCH(int, echelle);
        const QImage pleine = QImage(ecrire(carteDeTest(), QStringLiteral("c100.png")));
        const QImage image = QImage(ecrire(carteDeTest(), QStringLiteral("c.png"), echelle));
        const QSize attendue = pleine.size() * (echelle / 100.0);
        QVERIFY2(std::abs(image.width() - attendue.width()) <= 1
                && std::abs(image.height() - attendue.height()) <= 1,
            qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
        // Compared at the smaller size: the larger picture is brought down to it.
        const QImage petite
            = (echelle < 100 ? image : pleine).convertToFormat(QImage::Format_RGB32);
        const QImage ramenee
            = (echelle < 100 ? pleine : image)
                  .scaled(petite.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
        const int ecart = ecartDesMoyennes(ramenee, petite);
        // Captions are hinted at each size, so small ones come out a little bolder or lighter.
        QVERIFY2(ecart <= (echelle < 50 ? 32 : 24), qPrintable(QString::number(ecart)));
    }

    // The picture is drawn by the map window's cached surface; the plain painter draws the same
    // map within the tolerance the window is held to against it (9 x 9 means within 48).
    void cachedPictureMatchesPlainPainter()
    {
        const QImage rapide = QImage(ecrire(carteDeTest(), QStringLiteral("o.png")))
                                  .convertToFormat(QImage::Format_RGB32);
        QImage simple(rapide.size(), QImage::Format_RGB32);
        simple.setDotsPerMeterX(rapide.dotsPerMeterX());
        simple.setDotsPerMeterY(rapide.dotsPerMeterY());
        const Document doc = carteDeTest();
        ConvertRequest ligne;
        const MapPlacement p = MapPicture::place(
            doc, ligne.size, true, ConversionMargin, ConversionDpi, QGuiApplication::font());
        QVERIFY(MapPicture::paint(doc, &simple, p, QGuiApplication::font()));
        QCOMPARE(encre(rapide, MapBackground.rgb()), encre(simple, MapBackground.rgb()));
        const int ecart = ecartDesMoyennes(rapide, simple);
        QVERIFY2(ecart <= 48, qPrintable(QString::number(ecart)));
    }

    // On a transparent background only the map is opaque: laid over the map's colour, it is
    // the plain painter's picture on that colour.
    void transparentBackground()
    {
        const Document doc = carteDeTest();
        ConvertRequest ligne;
        const MapPlacement p = MapPicture::place(
            doc, ligne.size, true, ConversionMargin, ConversionDpi, QGuiApplication::font());
        QImage opaque(p.canvas, QImage::Format_RGB32);
        opaque.setDotsPerMeterX(3780);
        opaque.setDotsPerMeterY(3780);
        QVERIFY(MapPicture::paint(doc, &opaque, p, QGuiApplication::font()));
        const QImage image = QImage(ecrire(carteDeTest(), QStringLiteral("t.png"), 100, true));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(image.size(), opaque.size());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        QImage pose(image.size(), QImage::Format_RGB32);
        pose.fill(MapBackground);
        QPainter peintre(&pose);
        peintre.drawImage(0, 0, image);
        peintre.end();
        int pire = 0;
        for (int y = 0; y < pose.height(); ++y)
            for (int x = 0; x < pose.width(); ++x) {
                const QRgb a = pose.pixel(x, y);
                const QRgb b = opaque.pixel(x, y);
                pire = std::max({ pire, std::abs(qRed(a) - qRed(b)),
                    std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
            }
        QVERIFY2(pire <= 3, qPrintable(QString::number(pire)));
    }
};

QTEST_MAIN(tst_mapPictures)
#include "tst_mapPictures.moc"
