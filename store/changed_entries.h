#pragma once

#include <string>
#include <vector>

#include "store/replay_catalog.h"
#include "store/replay_library.h"

namespace vantora {

// The catalogue never reads a catalogued file again, yet the game writes one file over after
// every game. The library tells which files changed since they were read: these functions carry
// that over to the catalogue.

// The catalogued files whose size or modification time differs from what the library recorded
// when it last read them. A file the library never read, or that is gone, is not among them.
std::vector<std::string> changed_catalog_files(const ReplayCatalog& catalog, const ReplayLibrary& library);

// Reads the files again into the catalogue; a file that no longer reads as a replay leaves it.
void reread_entries(ReplayCatalog& catalog, const std::vector<std::string>& paths);

}  // namespace vantora
