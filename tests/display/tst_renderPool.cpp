// Work shared out over the pool's threads finishes with the threads that took part in it.
#include "display/cache/RenderPool.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>
#include <vector>

class tst_renderPool : public QObject {
    Q_OBJECT

private slots:
    // The calling thread does the whole share-out alone when every pool thread is busy
    // elsewhere: it does not wait for helpers that have not started, which would find
    // nothing left to do.
    void doneWithoutIdleHelpers()
    {
        // Before the pool, which waits for its tasks as it goes.
        std::latch release(1);
        std::atomic<int> busy { 0 };
        RenderPool pool(4);
        for (int t = 0; t < 3; ++t)
            pool.post([&] {
                ++busy;
                release.wait();
            });
        while (busy.load() < 3)
            std::this_thread::yield();
        std::atomic<int> next { 0 };
        std::atomic<int> done { 0 };
        auto call = std::async(std::launch::async, [&] {
            pool.runEverywhere(4, [&] {
                for (int i = next++; i < 1000; i = next++)
                    ++done;
            });
        });
        const bool returned = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        release.count_down();
        call.wait();
        QVERIFY(returned);
        QCOMPARE(done.load(), 1000);
    }

    // With helpers free, they take part and every item is done once.
    void sharedOut_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("1") << 1;
        QTest::newRow("4") << 4;
        QTest::newRow("8") << 8;
    }

    void sharedOut()
    {
        QFETCH(int, threads);
        RenderPool pool(threads);
        for (int round = 0; round < 50; ++round) {
            std::atomic<int> next { 0 };
            std::vector<std::atomic<int>> seen(5000);
            pool.runEverywhere(threads, [&] {
                for (int i = next++; i < 5000; i = next++)
                    ++seen[std::size_t(i)];
            });
            for (const auto &s : seen)
                QCOMPARE(s.load(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(tst_renderPool)
#include "tst_renderPool.moc"
