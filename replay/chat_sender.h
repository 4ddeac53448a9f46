#pragma once

#include <string>

#include "replay/chat_message.h"

namespace vantora {

class Replay;

// The cleaned name of the player who wrote the line; empty for a slot outside the header, which
// only a damaged file names.
std::string chat_sender_name(const Replay& replay, const ChatMessage& line);

}  // namespace vantora
