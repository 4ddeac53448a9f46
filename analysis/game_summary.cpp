#include "analysis/game_summary.h"

#include <algorithm>

#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

GameSummary Replay::summarize() const
{
    GameSummary summary;
    // The first two minutes are the same build-up in every game; the averages leave them out.
    const std::uint32_t start = seconds_to_frames(120.0);

    for (const Action& action : actions) {
        summary.peak_local_apm = std::max(summary.peak_local_apm, action.local_apm);
        summary.peak_local_eapm = std::max(summary.peak_local_eapm, action.local_eapm);
        summary.last_action_time = std::max(summary.last_action_time, action.frame);
        if (action.slot >= summary.players.size())
            continue;
        PlayerSummary& player = summary.players[action.slot];
        player.peak_local_apm = std::max(player.peak_local_apm, action.local_apm);
        player.peak_local_eapm = std::max(player.peak_local_eapm, action.local_eapm);
        ++player.total_actions;
        player.last_action_time = action.frame;
        if (action.frame > start) {
            ++player.counted_actions;
            if (action.reason == 0)
                ++player.effective_actions;
        }
    }

    for (PlayerSummary& player : summary.players) {
        if (player.last_action_time <= start)
            continue;
        const std::uint32_t seconds = frames_to_seconds(player.last_action_time - start);
        if (seconds == 0)
            continue;
        player.apm = player.counted_actions * 60 / seconds;
        player.eapm = player.effective_actions * 60 / seconds;
    }
    return summary;
}

std::uint32_t redundancy(const PlayerSummary& player)
{
    if (player.apm == 0)
        return 0;
    return 100 - player.eapm * 100 / player.apm;
}

}  // namespace vantora
