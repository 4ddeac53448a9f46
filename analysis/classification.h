#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "analysis/selection_groups.h"
#include "replay/action.h"

namespace vantora {

// Why an action does not count as effective; stored in Action::reason.
enum class InvalidReason : std::uint8_t {
    Valid = 0,
    UnitQueueOverflow = 1,
    SelectWithoutOrder = 2,
    UnusedHotkeyAssign = 3,
    TooCloseDestinations = 4,
    Duplication = 5,
    UnchangedSelection = 6,
    TooFastRepetition = 7,
};

// One action of the player as the passes read it, decoded once before the sweeps: they walk this
// compact copy instead of the records and their parameter bytes, and give reasons through it.
struct PassAction {
    explicit PassAction(Action& action);

    bool is_selection() const;            // Select, Shift Select, Shift Deselect, Hotkey Select
    bool is_replacing_selection() const;  // Select, Hotkey Select

    Action* action;
    std::uint32_t frame;
    std::uint32_t prev_group_frame;
    std::int32_t group;
    std::int16_t x = 0;  // target of a Move or Attack
    std::int16_t y = 0;
    std::uint8_t opcode;      // the classic command the action stands for
    std::uint8_t order = 0;   // order id of an Attack, hotkey action of a Hotkey
    std::uint8_t number = 0;  // hotkey number of a Hotkey
    bool queued = false;      // shift flag of a Move or Attack
    bool near_other_player;
    std::uint8_t reason;
};

// What the passes share while one player is classified.
struct PassState {
    bool changed = false;
    std::uint32_t reason_counter = 0;  // never reset during the player's analysis

    // Invalidates the action and numbers it in the order the player's reasons were given.
    void give(PassAction& item, InvalidReason reason);
};

// Completion frames of the units one building has queued, oldest first; a building holds five.
class UnitQueue {
public:
    static constexpr std::size_t capacity = 5;

    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == capacity; }
    std::uint32_t front() const { return frames_[0]; }
    std::uint32_t back() const { return frames_[size_ - 1]; }
    void pop_front();
    void push_back(std::uint32_t frame);  // only when not full

private:
    std::array<std::uint32_t, capacity> frames_{};
    std::size_t size_ = 0;
};

// The production queue of every unit (building) a player trained from, by unit tag.
using ProductionQueues = std::map<std::uint32_t, UnitQueue>;

// Queues one more unit at the building at this frame, or refuses when its queue is full.
bool try_queue_unit(ProductionQueues& queues, std::uint32_t unit, std::uint32_t frame);

// The five passes over one player's actions (stream order), in the order a sweep runs them. Each
// skips actions that already have a reason, as if they were absent, and never clears one.
void check_unit_queues(std::span<PassAction> actions, const GroupTable& groups, PassState& state);
void check_idle_selections(std::span<PassAction> actions, PassState& state);
void check_hotkey_assigns(std::span<PassAction> actions, PassState& state);
void check_destinations(std::span<PassAction> actions, PassState& state);
void check_repeats(std::span<PassAction> actions, PassState& state);

}  // namespace vantora
