// Work shared out over the pool's threads and the calling one.
#include "display/cache/RenderPool.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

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
    // The work is shared out by whoever takes part, so once this thread is done only the
    // helpers already inside it are waited for: on a busy machine a helper that has not
    // started yet may not get a processor for milliseconds, and would find nothing left.
    // Shared: a helper may start after the wait has returned, and must find the call closed.
    struct Call {
        std::mutex mutex;
        std::condition_variable left;
        int inside = 0;
        bool closed = false;
    };
    const auto call = std::make_shared<Call>();
    for (int t = 1; t < threads; ++t) {
        m_pool.start([&work, call] {
            {
                const std::lock_guard lock(call->mutex);
                if (call->closed)
                    return;
                ++call->inside;
            }
            work();
            const std::lock_guard lock(call->mutex);
            if (--call->inside == 0)
                call->left.notify_all();
        });
    }
    work();
    std::unique_lock lock(call->mutex);
    call->closed = true;
    call->left.wait(lock, [&] { return call->inside == 0; });
}

void RenderPool::post(std::function<void()> task)
{
    m_pool.start(std::move(task));
}
