/*
 * Runs dcl_decompress over the blocks that corpus_chunks collects from the legacy replays, each
 * with the room its replay leaves for it, and compares the bytes with the reference decoder's.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dcl_decompress.h"
#include "tests/platform/corpus_chunks.h"

namespace vantora::test {
namespace {

// Every compressed block of the real replays decodes to exactly what the reference decoder gives.
TEST(DclCorpus, MatchesTheReferenceDecoderOnEveryCompressedBlock)
{
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no replay corpus at " << folder;
    const auto chunks = corpus_chunks(folder);
    // A folder without replays would let the loop pass without decoding a single block.
    ASSERT_FALSE(chunks.empty());
    std::vector<std::uint8_t> output;
    for (const auto& chunk : chunks) {
        SCOPED_TRACE(chunk.origin);
        output.assign(chunk.capacity, 0);
        std::uint32_t written = 0;
        ASSERT_EQ(dcl_decompress(output.data(), written, chunk.compressed.data(),
                                 static_cast<std::uint32_t>(chunk.compressed.size()), chunk.capacity),
                  0);
        // A block may decode to less than its capacity, so the unused rest is dropped before the
        // comparison.
        output.resize(written);
        ASSERT_EQ(output, chunk.expected);
    }
}

}  // namespace
}  // namespace vantora::test
