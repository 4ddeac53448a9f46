#pragma once

#include <filesystem>

namespace vantora {

// The folder that holds the running program's executable; empty when it cannot be found out.
std::filesystem::path program_folder();

}  // namespace vantora
