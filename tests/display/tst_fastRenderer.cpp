// The cached text rendering paints the same maps as plain QPainter text, up to antialiasing
// noise, on first and later redraws; the sprite cache stays within its budget.
#include "MapBuilder.h"
#include "display/PainterSurface.h"
#include "display/cache/CachedImageSurface.h"
#include "display/cache/SpriteCache.h"
#include "display/modMap.h"
#include "model/Document.h"

#include <QApplication>
#include <QTest>

#include <cmath>

namespace {
const QColor Fond(255, 255, 224);
const QSize Taille(900, 700);

// Two renderings agree when no channel of any pixel differs by more than MaxDifference, and
// at most MaxNoisyShare of the pixels (1 in 2,000) differ by more than NoiseLevel. Differences
// come from 8-bit rounding where antialiased edges overlap: the glyphs of one caption are
// blended one at a time directly and all at once from its sprite.
constexpr int NoiseLevel = 1;
constexpr double MaxNoisyShare = 0.0005;
constexpr int MaxDifference = 3;

struct Ecart {
    int pire = 0;
    qint64 bruyants = 0;
    qint64 total = 0;
};

Ecart comparer(const QImage &a, const QImage &b)
{
    Ecart e;
    e.total = qint64(a.width()) * a.height();
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({ std::abs(qRed(la[x]) - qRed(lb[x])),
                std::abs(qGreen(la[x]) - qGreen(lb[x])), std::abs(qBlue(la[x]) - qBlue(lb[x])) });
            e.pire = std::max(e.pire, d);
            if (d > NoiseLevel)
                ++e.bruyants;
        }
    }
    return e;
}

qint64 pixelsEncre(const QImage &image)
{
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (l[x] & 0xffffff) != (Fond.rgb() & 0xffffff);
    }
    return n;
}

Document document(NoeudList noeuds, qint32 courant, QVector<qint32> forces = {})
{
    Document doc;
    doc.Noeuds = std::move(noeuds);
    doc.NoeudCourant = courant;
    for (qint32 n : forces) {
        doc.Noeuds[n].PosForcee = true;
        doc.Noeuds[n].X = 120 + 7 * n;
        doc.Noeuds[n].Y = -90 + 3 * n;
    }
    return doc;
}

Document carteTest(const QString &nom)
{
    if (nom == QLatin1String("petite"))
        return document(
            carte(QStringLiteral("Projet\n  Budget\n    Salaires\n    Loyer\n  Planning\n"
                                 "    Étape 1\n    Étape 2\n      Détail\n  Équipe\n  Risques")),
            0);
    if (nom == QLatin1String("profonde"))
        return document(chaine(60), 37);
    if (nom == QLatin1String("forcée, sélection"))
        return document(carteEquilibree(200), 17, { 3, 11, 40 });
    // A large map: many captions overlap, most go beyond the image's edges.
    return document(carteEquilibree(3000), 1234, { 5 });
}

QImage dessiner(ImageSurface &surface, Document &doc)
{
    modMap::Redessiner(doc, surface, DrawOptions { true });
    return surface.image().copy();
}
}

class tst_fastRenderer : public QObject {
    Q_OBJECT

private slots:
    void sameMapBothWays_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("petite") << QStringLiteral("petite");
        QTest::newRow("profonde") << QStringLiteral("profonde");
        QTest::newRow("forcée, sélection") << QStringLiteral("forcée, sélection");
        QTest::newRow("grande") << QStringLiteral("grande");
    }

    // First drawing, a redraw from the cache, and a redraw after a forced node moved by whole
    // pixels (its subtree's sprites are reused at new places).
    void sameMapBothWays()
    {
        QFETCH(QString, nom);
        ImageSurface plain(Taille, 96, Fond, QApplication::font());
        CachedImageSurface cached(Taille, 96, Fond, QApplication::font());
        Document docPlain = carteTest(nom);
        Document docCached = carteTest(nom);

        const QImage reference = dessiner(plain, docPlain);
        QVERIFY(pixelsEncre(reference) > 1000);
        for (int passe = 0; passe < 3; ++passe) {
            if (passe == 2) {
                for (Document *d : { &docPlain, &docCached }) {
                    Noeud &n = d->Noeuds[d->Noeuds.size() / 2];
                    n.PosForcee = true;
                    n.X += 37;
                    n.Y -= 23;
                }
            }
            const QImage attendue = passe == 2 ? dessiner(plain, docPlain) : reference;
            const QImage obtenue = dessiner(cached, docCached);
            const Ecart e = comparer(attendue, obtenue);
            QVERIFY2(e.pire <= MaxDifference && e.bruyants <= qint64(MaxNoisyShare * e.total),
                qPrintable(QStringLiteral("pass %1: worst %2, %3 of %4 pixels beyond noise")
                               .arg(passe)
                               .arg(e.pire)
                               .arg(e.bruyants)
                               .arg(e.total)));
        }
        // The cached surface did draw from its sprites.
        QVERIFY(cached.cacheBytes() > 0);
    }

    // A cache far too small for the map: what does not fit is drawn without being kept, and
    // the picture is the same on every redraw.
    void cacheTooSmall()
    {
        ImageSurface plain(Taille, 96, Fond, QApplication::font());
        CachedImageSurface cached(Taille, 96, Fond, QApplication::font());
        cached.setSpriteBudget(256 << 10);
        Document docPlain = carteTest(QStringLiteral("grande"));
        Document docCached = carteTest(QStringLiteral("grande"));
        const QImage reference = dessiner(plain, docPlain);
        for (int passe = 0; passe < 2; ++passe) {
            const Ecart e = comparer(reference, dessiner(cached, docCached));
            QVERIFY2(e.pire <= MaxDifference && e.bruyants <= qint64(MaxNoisyShare * e.total),
                qPrintable(QStringLiteral("pass %1: worst %2, %3 of %4 pixels beyond noise")
                               .arg(passe)
                               .arg(e.pire)
                               .arg(e.bruyants)
                               .arg(e.total)));
            QVERIFY(cached.cacheBytes() > 0);
        }
    }

    // Text in every direction and at every sub-pixel phase, some of it cut by the edges.
    void slantedTextAtAnyPhase()
    {
        ImageSurface plain(QSize(400, 300), 96, Fond, QApplication::font());
        CachedImageSurface cached(QSize(400, 300), 96, Fond, QApplication::font());
        for (int passe = 0; passe < 2; ++passe) {
            for (Surface *s : { static_cast<Surface *>(&plain), static_cast<Surface *>(&cached) }) {
                s->clear();
                for (int i = 0; i < 60; ++i) {
                    const FontHandle f
                        = s->createFont(FontDesc { -(11 + i % 9), (i * 61) % 1801 - 900 });
                    const FontHandle avant = s->selectFont(f);
                    s->setForeColor(QColor((64 * i) % 256, (128 * i) % 256, (32 * i) % 256));
                    s->setCurrentX(float(-20 + (i * 37.37) - 400 * std::floor((i * 37.37) / 440)));
                    s->setCurrentY(float(-10 + i * 5.21));
                    s->print(QStringLiteral("Légende %1 – Wyg").arg(i));
                    s->selectFont(avant);
                    s->deleteFont(f);
                }
                s->setForeColor(Qt::black);
                s->setCurrentX(150.5f);
                s->setCurrentY(140.25f);
                s->print(QStringLiteral("RACINE\r\nhttp://exemple.org"));
            }
            const Ecart e = comparer(plain.image(), cached.image());
            QVERIFY2(e.pire <= MaxDifference && e.bruyants <= qint64(MaxNoisyShare * e.total),
                qPrintable(QStringLiteral("worst %1, %2 of %3 pixels beyond noise")
                               .arg(e.pire)
                               .arg(e.bruyants)
                               .arg(e.total)));
        }
    }

    // Widths come from the same metrics either way, whatever the rotation.
    void sameWidths()
    {
        ImageSurface plain(QSize(100, 100), 96, Fond, QApplication::font());
        CachedImageSurface cached(QSize(100, 100), 96, Fond, QApplication::font());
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
        const auto cle = [](int i) {
            return SpriteKey { QString::number(i), 1, 0, 0, 0, 0, 0, QRect() };
        };
        SpriteCache cache(4500);
        QVERIFY(cache.insert(cle(1), sprite));
        QVERIFY(cache.insert(cle(2), sprite));
        QVERIFY(cache.insert(cle(3), sprite));
        QVERIFY(!cache.insert(cle(4), sprite));
        QCOMPARE(cache.count(), std::size_t(3));
        cache.nextFrame();
        QVERIFY(cache.find(cle(1)));
        QVERIFY(cache.insert(cle(4), sprite)); // evicts 2, the least recently used
        QVERIFY(!cache.find(cle(2)));
        QVERIFY(cache.find(cle(3)));
        QVERIFY(cache.find(cle(4)));
        QVERIFY(cache.bytes() <= cache.budget());
        SpriteCache petit(100);
        QVERIFY(!petit.insert(cle(1), sprite));
        QCOMPARE(petit.bytes(), std::size_t(0));
    }
};

QTEST_MAIN(tst_fastRenderer)
#include "tst_fastRenderer.moc"
