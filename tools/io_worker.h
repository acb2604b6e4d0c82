// One thread that does file work in the order it is handed over, so that
// reading the next block and writing the last one overlap with the plug-in
// processing the current one. (The plug-in itself still runs on the caller's
// thread, one run at a time, as the host interface requires.)
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace xfm::tool {

class IoWorker {
public:
    IoWorker() : thread_([this] { serve(); }) {}
    ~IoWorker()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    IoWorker(const IoWorker &) = delete;
    IoWorker &operator=(const IoWorker &) = delete;

    // Queues work; returns its ticket for wait().
    long submit(std::function<void()> work)
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        wake_.notify_all();
        return ++submitted_;
    }

    // Waits until the work with this ticket (and all before it) is done, and
    // rethrows the first fault of any work so far.
    void wait(long ticket)
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return completed_ >= ticket; });
        if (fault_)
            std::rethrow_exception(fault_);
    }

private:
    void serve()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            auto work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            std::exception_ptr fault;
            try {
                work();
            } catch (...) {
                fault = std::current_exception();
            }
            lock.lock();
            if (fault && !fault_)
                fault_ = fault;
            completed_++;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> queue_;
    long submitted_ = 0, completed_ = 0;
    bool stopping_ = false;
    std::exception_ptr fault_;
    std::thread thread_;
};

}  // namespace xfm::tool
