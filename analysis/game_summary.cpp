#include "analysis/game_summary.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

GameSummary Replay::summarize() const
{
    GameSummary summary;
    // The first two minutes are the same build-up in every game; the averages leave them out.
    const std::uint32_t start = seconds_to_frames(120.0);

    // Actions of no slot are gathered in a ninth record that is then dropped: every action takes
    // the same way, and the game-wide peaks are those of the nine.
    std::array<PlayerSummary, 9> all{};
    for (const Action& action : actions) {
        summary.last_action_time = std::max(summary.last_action_time, action.frame);
        PlayerSummary& player = all[std::min<std::size_t>(action.slot, 8)];
        player.peak_local_apm = std::max(player.peak_local_apm, action.local_apm);
        player.peak_local_eapm = std::max(player.peak_local_eapm, action.local_eapm);
        ++player.total_actions;
        player.last_action_time = action.frame;
        const bool counted = action.frame > start;
        player.counted_actions += counted ? 1 : 0;
        player.effective_actions += counted && action.reason == 0 ? 1 : 0;
    }
    for (const PlayerSummary& player : all) {
        summary.peak_local_apm = std::max(summary.peak_local_apm, player.peak_local_apm);
        summary.peak_local_eapm = std::max(summary.peak_local_eapm, player.peak_local_eapm);
    }
    std::copy_n(all.begin(), summary.players.size(), summary.players.begin());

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
