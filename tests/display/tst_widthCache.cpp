// The kept caption widths: found by text and face whatever order they are asked for in, and
// swept by frame once the budget is reached.
#include "display/cache/WidthCache.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// A text that shares no characters with the one kept, so that only its contents can match.
QString copie(const QString &s)
{
    return QString(s.constData(), s.size());
}

float largeur(int i, int face)
{
    return float(i) * 0.25f + float(face);
}
}

class tst_widthCache : public QObject {
    Q_OBJECT

private slots:
    void foundInAnyOrder_data()
    {
        QTest::addColumn<QString>("ordre");
        QTest::newRow("as kept") << QStringLiteral("as kept");
        QTest::newRow("every other") << QStringLiteral("every other");
        QTest::newRow("reversed") << QStringLiteral("reversed");
        QTest::newRow("shuffled") << QStringLiteral("shuffled");
    }

    void foundInAnyOrder()
    {
        QFETCH(QString, ordre);
        WidthCache cache;
        constexpr int N = 20000;
        std::vector<QString> textes;
        for (int i = 0; i < N; ++i)
            textes.push_back(QStringLiteral("Noeud %1").arg(i));
        // Each text in two faces, then an empty text; kept again later, the first width stays.
        for (int i = 0; i < N; ++i) {
            cache.insert(textes[std::size_t(i)], 1, largeur(i, 1));
            cache.insert(textes[std::size_t(i)] + QStringLiteral("OO"), 1, largeur(i, 3));
            cache.insert(textes[std::size_t(i)], 2, largeur(i, 2));
        }
        cache.insert(QString(), 1, 7.5f);
        cache.insert(textes[5], 1, -1.0f);
        std::vector<int> suite(N);
        std::iota(suite.begin(), suite.end(), 0);
        if (ordre == QLatin1String("every other"))
            std::erase_if(suite, [](int i) { return i % 2 != 0; });
        else if (ordre == QLatin1String("reversed"))
            std::reverse(suite.begin(), suite.end());
        else if (ordre == QLatin1String("shuffled"))
            std::shuffle(suite.begin(), suite.end(), *QRandomGenerator::global());
        for (int passe = 0; passe < 2; ++passe) {
            for (int i : suite) {
                const QString &t = textes[std::size_t(i)];
                QCOMPARE(cache.find(t, 1), std::optional<float>(largeur(i, 1)));
                QCOMPARE(cache.find(copie(t), 2), std::optional<float>(largeur(i, 2)));
                QCOMPARE(
                    cache.find(t + QStringLiteral("OO"), 1), std::optional<float>(largeur(i, 3)));
                QCOMPARE(cache.find(t, 3), std::optional<float>());
                QCOMPARE(cache.find(t + QStringLiteral("O"), 1), std::optional<float>());
            }
        }
        QCOMPARE(cache.find(QString(), 1), std::optional<float>(7.5f));
        QCOMPARE(cache.find(QString(), 2), std::optional<float>());
        cache.clear();
        QCOMPARE(cache.bytes(), std::size_t(0));
        QCOMPARE(cache.find(textes[0], 1), std::optional<float>());
        cache.insert(textes[0], 1, 2.0f);
        QCOMPARE(cache.find(textes[0], 1), std::optional<float>(2.0f));
    }

    // Past the budget, what neither this frame nor the one before asked for goes; what they
    // asked for stays, and nothing is kept beyond the budget.
    void sweptByFrame()
    {
        WidthCache cache;
        const QString debut(400, QLatin1Char('x'));
        const auto texte = [&](int i) { return debut + QString::number(i); };
        int n = 0;
        // A first frame fills a third of the budget; a second asks again for its first 100.
        for (; cache.bytes() < WidthCache::DefaultBudget / 3; ++n)
            cache.insert(texte(n), 1, float(n));
        const int premiers = n;
        cache.nextFrame();
        cache.nextFrame();
        for (int i = 0; i < 100; ++i)
            QVERIFY(cache.find(texte(i), 1));
        // The next frame keeps widths until the budget is reached twice over.
        for (int m = premiers; m < 4 * premiers; ++m)
            cache.insert(texte(m), 1, float(m));
        QVERIFY(cache.bytes() <= WidthCache::DefaultBudget);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(cache.find(texte(i), 1), std::optional<float>(float(i)));
        for (int i = 100; i < premiers; i += 97)
            QCOMPARE(cache.find(texte(i), 1), std::optional<float>());
        QCOMPARE(cache.find(texte(premiers), 1), std::optional<float>(float(premiers)));
    }
};

QTEST_GUILESS_MAIN(tst_widthCache)
#include "tst_widthCache.moc"
