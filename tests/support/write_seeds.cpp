// Writes a few small newer-format replays built by the replay writer into a folder, as seeds for
// the fuzz target: vantora-write-seeds FOLDER.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/replay_builder.h"

namespace {

using vantora::test::CommandBlocks;
using vantora::test::FileFormat;
using vantora::test::ReplayBuilder;

ReplayBuilder game(FileFormat format)
{
    // A selection, a move and an attack of 1.21, a classic Select and Move, a chat line, a Train.
    std::vector<std::uint8_t> chat = {0x00, 0x5C, 0x01, 'g', 'g', 0x00};
    chat.resize(2 + 81, 0);
    CommandBlocks blocks;
    blocks.block(10, {0x00, 0x63, 0x02, 0x01, 0x20, 0x00, 0x00, 0x02, 0x20, 0x00, 0x00})
        .block(20, {0x00, 0x60, 0x10, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE4, 0x00, 0x00})
        .block(30, {0x01, 0x61, 0x10, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE4, 0x00, 0x0E, 0x00})
        .block(40, {0x01, 0x09, 0x01, 0x05, 0x00, 0x01, 0x14, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})
        .block(50, chat)
        .block(60, {0x00, 0x1F, 0x07, 0x00, 0x00, 0x1B});
    ReplayBuilder builder;
    builder.format(format).map("\xEA\xB0\x80 map").creation_time(1600000000).player(0, "\xEB\xB0\x95 one", 1)
        .player(1, "two", 0).commands(blocks.bytes());
    return builder;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantora-write-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const struct {
        const char* name;
        ReplayBuilder builder;
    } seeds[] = {
        {"built-1.18.rep", game(FileFormat::v1_18)},
        {"built-1.21.rep", game(FileFormat::v1_21)},
        {"built-1.21-plain.rep", game(FileFormat::v1_21).one_plain_chunk()},
    };
    for (const auto& seed : seeds) {
        std::ofstream out(folder / seed.name, std::ios::binary);
        out << seed.builder.str();
        if (!out) {
            std::fprintf(stderr, "vantora-write-seeds: cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
