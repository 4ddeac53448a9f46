#pragma once

#include <string>

#include "replay/action.h"

namespace vantora {

// The one-line wording of an action for the action list: the command's name and, for the commands
// whose parameters a reader cares about, their decoded values; the raw parameter bytes in hex for
// the rest. game_version (111 or 112) decides only how a Move with a building selected is worded.
//
// The line is as long as its content (a selection of 255 tags, a dump of 255 bytes). Parameters are
// read only inside action.params: a selection whose tags run past the end of the command data
// lists the tags that are there, and a command too short for its wording falls back to the hex
// form of the bytes it has.
std::string describe_action(const Action& action, int game_version);

}  // namespace vantora
