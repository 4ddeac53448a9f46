#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"

namespace vantora {

// Where names stand in a list that its owner keeps, found by name with the letter case of ASCII
// letters folded. An open-addressing table of (hash, position) pairs: a lookup reads one or two
// cache lines of it and the one name it compares, so that indexing a million names takes little
// more than reading them.
class NameIndex {
public:
    // The position of `name`, where `name_at(position)` gives the name at a position of the list.
    template <typename NameAt>
    std::optional<std::size_t> find(std::string_view name, const NameAt& name_at) const
    {
        if (slots_.empty())
            return std::nullopt;
        const std::uint64_t hash = folded_hash(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.position == no_position)
                return std::nullopt;
            if (slot.hash == hash && ascii_iequal(name_at(slot.position), name))
                return slot.position;
        }
    }

    // Adds a name that the index does not hold yet.
    void insert(std::string_view name, std::size_t position);

private:
    static constexpr std::size_t no_position = static_cast<std::size_t>(-1);
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t position = no_position;
    };

    static std::uint64_t folded_hash(std::string_view name);
    void place(Slot slot);

    std::vector<Slot> slots_;  // a power of two in size, at most half of them used
    std::size_t count_ = 0;
};

}  // namespace vantora
