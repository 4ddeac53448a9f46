#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantora::cli {

// Computes work(i) for every i below count on up to `jobs` threads and hands each result to
// take(i, result) on the calling thread in the order of i, so that whatever take writes comes out
// as on one thread. The workers stay at most two results per thread ahead of take, which bounds
// the results held at once. An exception from work is rethrown here when its turn comes; one from
// take stops the workers once their current item is done.
template <typename Work, typename Take>
void map_in_order(std::size_t count, unsigned jobs, Work work, Take take)
{
    using Result = std::invoke_result_t<Work&, std::size_t>;
    if (jobs < 2 || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            take(i, work(i));
        return;
    }

    struct Slot {
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable_any changed;
    std::size_t next = 0;
    std::size_t taken = 0;
    const std::size_t ahead = 2 * static_cast<std::size_t>(jobs);

    auto run = [&](const std::stop_token& stop) {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                const bool ready = changed.wait(lock, stop, [&] { return next == count || next < taken + ahead; });
                if (!ready || stop.stop_requested() || next == count)
                    return;
                i = next++;
            }
            Slot slot{true, std::nullopt, nullptr};
            try {
                slot.result.emplace(work(i));
            } catch (...) {
                slot.error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                slots[i] = std::move(slot);
            }
            changed.notify_all();
        }
    };
    // Declared after what they share: on the way out they are stopped and joined first.
    std::vector<std::jthread> workers;
    const std::size_t threads = std::min<std::size_t>(jobs, count);
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back(run);

    for (std::size_t i = 0; i < count; ++i) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slots[i].done; });
            slot = std::move(slots[i]);
            taken = i + 1;
        }
        changed.notify_all();
        if (slot.error)
            std::rethrow_exception(slot.error);
        take(i, std::move(*slot.result));
    }
}

}  // namespace vantora::cli
