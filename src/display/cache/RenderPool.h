// The threads that rasterise and blend the map window's captions.
#pragma once

#include <QThreadPool>

#include <functional>

class RenderPool {
public:
    // At most `threads` threads work at once, the calling one included; 1 keeps everything in
    // the calling thread.
    explicit RenderPool(int threads = defaultThreads());
    RenderPool(const RenderPool &) = delete;
    RenderPool &operator=(const RenderPool &) = delete;

    static int defaultThreads();
    int threads() const { return m_threads; }
    // Runs `work` on up to `threads` threads (at most threads()), this one included, and
    // waits for those that started it; `work` must share itself out among however many run
    // it. The pool's threads stay between calls, so that each keeps its own fonts and masks.
    void runEverywhere(int threads, const std::function<void()> &work);
    // Runs `task` on one of the pool's threads, later; the caller sees to waiting for it.
    void post(std::function<void()> task);

private:
    int m_threads;
    QThreadPool m_pool;
};
