// The cached text rendering paints the same maps as plain QPainter text, up to antialiasing
// noise, on first and later redraws; the sprite cache stays within its budget.
#include "MapBuilder.h"
#include "display/PainterSurface.h"
#include "display/cache/CacheSchedule.h"
#include "display/cache/CachedImageSurface.h"
#include "display/cache/SpriteCache.h"
#include "display/modMap.h"
#include "model/Document.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTest>

#include <bit>
#include <cmath>

// What may go wrong with a caption drawn from glyphs.
enum class Fault { None, MissingGlyph, Moved, Turned, Colour, Size };
Q_DECLARE_METATYPE(Fault)

namespace {
const QColor Background(255, 255, 224);
const QSize Size(900, 700);

// Slanted captions are filled from exact glyph outlines, where QPainter hints each rotated glyph
// and snaps it to a quarter pixel: edges differ by up to a pixel's whole coverage while the ink
// stays where it is. A map drawn both ways agrees when, averaged over any 9 x 9 square, no
// channel differs by more than MaxBlurred, and the mean difference over the pixels inked in
// either stays below MaxMeanOnInk. How each glyph is placed, turned, sized and coloured is
// checked closer, against QPainter's exact fill of the same outlines (glyphsAsOutlined).
constexpr int MaxBlurred = 48;
constexpr double MaxMeanOnInk = 16;
// Against the exact fill of the same outlines: the scan converters round differently.
constexpr int MaxOutlineDifference = 96;
constexpr double MaxOutlineMean = 12;
// Without captions drawn from glyphs (straight text, text that needs shaping, branches,
// bubbles), only 8-bit rounding differs where antialiased edges overlap: no
// channel by more than MaxDifference, at most MaxNoisyShare of the pixels (1 in 2,000) by
// more than NoiseLevel.
constexpr int NoiseLevel = 1;
constexpr double MaxNoisyShare = 0.0005;
constexpr int MaxDifference = 3;
// Branches two pixels wide or more are filled by our own scan converter too, from the outline
// of a round-capped pen: QPainter's rasteriser rounds its coordinates to 1/256 pixel and its
// caps to other curves, so their edges differ a little more.
constexpr int MaxLineDifference = 24;

struct Gap {
    int worst = 0;
    qint64 noisy = 0;
    qint64 total = 0;
    int blur = 0; // the worst difference of 9 x 9 means
    double mean = 0; // the mean difference over inked pixels
    bool exact() const
    {
        return worst <= MaxDifference && noisy <= qint64(MaxNoisyShare * double(total));
    }
    bool near() const { return blur <= MaxBlurred && mean <= MaxMeanOnInk; }
    bool asLines() const
    {
        return worst <= MaxLineDifference && noisy <= qint64(MaxNoisyShare * double(total));
    }
    bool asContours() const { return worst <= MaxOutlineDifference && mean <= MaxOutlineMean; }
    QString text() const
    {
        return QStringLiteral("worst %1, %2 of %3 pixels beyond noise; blurred worst %4, mean "
                              "on ink %5")
            .arg(worst)
            .arg(noisy)
            .arg(total)
            .arg(blur)
            .arg(mean, 0, 'f', 2);
    }
};

int canal(QRgb p, int c)
{
    return c == 0 ? qRed(p) : (c == 1 ? qGreen(p) : qBlue(p));
}

// The largest difference of one channel's mean over any square of side 2 r + 1.
int worstBlur(const QImage &a, const QImage &b, int r)
{
    const int w = a.width();
    const int h = a.height();
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
        // Summed-area table of the signed difference.
        std::vector<qint64> t(std::size_t(w + 1) * std::size_t(h + 1), 0);
        const auto at = [&](int x, int y) -> qint64 & {
            return t[std::size_t(y) * std::size_t(w + 1) + std::size_t(x)];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x + 1, y + 1) = canal(a.pixel(x, y), c) - canal(b.pixel(x, y), c) + at(x, y + 1)
                    + at(x + 1, y) - at(x, y);
        const int side = 2 * r + 1;
        for (int y = 0; y + side <= h; ++y)
            for (int x = 0; x + side <= w; ++x) {
                const qint64 s
                    = at(x + side, y + side) - at(x, y + side) - at(x + side, y) + at(x, y);
                worst = std::max(worst, int((std::abs(s) + side * side / 2) / (side * side)));
            }
    }
    return worst;
}

Gap compare(const QImage &a, const QImage &b)
{
    Gap e;
    e.total = qint64(a.width()) * a.height();
    double sum = 0;
    qint64 inks = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({ std::abs(qRed(la[x]) - qRed(lb[x])),
                std::abs(qGreen(la[x]) - qGreen(lb[x])), std::abs(qBlue(la[x]) - qBlue(lb[x])) });
            e.worst = std::max(e.worst, d);
            if (d > NoiseLevel)
                ++e.noisy;
            if ((la[x] & 0xffffff) != (Background.rgb() & 0xffffff)
                || (lb[x] & 0xffffff) != (Background.rgb() & 0xffffff)) {
                sum += d;
                ++inks;
            }
        }
    }
    e.mean = inks ? sum / double(inks) : 0;
    e.blur = worstBlur(a, b, 4);
    return e;
}

qint64 inkPixels(const QImage &image)
{
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (l[x] & 0xffffff) != (Background.rgb() & 0xffffff);
    }
    return n;
}

Document document(NoeudList noeuds, qint32 current, QVector<qint32> forces = {})
{
    Document doc;
    doc.Noeuds = std::move(noeuds);
    doc.NoeudCourant = current;
    for (qint32 n : forces) {
        doc.Noeuds[n].PosForcee = true;
        doc.Noeuds[n].X = 120 + 7 * n;
        doc.Noeuds[n].Y = -90 + 3 * n;
    }
    return doc;
}

Document testMap(const QString &name)
{
    if (name == QLatin1String("petite"))
        return document(outlineMap(QStringLiteral(
                            "Projet\n  Budget\n    Salaires\n    Loyer\n  Planning\n"
                            "    Étape 1\n    Étape 2\n      Détail\n  Équipe\n  Risques")),
            0);
    if (name == QLatin1String("profonde"))
        return document(chainMap(60), 37);
    if (name == QLatin1String("forcée, sélection"))
        return document(balancedMap(200), 17, { 3, 11, 40 });
    // A large map: many captions overlap, most go beyond the image's edges.
    return document(balancedMap(3000), 1234, { 5 });
}

struct Legende {
    QString text;
    qint32 height;
    qint32 escapement;
    double x;
    double y;
    QColor colour;
};

// Slanted captions in the map's sizes and colours, the fifth one with `fault`.
QVector<Legende> scene(Fault fault)
{
    const QColor colours[]
        = { QColor(64, 128, 32), QColor(128, 0, 64), QColor(192, 128, 96), QColor(0, 0, 0) };
    QVector<Legende> captions;
    for (int i = 0; i < 12; ++i) {
        Legende l { QStringLiteral("Noeud %1 Wyg").arg(100 + 37 * i), -(9 + i % 5),
            (i * 317) % 3600 - 1800, 60.0 + 130 * (i % 3), 50 + 55 * (i / 3) + 0.37 * i,
            colours[i % 4] };
        if (i == 11)
            l.x = 15; // turned leftwards: cut by the left edge
        if (i == 4) {
            switch (fault) {
            case Fault::None:
                break;
            case Fault::MissingGlyph:
                l.text[3] = QLatin1Char(' ');
                break;
            case Fault::Moved:
                l.x += 1;
                break;
            case Fault::Turned:
                l.escapement += 20;
                break;
            case Fault::Colour:
                l.colour = QColor(l.colour.blue(), l.colour.green(), l.colour.red());
                break;
            case Fault::Size:
                l.height -= 1;
                break;
            }
        }
        captions.append(l);
    }
    return captions;
}

void write(Surface &s, const QVector<Legende> &captions)
{
    s.clear();
    for (const Legende &l : captions) {
        const FontHandle f = s.createFont(FontDesc { l.height, l.escapement });
        const FontHandle before = s.selectFont(f);
        s.setForeColor(l.colour);
        s.setCurrentX(float(l.x));
        s.setCurrentY(float(l.y));
        s.print(l.text);
        s.selectFont(before);
        s.deleteFont(f);
    }
}

// The captions as QPainter fills their glyphs' outlines, placed by kerned advances from the
// font's ascent below the start point, then turned about it.
QImage contours(QSize size, const QVector<Legende> &captions)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Legende &l : captions) {
        QFont font;
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setPixelSize(-l.height);
        const QRawFont raw = QRawFont::fromFont(font);
        const QList<quint32> glyphes = raw.glyphIndexesForString(l.text);
        const QList<QPointF> advances
            = raw.advancesForGlyphIndexes(glyphes, QRawFont::KernedAdvances);
        const double ascent = QFontMetricsF(font, &image).ascent();
        QPainterPath path;
        double pen = 0;
        for (qsizetype i = 0; i < glyphes.size(); ++i) {
            path.addPath(raw.pathForGlyph(glyphes[i]).translated(pen, ascent));
            pen += advances[i].x();
        }
        p.save();
        p.translate(l.x, l.y);
        p.rotate(-l.escapement / 10.0);
        p.fillPath(path, l.colour);
        p.restore();
    }
    return image;
}

QImage draw(ImageSurface &surface, Document &doc)
{
    // The cached surface lays out as the map window has it lay out: widths measured ahead.
    if (auto *cached = dynamic_cast<CachedImageSurface *>(&surface))
        CacheSchedule::Redessiner(doc, *cached, DrawOptions { true });
    else
        modMap::Redessiner(doc, surface, DrawOptions { true });
    return surface.image().copy();
}
}

class tst_fastRenderer : public QObject {
    Q_OBJECT

private slots:
    void sameMapBothWays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("right"); // every caption straight
        QTest::newRow("petite") << QStringLiteral("petite") << false;
        QTest::newRow("profonde") << QStringLiteral("profonde") << true;
        QTest::newRow("forcée, sélection") << QStringLiteral("forcée, sélection") << false;
        QTest::newRow("grande") << QStringLiteral("grande") << false;
    }

    // First drawing, a redraw from the cache, and a redraw after a forced node moved by whole
    // pixels (its subtree's sprites are reused at new places).
    void sameMapBothWays()
    {
        QFETCH(QString, name);
        QFETCH(bool, right);
        ImageSurface plain(Size, 96, Background, QApplication::font());
        CachedImageSurface cached(Size, 96, Background, QApplication::font());
        Document docPlain = testMap(name);
        Document docCached = testMap(name);

        const QImage reference = draw(plain, docPlain);
        QVERIFY(inkPixels(reference) > 1000);
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 2) {
                for (Document *d : { &docPlain, &docCached }) {
                    Noeud &n = d->Noeuds[d->Noeuds.size() / 2];
                    n.PosForcee = true;
                    n.X += 37;
                    n.Y -= 23;
                }
            }
            const QImage expected = pass == 2 ? draw(plain, docPlain) : reference;
            const QImage got = draw(cached, docCached);
            const Gap e = compare(expected, got);
            QVERIFY2(right ? e.asLines() : e.near(),
                qPrintable(QStringLiteral("pass %1: ").arg(pass) + e.text()));
        }
        // The cached surface did draw from its sprites.
        QVERIFY(cached.cacheBytes() > 0);
    }

    void glyphsAsOutlined_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("faithful") << Fault::None;
        QTest::newRow("glyph missing") << Fault::MissingGlyph;
        QTest::newRow("moved by a pixel") << Fault::Moved;
        QTest::newRow("turned by 2 degrees") << Fault::Turned;
        QTest::newRow("red and blue swapped") << Fault::Colour;
        QTest::newRow("a pixel larger") << Fault::Size;
    }

    // Slanted captions come out as the exact fill of their glyphs' outlines, each compared on
    // its own; a reference with the fifth caption drawn wrong tells that one apart.
    void glyphsAsOutlined()
    {
        QFETCH(Fault, fault);
        const QSize size(420, 300);
        CachedImageSurface cached(size, 96, Background, QApplication::font());
        ImageSurface plain(size, 96, Background, QApplication::font());
        write(cached, scene(Fault::None));
        write(plain, scene(Fault::None));
        // The captions did go through the glyph path: QPainter's own text differs more.
        QVERIFY(!compare(plain.image(), cached.image()).exact());
        const QVector<Legende> exactCaptions = scene(Fault::None);
        const QVector<Legende> reference = scene(fault);
        for (qsizetype i = 0; i < exactCaptions.size(); ++i) {
            write(cached, { exactCaptions[i] });
            const Gap e = compare(contours(size, { reference[i] }), cached.image());
            const bool faulty = fault != Fault::None && i == 4;
            QVERIFY2(e.asContours() != faulty,
                qPrintable(QStringLiteral("caption %1: ").arg(i) + e.text()));
        }
    }

    // A cache far too small for the map: what does not fit is drawn without being kept, and
    // the picture is the same on every redraw.
    void cacheTooSmall()
    {
        ImageSurface plain(Size, 96, Background, QApplication::font());
        CachedImageSurface cached(Size, 96, Background, QApplication::font());
        cached.setSpriteBudget(256 << 10);
        Document docPlain = testMap(QStringLiteral("grande"));
        Document docCached = testMap(QStringLiteral("grande"));
        const QImage reference = draw(plain, docPlain);
        for (int pass = 0; pass < 2; ++pass) {
            const Gap e = compare(reference, draw(cached, docCached));
            QVERIFY2(e.near(), qPrintable(QStringLiteral("pass %1: ").arg(pass) + e.text()));
            QVERIFY(cached.cacheBytes() > 0);
        }
    }

    // Text in every direction and at every sub-pixel phase, some of it cut by the edges; the
    // en dash needs shaping, so these captions are QPainter's text either way.
    void slantedTextAtAnyPhase()
    {
        ImageSurface plain(QSize(400, 300), 96, Background, QApplication::font());
        CachedImageSurface cached(QSize(400, 300), 96, Background, QApplication::font());
        for (int pass = 0; pass < 2; ++pass) {
            for (Surface *s : { static_cast<Surface *>(&plain), static_cast<Surface *>(&cached) }) {
                s->clear();
                for (int i = 0; i < 60; ++i) {
                    const FontHandle f
                        = s->createFont(FontDesc { -(11 + i % 9), (i * 61) % 1801 - 900 });
                    const FontHandle before = s->selectFont(f);
                    s->setForeColor(QColor((64 * i) % 256, (128 * i) % 256, (32 * i) % 256));
                    s->setCurrentX(float(-20 + (i * 37.37) - 400 * std::floor((i * 37.37) / 440)));
                    s->setCurrentY(float(-10 + i * 5.21));
                    s->print(QStringLiteral("Légende %1 – Wyg").arg(i));
                    s->selectFont(before);
                    s->deleteFont(f);
                }
                s->setForeColor(Qt::black);
                s->setCurrentX(150.5f);
                s->setCurrentY(140.25f);
                s->print(QStringLiteral("RACINE\r\nhttp://exemple.org"));
            }
            const Gap e = compare(plain.image(), cached.image());
            QVERIFY2(e.exact(), qPrintable(e.text()));
        }
    }

    // Rings (an outline of one colour, nothing filled) are blended from sprites: at every
    // sub-pixel phase, as circles and as the root's flattened ellipse, with pens of one to
    // three pixels, dotted too, some cut by the edges, over captions and under filled discs;
    // a redraw finds them in the cache. Each comes out as QPainter strokes it.
    void ringsAsQPainterDrawsThem_data()
    {
        QTest::addColumn<int>("pen");
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<float>("aspect");
        QTest::newRow("find bar's ring") << 3 << false << 1.0f;
        QTest::newRow("thin") << 1 << false << 1.0f;
        QTest::newRow("root's ellipse") << 3 << false << 0.4f;
        QTest::newRow("tall ellipse") << 2 << false << 2.5f;
        QTest::newRow("dotted") << 1 << true << 1.0f;
    }
    void ringsAsQPainterDrawsThem()
    {
        QFETCH(int, pen);
        QFETCH(bool, dotted);
        QFETCH(float, aspect);
        ImageSurface plain(QSize(400, 300), 96, Background, QApplication::font());
        CachedImageSurface cached(QSize(400, 300), 96, Background, QApplication::font());
        for (int pass = 0; pass < 2; ++pass) {
            for (Surface *s : { static_cast<Surface *>(&plain), static_cast<Surface *>(&cached) }) {
                s->clear();
                s->setForeColor(QColor(0, 0, 128));
                s->setCurrentX(30.5f);
                s->setCurrentY(40.25f);
                s->print(QStringLiteral("Une légende sous les anneaux, et encore une"));
                for (int i = 0; i < 80; ++i) {
                    const float x = float(-12 + (i * 53.37) - 420 * std::floor((i * 53.37) / 440));
                    const float y = float(-8 + i * 3.93);
                    s->setFillStyle(FillStyle::Transparent);
                    s->setDrawStyle(dotted ? DrawStyle::Dot : DrawStyle::Solid);
                    s->setDrawWidth(pen);
                    s->ellipse(x, y, float(6 + i % 11) + 0.25f * float(i % 4), aspect,
                        QColor((64 * i) % 256, 140, (32 * i) % 256));
                    if (i % 7 == 0) {
                        // A filled disc over it: QPainter's, in drawing order.
                        s->setDrawStyle(DrawStyle::Solid);
                        s->setDrawWidth(1);
                        s->setFillStyle(FillStyle::Solid);
                        s->setFillColor(QColor(255, 255, 255));
                        s->circle(x + 4, y, 5, QColor(255, 0, 0));
                    }
                }
            }
            const Gap e = compare(plain.image(), cached.image());
            QVERIFY2(e.exact(), qPrintable(QStringLiteral("pass %1: ").arg(pass) + e.text()));
        }
        QVERIFY(cached.cacheBytes() > 0);
    }

    void shapedTextStaysWithQPainter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ligatures") << QStringLiteral("Office fiable, soufflé");
        QTest::newRow("combining mark") << QStringLiteral("Cafe\u0301 noir");
        QTest::newRow("another script") << QStringLiteral("Ελλάδα και Κύπρος");
    }

    // Text that shaping changes beyond kerning is drawn by QPainter either way, slanted or not.
    void shapedTextStaysWithQPainter()
    {
        QFETCH(QString, text);
        ImageSurface plain(QSize(400, 300), 96, Background, QApplication::font());
        CachedImageSurface cached(QSize(400, 300), 96, Background, QApplication::font());
        QVector<Legende> captions;
        for (int i = 0; i < 6; ++i)
            captions.append({ text, -(10 + i), 300 * i - 700, 120.0 + 30 * i, 60.0 + 35 * i,
                QColor(128, 0, 64) });
        write(plain, captions);
        write(cached, captions);
        const Gap e = compare(plain.image(), cached.image());
        QVERIFY2(e.exact(), qPrintable(e.text()));
        QVERIFY(inkPixels(plain.image()) > 500);
    }

    // Widths measured ahead on the pool's threads are those measured one by one; a map with
    // thousands of captions, all of them new on the third drawing, is laid out as the plain
    // surface lays it out, to the pixel.
    void widthsMeasuredAhead()
    {
        ImageSurface plain(Size, 96, Background, QApplication::font());
        CachedImageSurface cached(Size, 96, Background, QApplication::font(), 4);
        QVERIFY(cached.measuresAhead());
        const QString words[] = { QStringLiteral("Été"), QStringLiteral("AVoir"),
            QStringLiteral("Wyg, T."), QStringLiteral("Légende"), QStringLiteral("fi – ok") };
        std::vector<WidthRequest> requests;
        for (int i = 0; i < 1500; ++i)
            requests.push_back({ -(8 + i % 9), QStringLiteral("%1 %2").arg(words[i % 5]).arg(i) });
        cached.measureAhead(requests);
        for (const WidthRequest &d : requests) {
            for (Surface *s : { static_cast<Surface *>(&plain), static_cast<Surface *>(&cached) }) {
                const FontHandle f = s->createFont(FontDesc { d.height, 0 });
                s->selectFont(f);
            }
            // Exactly: a layout rounds these.
            QCOMPARE(std::bit_cast<quint32>(cached.textWidth(d.text)),
                std::bit_cast<quint32>(plain.textWidth(d.text)));
            for (Surface *s : { static_cast<Surface *>(&plain), static_cast<Surface *>(&cached) })
                s->deleteFont(s->selectFont(0));
        }

        Document docPlain;
        docPlain.Noeuds = balancedMap(3000, 5);
        for (qsizetype i = 0; i < docPlain.Noeuds.size(); ++i)
            docPlain.Noeuds[i].Legende += QLatin1Char(' ') + words[i % 5];
        docPlain.Noeuds[7].PosForcee = true;
        Document docCached = docPlain;
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 2) {
                for (Document *d : { &docPlain, &docCached })
                    for (Noeud &n : d->Noeuds)
                        n.Legende += QStringLiteral(" bis");
            }
            const QImage expected = draw(plain, docPlain);
            const QImage got = draw(cached, docCached);
            for (qsizetype i = 0; i < docPlain.Noeuds.size(); ++i) {
                QCOMPARE(docCached.Noeuds[i].X, docPlain.Noeuds[i].X);
                QCOMPARE(docCached.Noeuds[i].Y, docPlain.Noeuds[i].Y);
            }
            const Gap e = compare(expected, got);
            QVERIFY2(e.near(), qPrintable(QStringLiteral("pass %1: ").arg(pass) + e.text()));
        }
    }

    // The pool's threads share the captions out as they come free, so what one rasterises must
    // not depend on which thread it is nor on what that thread drew before: a map drawn on one
    // thread and on several comes out the same to the bit, every time. Straight captions, drawn
    // by QPainter in the same threads, are what used to shift the slanted ones' outlines.
    void sameWhateverTheThreads_data()
    {
        QTest::addColumn<int>("noeuds");
        QTest::addColumn<int>("branches");
        QTest::newRow("balanced 3000") << 3000 << 6;
        QTest::newRow("bushy 1500") << 1500 << 12;
    }

    void sameWhateverTheThreads()
    {
        QFETCH(int, noeuds);
        QFETCH(int, branches);
        Document map;
        map.Noeuds = balancedMap(noeuds, branches);
        const auto drawn = [&](int threads) {
            CachedImageSurface surface(Size, 96, Background, QApplication::font(), threads);
            Document doc = map;
            return draw(surface, doc);
        };
        const QImage reference = drawn(1);
        QVERIFY(inkPixels(reference) > 20000);
        for (int times = 0; times < 3; ++times) {
            const QImage got = drawn(6);
            qint64 different = 0;
            for (int y = 0; y < reference.height(); ++y)
                for (int x = 0; x < reference.width(); ++x)
                    different += reference.pixel(x, y) != got.pixel(x, y);
            QVERIFY2(different == 0,
                qPrintable(
                    QStringLiteral("drawing %1: %2 pixels differ").arg(times).arg(different)));
        }
    }

    void captionsNotKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("repeated"); // every caption the same text
        QTest::newRow("grande") << QStringLiteral("grande") << false;
        QTest::newRow("grande, une seule légende") << QStringLiteral("grande") << true;
        QTest::newRow("forcée, sélection") << QStringLiteral("forcée, sélection") << false;
        QTest::newRow("petite") << QStringLiteral("petite") << false;
    }

    // A picture drawn once keeps no caption sprite: the same pixels as a surface that keeps
    // them, captions met twice, cut by the edges or turned leftwards included, on every
    // drawing, with fewer bytes kept.
    void captionsNotKept()
    {
        QFETCH(QString, name);
        QFETCH(bool, repeated);
        Document map = testMap(name);
        if (repeated)
            for (Noeud &n : map.Noeuds)
                n.Legende = QStringLiteral("Idée");
        CachedImageSurface kept(Size, 96, Background, QApplication::font(), 6);
        CachedImageSurface unique(Size, 96, Background, QApplication::font(), 6);
        unique.keepNoCaptions();
        for (int pass = 0; pass < 2; ++pass) {
            Document a = map;
            Document b = map;
            const QImage reference = draw(kept, a);
            QVERIFY(inkPixels(reference) > 2000);
            QCOMPARE(draw(unique, b), reference);
            QVERIFY(unique.cacheBytes() < kept.cacheBytes());
        }
    }

    // Widths come from the same metrics either way, whatever the rotation.
    void sameWidths()
    {
        ImageSurface plain(QSize(100, 100), 96, Background, QApplication::font());
        CachedImageSurface cached(QSize(100, 100), 96, Background, QApplication::font());
        for (Surface *s : { static_cast<Surface *>(&plain), static_cast<Surface *>(&cached) })
            QCOMPARE(
                s->textWidth(QStringLiteral("Racine")), plain.textWidth(QStringLiteral("Racine")));
        for (qint32 esc : { 0, 450, -900 }) {
            for (int i = 0; i < 2; ++i) {
                const FontHandle fp = plain.createFont(FontDesc { -13, esc });
                const FontHandle fc = cached.createFont(FontDesc { -13, esc });
                plain.selectFont(fp);
                cached.selectFont(fc);
                QCOMPARE(cached.textWidth(QStringLiteral("Salaires OO")),
                    plain.textWidth(QStringLiteral("Salaires OO")));
                QCOMPARE(cached.textHeight(QStringLiteral("a\r\nb")),
                    plain.textHeight(QStringLiteral("a\r\nb")));
                plain.deleteFont(fp);
                cached.deleteFont(fc);
                QCOMPARE(cached.currentFont(), FontHandle(0));
            }
        }
    }

    // Full: entries of earlier frames go first; entries of the current frame stay and the
    // newcomer is refused.
    void spriteBudget()
    {
        Sprite sprite;
        sprite.box = QRect(0, 0, 10, 10);
        sprite.rows.resize(10);
        sprite.coverage.assign(1000, 128);
        const auto key = [](int i) {
            return SpriteKey { QString::number(i), 1, 0, 0, 0, 0, 0, QRect() };
        };
        SpriteCache cache(4500);
        QVERIFY(cache.insert(key(1), sprite));
        QVERIFY(cache.insert(key(2), sprite));
        QVERIFY(cache.insert(key(3), sprite));
        QVERIFY(!cache.insert(key(4), sprite));
        QCOMPARE(cache.count(), std::size_t(3));
        cache.nextFrame();
        QVERIFY(cache.find(key(1)));
        QVERIFY(cache.insert(key(4), sprite)); // evicts 2, the least recently used
        QVERIFY(!cache.find(key(2)));
        QVERIFY(cache.find(key(3)));
        QVERIFY(cache.find(key(4)));
        QVERIFY(cache.bytes() <= cache.budget());
        SpriteCache small(100);
        QVERIFY(!small.insert(key(1), sprite));
        QCOMPARE(small.bytes(), std::size_t(0));
    }

    // Thousands of keys, then most of them evicted out of the order they were kept in: every
    // key kept is still found and none of those gone, whatever runs of the index the
    // evictions break.
    void manyKeysEvicted_data()
    {
        QTest::addColumn<bool>("setAside");
        QTest::newRow("freed at once") << false;
        QTest::newRow("set aside, freed by the taker") << true;
    }
    void manyKeysEvicted()
    {
        QFETCH(bool, setAside);
        Sprite sprite;
        sprite.box = QRect(0, 0, 4, 1);
        sprite.rows.resize(1);
        sprite.coverage.assign(4, 255);
        const auto key = [](int i) {
            return SpriteKey { QStringLiteral("k%1").arg(10000 + i), 1, i % 7, 0, 0, 0, 0,
                QRect() };
        };
        constexpr int Total = 6000;
        SpriteCache cache;
        cache.setAsideErased(setAside);
        for (int i = 0; i < Total; ++i)
            QVERIFY(cache.insert(key(i), sprite));
        QCOMPARE(cache.count(), std::size_t(Total));
        const std::size_t each = cache.bytes() / Total;
        QCOMPARE(cache.bytes(), each * Total);
        // Every third one used again: the others are the least recently used and go first.
        cache.nextFrame();
        for (int i = 0; i < Total; i += 3)
            QVERIFY(cache.find(key(i)));
        cache.setBudget(each * (Total / 3));
        QCOMPARE(cache.count(), std::size_t(Total / 3));
        QCOMPARE(cache.takeErased() != nullptr, setAside);
        QVERIFY(!cache.takeErased());
        for (int i = 0; i < Total; ++i)
            QCOMPARE(cache.find(key(i)) != nullptr, i % 3 == 0);
        // And the index takes new keys again where the old ones were.
        cache.setBudget(SpriteCache::DefaultBudget);
        for (int i = 1; i < Total; i += 3)
            QVERIFY(cache.insert(key(i), sprite));
        for (int i = 0; i < Total; ++i)
            QCOMPARE(cache.find(key(i)) != nullptr, i % 3 != 2);
    }

    // A change that gives every sprite a new key, frame after frame: what no frame uses any
    // more goes once the cache holds more than twice what a frame uses, oldest first; what the
    // last frame used stays, and so does what a frame still uses.
    void staleSpritesGo()
    {
        Sprite grand;
        grand.box = QRect(0, 0, 1024, 1024);
        grand.rows.resize(1024);
        grand.coverage.assign(std::size_t(1) << 20, 200);
        const auto key = [](int generation, int i) {
            return SpriteKey { QStringLiteral("Noeud %1").arg(i), 1, generation, 0, 0, 0, 0,
                QRect() };
        };
        SpriteCache cache;
        constexpr int ParFrame = 12; // 12 MiB a frame
        for (int generation = 0; generation < 6; ++generation) {
            for (int i = 0; i < ParFrame; ++i)
                QVERIFY(cache.insert(key(generation, i), grand));
            QVERIFY(cache.find(key(0, 0))); // still used, never goes
            cache.nextWholeFrame();
            QVERIFY(cache.bytes() <= 2 * (std::size_t(ParFrame + 1) << 20) + (1 << 20));
        }
        for (int i = 0; i < ParFrame; ++i)
            QVERIFY(cache.find(key(5, i)));
        QVERIFY(!cache.find(key(2, 5)));
        QVERIFY(cache.find(key(0, 0)));
    }
};

QTEST_MAIN(tst_fastRenderer)
#include "tst_fastRenderer.moc"
