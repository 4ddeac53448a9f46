// libFuzzer target: Replay::load on any bytes must end in a load whose records lie inside the
// command data and whose texts are UTF-8 once cleaned, or in a Replay::E, and never touch memory it
// does not own.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "replay/replay.h"
#include "replay/utf8_text.h"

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
    const vantora::GameHeader& header = replay.header;
    for (const std::string& raw : {header.game_name(), header.creator_name(), header.map_name()})
        if (!vantora::is_utf8(replay.clean_text(raw)))
            std::abort();
    for (int slot = 0; slot < vantora::GameHeader::slot_count; ++slot)
        if (!vantora::is_utf8(replay.player_name(slot)))
            std::abort();
    return 0;
}
