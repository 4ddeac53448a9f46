#include "platform/name_index.h"

namespace vantora {

// FNV-1a over the folded bytes: no copy of the name is made to hash it.
std::uint64_t NameIndex::folded_hash(std::string_view name)
{
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(ascii_lower(c));
        hash *= 0x100000001B3u;  // wraps on purpose
    }
    return hash;
}

void NameIndex::insert(std::string_view name, std::size_t position)
{
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.position != no_position)
                place(slot);
    }
    place({folded_hash(name), position});
    ++count_;
}

void NameIndex::place(Slot slot)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].position != no_position)
        i = (i + 1) & mask;
    slots_[i] = slot;
}

}  // namespace vantora
