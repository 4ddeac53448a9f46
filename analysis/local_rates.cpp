#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/selection_groups.h"
#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

// One player's actions as the rates see them, in stream order (or reversed for the second sweep).
struct RateInput {
    std::vector<std::uint32_t> frames;
    std::vector<std::uint8_t> effective;
    std::vector<std::uint32_t> effective_frames;  // the frames of the effective actions only
};

// Advances a window's front past the frames that are too old for `frame`, as a first-in first-out
// list drops them from its front. Usually one or two leave per step; taking those without a
// branch spares the mispredicted loop exits.
template <class Before>
std::size_t drop_old(const std::vector<std::uint32_t>& frames, std::size_t front, std::size_t end,
                     std::uint32_t frame, Before before)
{
    for (int step = 0; step < 2; ++step)
        front += static_cast<std::size_t>(front < end && before(frames[front], frame));
    while (front < end && before(frames[front], frame))
        ++front;
    return front;
}

// Counts, for every action, the actions and the effective actions from `half` frames before it up
// to it, itself included. `before` is the test "f lies more than half a window before g".
//
// Both windows are first-in first-out lists: frames enter at the back in order and leave at the
// front while the front is too old. The list of all actions is always a run of `frames`, and that
// of the effective ones a run of `effective_frames`, so two indexes stand for each list.
template <class Before>
void count_half_windows(const RateInput& in, Before before, std::vector<std::uint32_t>& all_counts,
                        std::vector<std::uint32_t>& effective_counts)
{
    const std::size_t n = in.frames.size();
    all_counts.resize(n);
    effective_counts.resize(n);
    std::size_t all_front = 0;
    std::size_t effective_front = 0;
    std::size_t effective_end = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t frame = in.frames[i];
        all_front = drop_old(in.frames, all_front, i, frame, before);
        effective_front = drop_old(in.effective_frames, effective_front, effective_end, frame, before);
        effective_end += in.effective[i];
        all_counts[i] = static_cast<std::uint32_t>(i + 1 - all_front);
        effective_counts[i] = static_cast<std::uint32_t>(effective_end - effective_front);
    }
}

void fill(RateInput& in, const std::vector<Action*>& list, bool reversed)
{
    const std::size_t n = list.size();
    in.frames.resize(n);
    in.effective.resize(n);
    in.effective_frames.resize(n);
    std::size_t effective_count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Action& action = *list[reversed ? n - 1 - k : k];
        const bool effective = action.reason == 0;
        in.frames[k] = action.frame;
        in.effective[k] = effective ? 1 : 0;
        // Written always, kept only when effective.
        in.effective_frames[effective_count] = action.frame;
        effective_count += effective ? 1 : 0;
    }
    in.effective_frames.resize(effective_count);
}

}  // namespace

void Replay::compute_local_rates(std::uint32_t window_seconds)
{
    // The rate is a count per window scaled to a minute; a window of nothing has no rate.
    if (window_seconds == 0)
        return;
    const std::uint32_t half = seconds_to_frames(window_seconds) / 2;
    // count × 60 / W in 32 bits; the usual window gets a division the compiler can turn into a
    // multiplication, with the same wrap-around and truncation.
    const auto per_minute = [window_seconds](std::uint32_t count) {
        return window_seconds == 60 ? count * 60 / 60 : count * 60 / window_seconds;
    };
    // The subtractions are unsigned, as the frames are.
    const auto too_early = [half](std::uint32_t f, std::uint32_t frame) { return frame - f > half; };
    const auto too_late = [half](std::uint32_t f, std::uint32_t frame) { return f - frame > half; };

    RateInput in;
    std::vector<std::uint32_t> before_all, before_effective, after_all, after_effective;
    for (const std::vector<Action*>& list : all_player_actions(actions)) {
        const std::size_t n = list.size();
        // From half a window before each action up to it, then from it up to half a window after:
        // the action itself is counted in both halves.
        fill(in, list, false);
        count_half_windows(in, too_early, before_all, before_effective);
        fill(in, list, true);
        count_half_windows(in, too_late, after_all, after_effective);
        for (std::size_t i = 0; i < n; ++i) {
            Action& action = *list[i];
            const std::size_t back = n - 1 - i;
            action.local_apm = per_minute(before_all[i] + after_all[back]);
            action.local_eapm = per_minute(before_effective[i] + after_effective[back]);
        }
    }
}

}  // namespace vantora
