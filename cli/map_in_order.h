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

// How far the workers may run ahead of the results being taken. One long item holds back only the
// items after it that the window does not cover, so the window is wide; the bytes of the results
// waiting for take bound what it costs when results are large.
struct OrderedWindow {
    std::size_t items_per_job = 8;
    std::size_t bytes = std::size_t{4} << 20;
};

// Computes work(i) for every i below count on up to `jobs` threads and hands each result to
// take(i, result) on the calling thread in the order of i, so that whatever take writes comes out
// as on one thread. An item starts only within window.items_per_job items per thread of the oldest
// one not taken yet, and, unless it is that one, only while the results waiting for take weigh
// (by weigh(result)) less than window.bytes. An exception from work is rethrown here when its turn
// comes; one from take stops the workers once their current item is done.
template <typename Work, typename Take, typename Weigh>
void map_in_order(std::size_t count, unsigned jobs, const OrderedWindow& window, Work work, Take take, Weigh weigh)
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
        std::size_t weight = 0;
        std::exception_ptr error;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    // Each side is woken only when it can go on, not by every change: with many short items a
    // wake-up of every thread for every result costs more than the items.
    std::condition_variable_any room;      // a worker that waits to start an item
    std::condition_variable oldest_done;   // take, waiting for the oldest item
    std::size_t next = 0;      // the next item to start
    std::size_t oldest = 0;    // the next item to take
    std::size_t waiting = 0;   // the weight of the results done and not taken
    std::size_t idle = 0;      // workers waiting for room
    const std::size_t ahead = std::max<std::size_t>(window.items_per_job, 1) * jobs;

    auto run = [&](const std::stop_token& stop) {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                ++idle;
                const bool ready = room.wait(lock, stop, [&] {
                    return next == count || (next < oldest + ahead && (next == oldest || waiting < window.bytes));
                });
                --idle;
                if (!ready || next == count)
                    return;
                i = next++;
            }
            Slot slot{true, std::nullopt, 0, nullptr};
            try {
                slot.result.emplace(work(i));
                slot.weight = weigh(*slot.result);
            } catch (...) {
                slot.error = std::current_exception();
            }
            bool wanted = false;
            {
                std::lock_guard lock(mutex);
                waiting += slot.weight;
                slots[i] = std::move(slot);
                wanted = i == oldest;
            }
            if (wanted)
                oldest_done.notify_one();
        }
    };
    // Declared after what they share: on the way out they are stopped and joined first.
    std::vector<std::jthread> workers;
    const std::size_t threads = std::min<std::size_t>(jobs, count);
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back(run);

    for (std::size_t i = 0; i < count; ++i) {
        Slot slot;
        bool wake = false;
        {
            std::unique_lock lock(mutex);
            oldest_done.wait(lock, [&] { return slots[i].done; });
            slot = std::move(slots[i]);
            waiting -= slot.weight;
            oldest = i + 1;
            wake = idle > 0;
        }
        if (wake)
            room.notify_all();
        if (slot.error)
            std::rethrow_exception(slot.error);
        take(i, std::move(*slot.result));
    }
}

// map_in_order with results that weigh nothing: only the items of the window bound them.
template <typename Work, typename Take>
void map_in_order(std::size_t count, unsigned jobs, Work work, Take take)
{
    using Result = std::invoke_result_t<Work&, std::size_t>;
    map_in_order(count, jobs, OrderedWindow{}, work, take, [](const Result&) { return std::size_t{0}; });
}

}  // namespace vantora::cli
