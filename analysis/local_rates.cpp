#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

// A first-in first-out list of frames for one sweep; what leaves the front is never needed again,
// so it only moves a start index.
class FrameWindow {
public:
    void clear()
    {
        frames_.clear();
        head_ = 0;
    }
    bool empty() const { return head_ == frames_.size(); }
    std::uint32_t front() const { return frames_[head_]; }
    void pop_front() { ++head_; }
    void push_back(std::uint32_t frame) { frames_.push_back(frame); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(frames_.size() - head_); }

private:
    std::vector<std::uint32_t> frames_;
    std::size_t head_ = 0;
};

}  // namespace

void Replay::compute_local_rates(std::uint32_t window_seconds)
{
    // The rate is a count per window scaled to a minute; a window of nothing has no rate.
    if (window_seconds == 0)
        return;
    const std::uint32_t half = seconds_to_frames(window_seconds) / 2;
    FrameWindow all;
    FrameWindow effective;

    for (int slot = 0; slot < GameHeader::slot_count; ++slot) {
        const std::vector<Action*> list = player_actions(slot);

        // Forward: the actions from half a window before each one up to it. The subtractions are
        // unsigned, as the frames are.
        all.clear();
        effective.clear();
        for (Action* action : list) {
            while (!all.empty() && action->frame - all.front() > half)
                all.pop_front();
            all.push_back(action->frame);
            while (!effective.empty() && action->frame - effective.front() > half)
                effective.pop_front();
            if (action->reason == 0)
                effective.push_back(action->frame);
            action->local_apm = all.size();
            action->local_eapm = effective.size();
        }

        // Backward: from each action up to half a window after it. The action itself is counted
        // in both halves.
        all.clear();
        effective.clear();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            Action* action = *it;
            while (!all.empty() && all.front() - action->frame > half)
                all.pop_front();
            all.push_back(action->frame);
            while (!effective.empty() && effective.front() - action->frame > half)
                effective.pop_front();
            if (action->reason == 0)
                effective.push_back(action->frame);
            action->local_apm = (all.size() + action->local_apm) * 60 / window_seconds;
            action->local_eapm = (effective.size() + action->local_eapm) * 60 / window_seconds;
        }
    }
}

}  // namespace vantora
