#include "analysis/reason_statistics.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "analysis/command_fields.h"
#include "replay/names.h"

namespace vantora {

namespace {

// Attack actions with this order are counted in the totals but get no row of their own.
constexpr std::uint8_t unlisted_order = 21;

double share(std::uint32_t count, std::uint32_t of)
{
    return of == 0 ? 0.0 : static_cast<double>(count) * 100.0 / static_cast<double>(of);
}

// Stable, so that rows of equal count keep the order they were built in.
template <class Row>
void sort_if_ascending(std::vector<Row>& rows, int sort_flag, std::uint32_t Row::*count)
{
    if ((sort_flag & sort_ascending) != 0)
        std::ranges::stable_sort(rows, std::ranges::less{}, count);
}

struct Counter {
    std::uint32_t all = 0;
    std::uint32_t effective = 0;
};

}  // namespace

std::vector<CommandStatRow> command_statistics(std::span<const Action> actions, int slot, int sort_flag,
                                               int game_version)
{
    std::array<Counter, 256> by_opcode{};
    std::array<Counter, 256> by_order{};
    Counter totals;
    for (const Action& action : actions) {
        if (action.slot != slot)
            continue;
        // Attacks are told apart by their order; from version 112 a right-click with a building
        // selected sets its rally point. Newer commands count with the classic ones they stand for.
        const std::uint8_t command = command_of(action);
        Counter* bucket = &by_opcode[command];
        if (command == opcode::attack)
            bucket = &by_order[attack_order(action)];
        else if (game_version >= 112 && command == opcode::move && action.building_selected != 0)
            bucket = &by_order[order::set_rally];
        ++totals.all;
        ++bucket->all;
        if (action.reason == 0) {
            ++totals.effective;
            ++bucket->effective;
        }
    }

    std::vector<CommandStatRow> rows;
    auto add_row = [&](std::string_view name, const Counter& counter) {
        rows.push_back({std::string(name), counter.all, share(counter.all, totals.all), counter.effective,
                        share(counter.effective, totals.effective)});
    };
    // Attack has no row of its own: its orders stand in for it.
    for (std::size_t code = 0; code < by_opcode.size(); ++code)
        if (by_opcode[code].all != 0 && code != opcode::attack)
            add_row(command_names[code], by_opcode[code]);
    for (std::size_t id = 0; id < by_order.size(); ++id)
        if (by_order[id].all != 0 && id != unlisted_order)
            add_row(order_names[id], by_order[id]);

    sort_if_ascending(rows, sort_flag, &CommandStatRow::total);
    return rows;
}

std::vector<ReasonStatRow> reason_statistics(std::span<const Action> actions, int slot, int sort_flag)
{
    std::array<std::uint32_t, 256> by_reason{};
    std::uint32_t discarded = 0;
    for (const Action& action : actions) {
        if (action.slot != slot)
            continue;
        ++by_reason[action.reason];
        if (action.reason != 0)
            ++discarded;
    }

    std::vector<ReasonStatRow> rows;
    for (std::size_t reason = 1; reason < by_reason.size(); ++reason)
        if (by_reason[reason] != 0)
            rows.push_back({std::string(reason_texts[reason]), by_reason[reason], share(by_reason[reason], discarded)});

    sort_if_ascending(rows, sort_flag, &ReasonStatRow::invalidated);
    return rows;
}

}  // namespace vantora
