#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

// One player's actions as the rates see them, in stream order: their frames, and the frames of the
// effective ones (only for the sweeps, when frames go back). Gathered in one walk over the records,
// so the counting reads small arrays instead of following pointers into them.
struct PlayerFrames {
    std::vector<std::uint32_t> all;
    std::vector<std::uint32_t> effective;
    std::vector<std::uint8_t> is_effective;  // per action of `all`
    std::vector<std::uint32_t> all_counts;   // per action: both halves of its window
    std::vector<std::uint32_t> effective_counts;
    bool in_order = true;  // no frame is less than the one before
    std::uint32_t last = 0;
};

// The subtractions are unsigned, as the frames are.
//
// Advances a window's front past the frames more than `half` before `frame`, as a first-in
// first-out list drops them from its front; `end` is the list's back. Usually one or two leave per
// step; taking those without a branch spares the mispredicted loop exits.
std::size_t drop_earlier(const std::vector<std::uint32_t>& frames, std::size_t front, std::size_t end,
                         std::uint32_t frame, std::uint32_t half)
{
    for (int step = 0; step < 2; ++step)
        front += static_cast<std::size_t>(front < end && frame - frames[front] > half);
    while (front < end && frame - frames[front] > half)
        ++front;
    return front;
}

// The same for the backward walk: `front` is one past the window's latest frame, `begin` its earliest.
std::size_t drop_later(const std::vector<std::uint32_t>& frames, std::size_t front, std::size_t begin,
                       std::uint32_t frame, std::uint32_t half)
{
    for (int step = 0; step < 2; ++step)
        front -= static_cast<std::size_t>(front > begin && frames[front - 1] - frame > half);
    while (front > begin && frames[front - 1] - frame > half)
        --front;
    return front;
}

// Adds to every action's counts those from `half` frames before it up to it, itself included.
//
// The window is a first-in first-out list: frames enter at the back in stream order and leave at
// the front while the front is too old. The list of all actions is therefore always a run of
// `all`, and that of the effective ones a run of `effective`, so two indexes stand for each list.
void count_earlier_halves(PlayerFrames& p, std::uint32_t half)
{
    const std::size_t n = p.all.size();
    std::size_t all_front = 0;
    std::size_t effective_front = 0;
    std::size_t effective_end = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t frame = p.all[i];
        all_front = drop_earlier(p.all, all_front, i, frame, half);
        effective_front = drop_earlier(p.effective, effective_front, effective_end, frame, half);
        effective_end += p.is_effective[i];
        p.all_counts[i] += static_cast<std::uint32_t>(i + 1 - all_front);
        p.effective_counts[i] += static_cast<std::uint32_t>(effective_end - effective_front);
    }
}

// The same from each action up to `half` frames after it, walking backwards: the list's front is
// now its latest action, and both runs grow towards the start of the arrays. Indexes are kept one
// past their element so that they never go below zero.
void count_later_halves(PlayerFrames& p, std::uint32_t half)
{
    const std::size_t n = p.all.size();
    std::size_t all_front = n;              // one past the latest action still in the window
    std::size_t effective_front = p.effective.size();
    std::size_t effective_begin = p.effective.size();  // the earliest effective action entered
    for (std::size_t i = n; i-- > 0;) {
        const std::uint32_t frame = p.all[i];
        all_front = drop_later(p.all, all_front, i + 1, frame, half);
        effective_front = drop_later(p.effective, effective_front, effective_begin, frame, half);
        effective_begin -= p.is_effective[i];
        p.all_counts[i] += static_cast<std::uint32_t>(all_front - i);
        p.effective_counts[i] += static_cast<std::uint32_t>(effective_front - effective_begin);
    }
}

// Frames a player's actions may span, per action, for the counts by frame: ordinary games use a
// few per action; a damaged file whose frames jump far apart takes the two sweeps instead.
constexpr std::uint64_t frames_per_action_by_frame = 64;
constexpr std::uint64_t frames_by_frame_anyway = 65536;

bool counts_by_frame(const PlayerFrames& p)
{
    if (!p.in_order || p.all.empty())
        return false;
    const std::uint64_t span = std::uint64_t{p.all.back()} - p.all.front() + 1;
    return span <= frames_per_action_by_frame * p.all.size() + frames_by_frame_anyway;
}

// Both halves at once, when the player's frames never go back: the window around an action then
// holds exactly the actions whose frames lie within `half` of its own (those it shares its frame
// with come before or after it in the stream, on the side each half counts them), so a count of
// the actions up to each frame gives it by one subtraction, without a walk.
void count_by_frame(PlayerFrames& p, std::uint32_t half)
{
    const std::uint32_t first = p.all.front();
    const std::uint32_t last = p.all.back();
    // up_to[k]: the actions, and the effective ones, whose frame is less than first + k.
    struct Counts {
        std::uint32_t all = 0;
        std::uint32_t effective = 0;
    };
    std::vector<Counts> up_to(std::size_t{last - first} + 2);
    for (std::size_t i = 0; i < p.all.size(); ++i) {
        Counts& at = up_to[p.all[i] - first + 1];
        ++at.all;
        at.effective += p.is_effective[i];
    }
    for (std::size_t k = 1; k < up_to.size(); ++k) {
        up_to[k].all += up_to[k - 1].all;
        up_to[k].effective += up_to[k - 1].effective;
    }
    for (std::size_t i = 0; i < p.all.size(); ++i) {
        const std::uint32_t frame = p.all[i];
        const std::uint32_t offset = frame - first;
        // The window's ends, clipped to the player's frames.
        const Counts& before = up_to[offset > half ? offset - half : 0];
        const Counts& through = up_to[std::size_t{offset} + std::min(half, last - frame) + 1];
        // The action itself is counted in both halves.
        p.all_counts[i] = through.all - before.all + 1;
        p.effective_counts[i] = through.effective - before.effective + p.is_effective[i];
    }
}

}  // namespace

void Replay::compute_local_rates(std::uint32_t window_seconds)
{
    // The rate is a count per window scaled to a minute; a window of nothing has no rate.
    if (window_seconds == 0)
        return;
    const std::uint32_t half = seconds_to_frames(window_seconds) / 2;

    std::array<PlayerFrames, 8> players;
    // Sized first, so that gathering writes into place.
    std::array<std::size_t, 8> sizes{};
    for (const Action& action : actions) {
        if (action.slot >= players.size())
            continue;
        PlayerFrames& p = players[action.slot];
        ++sizes[action.slot];
        p.in_order &= p.last <= action.frame;
        p.last = action.frame;
    }
    for (std::size_t slot = 0; slot < players.size(); ++slot) {
        players[slot].all.resize(sizes[slot]);
        players[slot].is_effective.resize(sizes[slot]);
    }
    std::array<std::size_t, 8> at{};
    for (const Action& action : actions) {
        if (action.slot >= players.size())
            continue;
        PlayerFrames& p = players[action.slot];
        const std::size_t k = at[action.slot]++;
        p.all[k] = action.frame;
        p.is_effective[k] = action.reason == 0 ? 1 : 0;
    }

    for (PlayerFrames& p : players) {
        p.all_counts.assign(p.all.size(), 0);
        p.effective_counts.assign(p.all.size(), 0);
        if (counts_by_frame(p)) {
            count_by_frame(p, half);
            continue;
        }
        for (std::size_t k = 0; k < p.all.size(); ++k) {
            if (p.is_effective[k])
                p.effective.push_back(p.all[k]);
        }
        // The action itself is counted in both halves.
        count_earlier_halves(p, half);
        count_later_halves(p, half);
    }

    // count × 60 / W in 32 bits; the usual window gets a division the compiler can turn into a
    // multiplication, with the same wrap-around and truncation.
    const auto per_minute = [window_seconds](std::uint32_t count) {
        return window_seconds == 60 ? count * 60 / 60 : count * 60 / window_seconds;
    };
    // Each player's actions come back in stream order, so one position per player finds them.
    std::array<std::size_t, 8> next{};
    for (Action& action : actions) {
        if (action.slot >= players.size())
            continue;
        const std::size_t k = next[action.slot]++;
        const PlayerFrames& p = players[action.slot];
        action.local_apm = per_minute(p.all_counts[k]);
        action.local_eapm = per_minute(p.effective_counts[k]);
    }
}

}  // namespace vantora
