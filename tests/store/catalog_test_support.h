#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "store/replay_catalog.h"

namespace vantora::test {

// An entry with the given fields; the defaults are for tests that need only its path.
inline CatalogEntry make_entry(std::string path, std::string map = "Map", std::uint32_t time = 1,
                               std::vector<CatalogPlayer> players = {})
{
    CatalogEntry entry;
    entry.path = std::move(path);
    entry.map_name = std::move(map);
    entry.creation_time = time;
    entry.players = std::move(players);
    return entry;
}

// The catalogue's keys in its order.
inline std::vector<std::string> paths(const ReplayCatalog& catalog)
{
    std::vector<std::string> out;
    for (const CatalogEntry& entry : catalog)
        out.push_back(entry.path);
    return out;
}

// The data file bytes the catalogue saves.
inline std::string saved(const ReplayCatalog& catalog)
{
    std::ostringstream out;
    EXPECT_TRUE(catalog.save(out));
    return out.str();
}

// A scan's progress callback that records every percentage it is given.
struct Progress {
    std::vector<std::uint32_t> percents;
    static void record(std::uint32_t percent, void* context) { static_cast<Progress*>(context)->percents.push_back(percent); }
};

}  // namespace vantora::test
