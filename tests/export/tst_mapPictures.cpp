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
int meanGap(const QImage &a, const QImage &b)
{
    int worst = 0;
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
                worst = std::max(worst, std::abs(sa - sb) / 81);
            }
    return worst;
}

// The smallest rectangle holding every pixel unlike the background.
QRect ink(const QImage &image, QRgb background)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A map with captions at every slant, a URL under the root and a forced node.
Document testMap()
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
    QTest::addColumn<LayoutKind>("layout");
    QTest::newRow("test map") << testMap().Noeuds << LayoutKind::Classic;
    QTest::newRow("balanced 3,000") << balancedMap(3000) << LayoutKind::Classic;
    QTest::newRow("airy") << balancedMap(400) << LayoutKind::Airy;
    NoeudList lines = outlineMap(QStringLiteral("Racine\n  Une\n  Deux\n    Trois"));
    lines[1].Legende = QStringLiteral("Première ligne\r\nSeconde, plus longue");
    QTest::newRow("two-line caption") << lines << LayoutKind::Classic;
    QTest::newRow("root only") << outlineMap(QStringLiteral("Seule")) << LayoutKind::Classic;
}

// The SVG document of `doc` as `draw` draws it on a plain SVG surface.
QByteArray svgOf(const MapPlacement &p, const std::function<void(SvgSurface &)> &draw)
{
    QByteArray bytes;
    SvgSurface svg(
        [&bytes](const char *data, qint64 size) {
            bytes.append(data, size);
            return true;
        },
        QSizeF(p.area), ConversionDpi, MapBackground, QGuiApplication::font());
    svg.beginDocument(p.canvas, p.offset, QStringLiteral("t"), QStringLiteral("d"), MapBackground);
    draw(svg);
    svg.finishDocument();
    return bytes;
}

}

Q_DECLARE_METATYPE(LayoutKind)

class tst_mapPictures : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString write(Document doc, const QString &name, int scale = 100, bool transparent = false)
    {
        ConvertRequest line;
        line.output = m_dir->filePath(name);
        line.scale = scale;
        line.transparent = transparent;
        const int status
            = exportMap(doc, line, [](const Message &m) { QFAIL(qPrintable(m.text)); });
        return status == ExitOk ? line.output : QString();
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
        QFETCH(LayoutKind, layout);
        Document doc;
        doc.Noeuds = noeuds;
        const QSize area(1024, 768);
        BoundsSurface simple(QSizeF(area), ConversionDpi, QGuiApplication::font());
        MapPicture::draw(doc, simple, layout);
        const QRectF expected = simple.bounds();
        const MapPlacement p
            = PictureDrawing(doc, area, ConversionDpi, QGuiApplication::font(), layout)
                  .place(true, ConversionMargin);
        QCOMPARE(p.area, area);
        QCOMPARE(p.offset,
            QPointF(ConversionMargin - std::floor(expected.left()),
                ConversionMargin - std::floor(expected.top())));
        QCOMPARE(p.canvas.width(),
            int(std::ceil(expected.right()) - std::floor(expected.left())) + 2 * ConversionMargin);
        QCOMPARE(p.canvas.height(),
            int(std::ceil(expected.bottom()) - std::floor(expected.top())) + 2 * ConversionMargin);
    }

    // Measured on the surface the layout was made on, the SVG drawing is the very document its
    // own fonts give.
    void svgMeasuredOnTheLayoutSurface_data() { picturedMaps(); }
    void svgMeasuredOnTheLayoutSurface()
    {
        QFETCH(NoeudList, noeuds);
        QFETCH(LayoutKind, layout);
        Document doc;
        doc.Noeuds = noeuds;
        PictureDrawing drawing(
            doc, QSize(1024, 768), ConversionDpi, QGuiApplication::font(), layout);
        const MapPlacement p = drawing.place(true, ConversionMargin);
        const QByteArray simple
            = svgOf(p, [&](SvgSurface &svg) { MapPicture::draw(doc, svg, layout); });
        const QByteArray measured = svgOf(p, [&](SvgSurface &svg) {
            svg.measureWith(drawing.measure());
            drawing.draw(svg);
        });
        QVERIFY(simple.contains("<text"));
        QCOMPARE(measured, simple);
    }

    void svgDrawsThePicture()
    {
        const QImage image = QImage(write(testMap(), QStringLiteral("c.png")))
                                 .convertToFormat(QImage::Format_RGB32);
        QSvgRenderer drawing(write(testMap(), QStringLiteral("c.svg")));
        QVERIFY(drawing.isValid());
        QCOMPARE(drawing.defaultSize(), image.size());
        QImage rendered(image.size(), QImage::Format_RGB32);
        rendered.fill(Qt::black);
        QPainter painter(&rendered);
        drawing.render(&painter);
        painter.end();
        QCOMPARE(ink(rendered, MapBackground.rgb()), ink(image, MapBackground.rgb()));
        const int gap = meanGap(image, rendered);
        QVERIFY2(gap <= 16, qPrintable(QString::number(gap)));
    }

    // Another scale draws the same map, every length multiplied: the picture at 100 %
    // brought to that size looks the same.
    void otherScalesDrawTheSameMap_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("50 %") << 50;
        QTest::newRow("25 %") << 25;
        QTest::newRow("200 %") << 200;
    }
    void otherScalesDrawTheSameMap()
    {
        QFETCH(int, scale);
        const QImage full = QImage(write(testMap(), QStringLiteral("c100.png")));
        const QImage image = QImage(write(testMap(), QStringLiteral("c.png"), scale));
        const QSize expected = full.size() * (scale / 100.0);
        QVERIFY2(std::abs(image.width() - expected.width()) <= 1
                && std::abs(image.height() - expected.height()) <= 1,
            qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
        // Compared at the smaller size: the larger picture is brought down to it.
        const QImage small = (scale < 100 ? image : full).convertToFormat(QImage::Format_RGB32);
        const QImage reduced
            = (scale < 100 ? full : image)
                  .scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
        const int gap = meanGap(reduced, small);
        // Captions are hinted at each size, so small ones come out a little bolder or lighter.
        QVERIFY2(gap <= (scale < 50 ? 32 : 24), qPrintable(QString::number(gap)));
    }

    // The picture is drawn by the map window's cached surface; the plain painter draws the same
    // map within the tolerance the window is held to against it (9 x 9 means within 48).
    void cachedPictureMatchesPlainPainter()
    {
        const QImage fast = QImage(write(testMap(), QStringLiteral("o.png")))
                                .convertToFormat(QImage::Format_RGB32);
        QImage simple(fast.size(), QImage::Format_RGB32);
        simple.setDotsPerMeterX(fast.dotsPerMeterX());
        simple.setDotsPerMeterY(fast.dotsPerMeterY());
        const Document doc = testMap();
        ConvertRequest line;
        const MapPlacement p = MapPicture::place(
            doc, line.size, true, ConversionMargin, ConversionDpi, QGuiApplication::font());
        QVERIFY(MapPicture::paint(doc, &simple, p, QGuiApplication::font()));
        QCOMPARE(ink(fast, MapBackground.rgb()), ink(simple, MapBackground.rgb()));
        const int gap = meanGap(fast, simple);
        QVERIFY2(gap <= 48, qPrintable(QString::number(gap)));
    }

    // On a transparent background only the map is opaque: laid over the map's colour, it is
    // the plain painter's picture on that colour.
    void transparentBackground()
    {
        const Document doc = testMap();
        ConvertRequest line;
        const MapPlacement p = MapPicture::place(
            doc, line.size, true, ConversionMargin, ConversionDpi, QGuiApplication::font());
        QImage opaque(p.canvas, QImage::Format_RGB32);
        opaque.setDotsPerMeterX(3780);
        opaque.setDotsPerMeterY(3780);
        QVERIFY(MapPicture::paint(doc, &opaque, p, QGuiApplication::font()));
        const QImage image = QImage(write(testMap(), QStringLiteral("t.png"), 100, true));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(image.size(), opaque.size());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        QImage pose(image.size(), QImage::Format_RGB32);
        pose.fill(MapBackground);
        QPainter painter(&pose);
        painter.drawImage(0, 0, image);
        painter.end();
        int worst = 0;
        for (int y = 0; y < pose.height(); ++y)
            for (int x = 0; x < pose.width(); ++x) {
                const QRgb a = pose.pixel(x, y);
                const QRgb b = opaque.pixel(x, y);
                worst = std::max({ worst, std::abs(qRed(a) - qRed(b)),
                    std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
            }
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(tst_mapPictures)
#include "tst_mapPictures.moc"
