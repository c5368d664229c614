// Work shared out over the pool's threads and the calling one.
#include "display/cache/RenderPool.h"

#include <QThread>

#include <algorithm>
#include <latch>
#include <memory>

RenderPool::RenderPool(int threads)
    : m_threads(std::max(1, threads))
{
    m_pool.setMaxThreadCount(std::max(1, m_threads - 1));
    // Idle threads never expire: a thread that ends takes its font engines with it.
    m_pool.setExpiryTimeout(-1);
}

int RenderPool::defaultThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

void RenderPool::runEverywhere(int threads, const std::function<void()> &work)
{
    threads = std::clamp(threads, 1, m_threads);
    // Not QThreadPool::waitForDone(), which also ends the pool's threads.
    // Shared: a thread may still be inside count_down() when the wait returns.
    const auto done = std::make_shared<std::latch>(threads - 1);
    for (int t = 1; t < threads; ++t) {
        m_pool.start([&work, done] {
            work();
            done->count_down();
        });
    }
    work();
    done->wait();
}

void RenderPool::post(std::function<void()> task)
{
    m_pool.start(std::move(task));
}
