// Opaque pictures written as PNG by bands on several threads: the same pixels and resolution
// read back, and the same bytes whatever the number of threads.
#include "MapBuilder.h"
#include "export/MapPicture.h"
#include "export/PngEncoder.h"

#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

namespace {
// Kind "noise" gives random pixels and any other name the pattern; the test draws its "map" row
// itself. In the pattern red grows by 7 a pixel along a row, and blue switches between 40 and 255
// on 16 x 16 squares: at (0, 0) it is 40, at (16, 0) 255, at (16, 16) 40 again.
QImage picture(const QString &kind, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (kind == QLatin1String("noise")) {
        // A fixed seed, so each run encodes the same pixels and a failure can be repeated.
        QRandomGenerator random(29);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
    } else {
        // Flat areas and gradients, where every filter has its turn.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(
                    x, y, qRgb((x * 7 + y) & 255, (y * 3) & 255, (x / 16 + y / 16) % 2 ? 255 : 40));
    }
    // Unlike values on the two axes, so that swapping them shows when the file is read back.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(2835);
    return image;
}
}

class tst_pngEncoder : public QObject {
    Q_OBJECT

private slots:
    void readsBackTheSame_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one pixel") << QStringLiteral("pattern") << QSize(1, 1);
        QTest::newRow("one row") << QStringLiteral("pattern") << QSize(300, 1);
        QTest::newRow("one column") << QStringLiteral("noise") << QSize(1, 700);
        QTest::newRow("noise, many bands") << QStringLiteral("noise") << QSize(613, 417);
        QTest::newRow("pattern, many bands") << QStringLiteral("pattern") << QSize(1467, 300);
        // No size here: the map's placement decides it.
        QTest::newRow("map") << QStringLiteral("map") << QSize();
    }

    void readsBackTheSame()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QImage image;
        if (kind == QLatin1String("map")) {
            Document doc;
            doc.Noeuds = balancedMap(3000);
            PictureDrawing drawing(doc, QSize(800, 600), 96, QGuiApplication::font());
            image = drawing.render(drawing.place(true, 10));
            image.setDotsPerMeterX(3780);
            image.setDotsPerMeterY(3780);
        } else {
            image = picture(kind, size);
        }
        // The encoder turns down pictures with an alpha channel, so the drawn map has to be RGB32
        // before its bytes are compared.
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // One thread gives the reference file; 2, 6 and 16 must give it byte for byte, even for
        // one pixel, where threads outnumber rows.
        const QByteArray file = encodeOpaquePng(image, 1);
        QVERIFY(!file.isEmpty());
        for (int threads : { 2, 6, 16 })
            QCOMPARE(encodeOpaquePng(image, threads), file);
        QImage read;
        QVERIFY(read.loadFromData(file, "PNG"));
        QCOMPARE(read.size(), image.size());
        QCOMPARE(read.dotsPerMeterX(), image.dotsPerMeterX());
        QCOMPARE(read.dotsPerMeterY(), image.dotsPerMeterY());
        // QImage's == wants equal formats and the reader picks its own, hence the conversion; it
        // ignores the resolution, checked apart above.
        QCOMPARE(read.convertToFormat(QImage::Format_RGB32), image);
    }

    // Pictures with an alpha channel, or none, are left to Qt's own writer.
    void onlyOpaquePictures()
    {
        QImage alpha(10, 10, QImage::Format_ARGB32_Premultiplied);
        alpha.fill(Qt::transparent);
        QVERIFY(encodeOpaquePng(alpha, 4).isNull());
        QVERIFY(encodeOpaquePng(QImage(), 4).isNull());
    }
};

// The map row asks for QGuiApplication::font(), so a GUI application must exist.
QTEST_MAIN(tst_pngEncoder)
#include "tst_pngEncoder.moc"
