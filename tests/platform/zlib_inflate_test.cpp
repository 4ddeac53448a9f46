/*
 * Holds ZlibInflater and crc32 against zlib itself as the reference. Data from sample goes through
 * deflated into a complete zlib stream, and inflate_exact must give the same bytes back, or refuse
 * the stream when it or the output size is altered. Stored replay chunks are decoded by both
 * uncompress and inflate_exact and the outputs compared. One inflater serves all streams of a
 * test, so state left over from one stream shows in the next.
 */
#include "platform/zlib_inflate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include <zlib.h>

#include "platform/crc32.h"
#include "tests/platform/zlib_corpus_chunks.h"

namespace vantora {
namespace {

std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& data, int level = Z_DEFAULT_COMPRESSION)
{
    // length goes in as the room available, compressBound's worst case, and comes back as the
    // bytes written. Without the resize below, the unused tail would count as data behind the
    // stream.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> stored(length);
    EXPECT_EQ(compress2(stored.data(), &length, data.data(), static_cast<uLong>(data.size()), level), Z_OK);
    stored.resize(length);
    return stored;
}

// Bytes that compress some but not entirely: runs and noise, as command data is.
std::vector<std::uint8_t> sample(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> data(size);
    // About one byte in four is noise. The others hold i / 64, so they are 0 among bytes 0 to 63
    // and 1 among bytes 64 to 127, which gives the compressor runs to find.
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : i / 64);
    return data;
}

TEST(ZlibInflate, DecodesWhatZlibEncodesAtEveryLevel)
{
    ZlibInflater inflater;
    for (const std::size_t size : {std::size_t{1}, std::size_t{633}, std::size_t{8191}, std::size_t{8192}}) {
        for (const int level : {0, 1, 6, 9}) {
            SCOPED_TRACE(std::to_string(size) + " bytes at level " + std::to_string(level));
            const std::vector<std::uint8_t> data = sample(size, static_cast<std::uint32_t>(size + level));
            std::vector<std::uint8_t> output(size);
            ASSERT_TRUE(inflater.inflate_exact(deflated(data, level), output));
            EXPECT_EQ(output, data);
        }
    }
}

// The decoded size is known: a stream that makes fewer or more bytes fails, as does one with
// anything behind it or one cut short anywhere, and nothing is written past the output.
TEST(ZlibInflate, RefusesAnythingButOneStreamOfExactlyTheSize)
{
    ZlibInflater inflater;
    const std::vector<std::uint8_t> data = sample(5000, 7);
    const std::vector<std::uint8_t> stored = deflated(data);
    std::vector<std::uint8_t> area(data.size() + 16, 0xEE);
    const std::span<std::uint8_t> exact(area.data(), data.size());

    EXPECT_FALSE(inflater.inflate_exact(stored, exact.first(data.size() - 1)));
    // One byte more than the stream makes: the span reaches into the first guard byte, which the
    // loop below still expects to be 0xEE.
    EXPECT_FALSE(inflater.inflate_exact(stored, std::span<std::uint8_t>(area.data(), data.size() + 1)));
    std::vector<std::uint8_t> with_more = stored;
    with_more.push_back(0);
    EXPECT_FALSE(inflater.inflate_exact(with_more, exact));
    for (std::size_t length = 0; length < stored.size(); ++length)
        ASSERT_FALSE(inflater.inflate_exact(std::span(stored).first(length), exact)) << length;
    std::vector<std::uint8_t> wrong_checksum = stored;
    // The last byte belongs to the Adler-32 checksum that ends a zlib stream, so the compressed
    // data is intact and only the checksum test can refuse it.
    wrong_checksum.back() ^= 1;
    EXPECT_FALSE(inflater.inflate_exact(wrong_checksum, exact));
    for (std::size_t i = data.size(); i < area.size(); ++i)
        ASSERT_EQ(area[i], 0xEE) << "written past the output at " << i;

    EXPECT_TRUE(inflater.inflate_exact(stored, exact));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), area.begin()));
    EXPECT_FALSE(inflater.inflate_exact({}, exact));
}

TEST(ZlibInflate, EveryChunkOfTheNewerReplaysAsZlibDecodesIt)
{
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "modern";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no replays in " << folder;
    const std::vector<test::ZlibChunk> chunks = test::zlib_corpus_chunks(folder);
    ASSERT_FALSE(chunks.empty());
    ZlibInflater inflater;
    for (const test::ZlibChunk& chunk : chunks) {
        std::vector<std::uint8_t> expected(chunk.decoded_size);
        uLongf length = static_cast<uLongf>(expected.size());
        ASSERT_EQ(uncompress(expected.data(), &length, chunk.stored.data(), static_cast<uLong>(chunk.stored.size())),
                  Z_OK)
            << chunk.origin;
        // decoded_size was worked out from the walk over the sections; this confirms it before
        // inflate_exact is held to it.
        ASSERT_EQ(length, expected.size()) << chunk.origin;
        std::vector<std::uint8_t> output(chunk.decoded_size);
        ASSERT_TRUE(inflater.inflate_exact(chunk.stored, output)) << chunk.origin;
        ASSERT_EQ(output, expected) << chunk.origin;
    }
}

TEST(Crc32, IsZlibsChecksum)
{
    const std::vector<std::uint8_t> id = {'r', 'e', 'R', 'S'};
    // The checksum field of every replay's ID section is the complement of this.
    EXPECT_EQ(crc32(id) ^ 0xFFFFFFFFu, 0x2B7E7EA7u);
    EXPECT_EQ(crc32({}), 0u);
    const std::vector<std::uint8_t> data = sample(100000, 3);
    // The leading :: picks zlib's function; the plain name finds the one under test.
    EXPECT_EQ(crc32(data), ::crc32(0, data.data(), static_cast<uInt>(data.size())));
    // Passing the checksum of the first 500 bytes as the second argument carries it on over the
    // rest.
    EXPECT_EQ(crc32(std::span(data).subspan(500), crc32(std::span(data).first(500))), crc32(data));
}

}  // namespace
}  // namespace vantora
