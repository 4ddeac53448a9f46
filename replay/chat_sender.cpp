/*
 * Resolves a chat line's slot to a name.
 */
#include "replay/chat_sender.h"

#include "replay/replay.h"

namespace vantora {

std::string chat_sender_name(const Replay& replay, const ChatMessage& line)
{
    // Slot 7 is looked up; 8 never reaches player_name.
    return line.sender_slot < GameHeader::slot_count ? replay.player_name(line.sender_slot) : "";
}

}  // namespace vantora
