#pragma once

#include <filesystem>

namespace vantora {

// Where the catalogue data file "rodevedo.dat" lives: beside the program when the program's folder
// can be written, so that a build run from its own folder keeps it there; otherwise (a program
// installed where the user cannot write) in the user's data folder, where the catalogue is not
// lost at every exit. Without a data folder it stays beside the program.
std::filesystem::path catalog_location(const std::filesystem::path& program_folder,
                                       const std::filesystem::path& data_folder);

// catalog_location for the running program and the user's data folder; the Browser page and
// 'vantora-cli scan' both use it.
std::filesystem::path default_catalog_path();

}  // namespace vantora
