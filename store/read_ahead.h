#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace vantora {

// Makes the results of `load(0)` .. `load(count - 1)` on worker threads, ahead of a caller that
// takes them in index order. The loads must share nothing with each other; a result must be
// default-constructible and hold any failure of its load itself.
template <typename Result>
class ReadAhead {
public:
    ReadAhead(std::size_t count, unsigned jobs, std::function<Result(std::size_t)> load)
        : load_(std::move(load)), results_(count), done_(count, false)
    {
        for (unsigned i = 0; i < jobs; ++i)
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    }

    // Waits for result i; each is taken once.
    Result take(std::size_t i)
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return static_cast<bool>(done_[i]); });
        return std::move(results_[i]);
    }

private:
    void work(const std::stop_token& stop)
    {
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex_);
                if (stop.stop_requested() || next_ == results_.size())
                    return;
                i = next_++;
            }
            Result result = load_(i);
            {
                std::lock_guard lock(mutex_);
                results_[i] = std::move(result);
                done_[i] = true;
            }
            ready_.notify_all();
        }
    }

    std::function<Result(std::size_t)> load_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::size_t next_ = 0;
    std::vector<Result> results_;
    std::vector<bool> done_;
    std::vector<std::jthread> workers_;  // last: stopped and joined before the rest goes
};

}  // namespace vantora
