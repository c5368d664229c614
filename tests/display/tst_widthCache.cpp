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
QString copy(const QString &s)
{
    return QString(s.constData(), s.size());
}

float width(int i, int face)
{
    return float(i) * 0.25f + float(face);
}
}

class tst_widthCache : public QObject {
    Q_OBJECT

private slots:
    void foundInAnyOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("as kept") << QStringLiteral("as kept");
        QTest::newRow("every other") << QStringLiteral("every other");
        QTest::newRow("reversed") << QStringLiteral("reversed");
        QTest::newRow("shuffled") << QStringLiteral("shuffled");
    }

    void foundInAnyOrder()
    {
        QFETCH(QString, order);
        WidthCache cache;
        constexpr int N = 20000;
        std::vector<QString> texts;
        for (int i = 0; i < N; ++i)
            texts.push_back(QStringLiteral("Noeud %1").arg(i));
        // Each text in two faces, then an empty text; kept again later, the first width stays.
        for (int i = 0; i < N; ++i) {
            cache.insert(texts[std::size_t(i)], 1, width(i, 1));
            cache.insert(texts[std::size_t(i)] + QStringLiteral("OO"), 1, width(i, 3));
            cache.insert(texts[std::size_t(i)], 2, width(i, 2));
        }
        cache.insert(QString(), 1, 7.5f);
        cache.insert(texts[5], 1, -1.0f);
        std::vector<int> suite(N);
        std::iota(suite.begin(), suite.end(), 0);
        if (order == QLatin1String("every other"))
            std::erase_if(suite, [](int i) { return i % 2 != 0; });
        else if (order == QLatin1String("reversed"))
            std::reverse(suite.begin(), suite.end());
        else if (order == QLatin1String("shuffled"))
            std::shuffle(suite.begin(), suite.end(), *QRandomGenerator::global());
        for (int pass = 0; pass < 2; ++pass) {
            for (int i : suite) {
                const QString &t = texts[std::size_t(i)];
                QCOMPARE(cache.find(t, 1), std::optional<float>(width(i, 1)));
                QCOMPARE(cache.find(copy(t), 2), std::optional<float>(width(i, 2)));
                QCOMPARE(
                    cache.find(t + QStringLiteral("OO"), 1), std::optional<float>(width(i, 3)));
                QCOMPARE(cache.find(t, 3), std::optional<float>());
                QCOMPARE(cache.find(t + QStringLiteral("O"), 1), std::optional<float>());
            }
        }
        QCOMPARE(cache.find(QString(), 1), std::optional<float>(7.5f));
        QCOMPARE(cache.find(QString(), 2), std::optional<float>());
        cache.clear();
        QCOMPARE(cache.bytes(), std::size_t(0));
        QCOMPARE(cache.find(texts[0], 1), std::optional<float>());
        cache.insert(texts[0], 1, 2.0f);
        QCOMPARE(cache.find(texts[0], 1), std::optional<float>(2.0f));
    }

    // Past the budget, what neither this frame nor the one before asked for goes; what they
    // asked for stays, and nothing is kept beyond the budget.
    void sweptByFrame()
    {
        WidthCache cache;
        const QString start(400, QLatin1Char('x'));
        const auto text = [&](int i) { return start + QString::number(i); };
        int n = 0;
        // A first frame fills a third of the budget; a second asks again for its first 100.
        for (; cache.bytes() < WidthCache::DefaultBudget / 3; ++n)
            cache.insert(text(n), 1, float(n));
        const int firsts = n;
        cache.nextFrame();
        cache.nextFrame();
        for (int i = 0; i < 100; ++i)
            QVERIFY(cache.find(text(i), 1));
        // The next frame keeps widths until the budget is reached twice over.
        for (int m = firsts; m < 4 * firsts; ++m)
            cache.insert(text(m), 1, float(m));
        QVERIFY(cache.bytes() <= WidthCache::DefaultBudget);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(cache.find(text(i), 1), std::optional<float>(float(i)));
        for (int i = 100; i < firsts; i += 97)
            QCOMPARE(cache.find(text(i), 1), std::optional<float>());
        QCOMPARE(cache.find(text(firsts), 1), std::optional<float>(float(firsts)));
    }
};

QTEST_GUILESS_MAIN(tst_widthCache)
#include "tst_widthCache.moc"
