#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "replay/action.h"

namespace vantora::test {

// Action records made by hand, for tests that need no command section: each record's parameter
// bytes are kept here, beside the records that point at them.
//
//     Actions actions;
//     actions.add(0x14, {0}, 0, 1).times(3, 0x1A, 5).attack(14);
class Actions {
public:
    Actions& add(std::uint8_t opcode, std::vector<std::uint8_t> params = {}, std::uint8_t reason = 0, int slot = 0,
                 std::uint8_t building_selected = 0)
    {
        const auto& bytes = storage_.emplace_back(std::move(params));
        Action action;
        action.opcode = opcode;
        action.param_length = static_cast<std::uint8_t>(bytes.size());
        action.params = bytes;
        action.reason = reason;
        action.slot = static_cast<std::uint8_t>(slot);
        action.building_selected = building_selected;
        list_.push_back(action);
        return *this;
    }
    // A classic Attack with this order.
    Actions& attack(std::uint8_t order, std::uint8_t reason = 0)
    {
        return add(0x15, {1, 0, 2, 0, 0, 0, 0, 0, order, 0}, reason);
    }
    // `count` actions of one parameter byte each.
    Actions& times(int count, std::uint8_t opcode, std::uint8_t reason = 0, int slot = 0)
    {
        for (int i = 0; i < count; ++i)
            add(opcode, {0}, reason, slot);
        return *this;
    }

    const std::vector<Action>& list() const { return list_; }
    std::deque<std::vector<std::uint8_t>>& storage() { return storage_; }

private:
    std::deque<std::vector<std::uint8_t>> storage_;  // stable addresses for the spans
    std::vector<Action> list_;
};

}  // namespace vantora::test
