/*
 * Finds catalogue entries whose file stamp differs from the one the library recorded, and rebuilds
 * given entries from their files. The search only collects paths, so the catalogue is not altered
 * while it is iterated.
 */
#include "store/changed_entries.h"

namespace vantora {

std::vector<std::string> changed_catalog_files(const ReplayCatalog& catalog, const ReplayLibrary& library)
{
    std::vector<std::string> changed;
    for (const CatalogEntry& entry : catalog) {
        const std::optional<FileStamp> recorded = library.recorded_stamp(entry.path);
        if (!recorded)
            continue;
        const std::optional<FileStamp> now = file_stamp(entry.path);
        // A file that yields no stamp now is not reported as changed.
        if (now && *now != *recorded)
            changed.push_back(entry.path);
    }
    return changed;
}

void reread_entries(ReplayCatalog& catalog, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        CatalogEntry entry;
        const bool readable = entry.from_replay(path);
        // Erased whether or not the read succeeded, so an unreadable file loses its entry.
        catalog.erase(path);
        if (readable)
            catalog.insert(std::move(entry));
    }
}

}  // namespace vantora
