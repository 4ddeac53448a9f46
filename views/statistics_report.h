#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/game_summary.h"
#include "replay/game_header.h"

namespace vantora {

class Replay;

// The one-page HTML report of an analysed replay: game table, player table and the note on the
// start-up exclusion, as one line of text.
std::string build_statistics_report(const Replay& replay);

// The same report from its inputs: the header's texts and slots (those of a classic file), the
// listed player slots in the order they are shown, and the game summary those players' figures
// come from.
std::string build_statistics_report(const GameHeader& header, std::span<const int> players,
                                    const GameSummary& summary);

// Takes each piece of a report as it is made.
using ReportWrite = std::function<void(std::string_view)>;

// The report of an analysed replay handed to `write` piece by piece, the same bytes in the same
// order, for output that need not be held whole.
void write_statistics_report(const Replay& replay, const ReportWrite& write);

}  // namespace vantora
