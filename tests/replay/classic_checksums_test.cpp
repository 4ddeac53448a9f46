// The checksums that a classic file's prefixes hold for its sections.

#include <gtest/gtest.h>

#include <optional>

#include "tests/replay/replay_fixtures.h"

namespace vantora::test {
namespace {

// One byte changed after the game wrote the file: where it is read, the replay still loads, with
// what the changed byte now says, and is marked; behind the command section it changes nothing.
TEST(ClassicChecksums, AFlippedByteMarksTheReplayThatStillLoads)
{
    // A plain command chunk, so that a changed command byte is decoded as it stands.
    const ReplayBuilder builder = sample_replay().one_plain_chunk().trailing({0x10, 0x20, 0x30, 0x40});
    const FileLayout layout = builder.layout();
    const struct {
        const char* label;
        std::optional<std::size_t> at;
        bool match;
    } cases[] = {
        {"intact", std::nullopt, true},
        {"the ID section's checksum", 1, false},
        {"the ID", 13, false},
        {"the header's checksum", layout.header_checksum_at, false},
        {"the command size's checksum", layout.command_prefix_at + 2, false},
        {"the commands' checksum", layout.command_checksum_at + 3, false},
        {"the frame of the first block", layout.chunk_at[0] + 2, false},
        {"a player's command", layout.chunk_at[0] + 5 + 9, false},
        {"a byte behind the command section", layout.end_of_chunks + 1, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        std::vector<std::uint8_t> file = builder.bytes();
        if (test.at)
            file.at(*test.at) ^= 0x01;
        Replay replay;
        ASSERT_EQ(load_result(replay, file), "");
        EXPECT_TRUE(replay.loaded);
        EXPECT_EQ(replay.actions.size(), sample_command_count());
        EXPECT_EQ(replay.checksums_match, test.match);
    }
}

// The flipped frame byte moves the first block 65536 frames on: the figures that a damaged file
// gives are what its bytes say, which is why it is marked.
TEST(ClassicChecksums, EachLoadTestsItsOwnFile)
{
    std::vector<std::uint8_t> damaged = sample_replay().one_plain_chunk().bytes();
    damaged.at(sample_replay().one_plain_chunk().layout().chunk_at[0] + 2) ^= 0x01;
    Replay replay;
    ASSERT_EQ(load_result(replay, damaged), "");
    EXPECT_EQ(replay.actions.front().frame, 65536u);
    EXPECT_FALSE(replay.checksums_match);
    ASSERT_EQ(load_result(replay, sample_replay().bytes()), "");
    EXPECT_TRUE(replay.checksums_match) << "the next load tests its own file";
    replay.reset();
    EXPECT_TRUE(replay.checksums_match);
}

}  // namespace
}  // namespace vantora::test
