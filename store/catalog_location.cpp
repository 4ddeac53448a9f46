/*
 * Puts a fixed file name behind one of two folders, chosen afresh at each call.
 */
#include "store/catalog_location.h"

#include "platform/data_folder.h"
#include "platform/program_folder.h"

namespace vantora {

namespace {

constexpr const char* catalog_file_name = "rodevedo.dat";

}  // namespace

std::filesystem::path catalog_location(const std::filesystem::path& program_folder,
                                       const std::filesystem::path& data_folder)
{
    // Without a data folder the write test is skipped, and the program folder is taken even when
    // it is read-only.
    if (data_folder.empty() || folder_writable(program_folder))
        return program_folder / catalog_file_name;
    return data_folder / catalog_file_name;
}

std::filesystem::path default_catalog_path() { return catalog_location(program_folder(), user_data_folder()); }

}  // namespace vantora
