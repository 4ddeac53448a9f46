// libFuzzer target: Replay::load on any bytes must end in a load whose records lie inside the
// command data, or in a Replay::E, and never touch memory it does not own.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    vantora::Replay replay;
    try {
        replay.load(stream);
    } catch (const vantora::Replay::E&) {
        if (replay.loaded)
            std::abort();
        return 0;
    }
    const std::uint8_t* end = replay.command_data.data() + replay.command_data.size();
    for (const vantora::Action& action : replay.actions)
        if (action.params.data() + action.params.size() != end || action.param_length > action.params.size() ||
            action.player_id >= 8)
            std::abort();
    return 0;
}
