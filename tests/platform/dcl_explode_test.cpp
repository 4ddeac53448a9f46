/*
 * Tests the streaming decoder through PiecewiseExplode, which feeds it a stream in pieces of a
 * given size and keeps the result and the output. The same stream must decode alike however it is
 * split, since a code may straddle two pieces. Known and freshly compressed data check correct
 * decoding; randomly damaged streams check the failures and compare the streaming decoder with
 * dcl_decompress.
 */
#include "platform/dcl_explode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/dcl_decompress.h"
#include "tests/platform/dcl_test_data.h"
#include "tests/platform/reference_dcl.h"

namespace vantora::test {
namespace {

TEST(DclExplode, DecodesTheKnownVector)
{
    // Pieces of 1 and 3 bytes split the vector in different places, while 4096 hands it over in
    // one go.
    for (std::uint32_t piece : {1u, 3u, 4096u}) {
        SCOPED_TRACE(piece);
        const PiecewiseExplode run(known_vector, piece);
        EXPECT_EQ(run.result, dcl_ok);
        EXPECT_EQ(std::string(run.output.begin(), run.output.end()), known_vector_output);
    }
}

// Everything the reference compressor writes, in both literal modes and every dictionary size,
// decodes back exactly, also when the input arrives a byte or a few bytes at a time.
TEST(DclExplode, RoundTripsThroughTheReferenceCompressor)
{
    for (const auto& sample : dcl_samples()) {
        for (unsigned mode : {reference_binary, reference_ascii}) {
            for (unsigned dictionary : {1024u, 2048u, 4096u}) {
                const auto compressed = reference_implode(sample.bytes, mode, dictionary);
                for (std::uint32_t piece : {1u, 7u, 1u << 20}) {
                    SCOPED_TRACE(sample.name + ", mode " + std::to_string(mode) + ", dictionary " +
                                 std::to_string(dictionary) + ", pieces of " + std::to_string(piece));
                    const PiecewiseExplode run(compressed, piece);
                    ASSERT_EQ(run.result, dcl_ok);
                    ASSERT_EQ(run.output, sample.bytes);
                }
            }
        }
    }
}

// Damaged streams never make the decoder touch memory outside its buffers (the sanitizer build
// watches that), give one of the known results, and come out the same whether the input arrives
// whole or byte by byte.
TEST(DclExplode, SurvivesDamagedStreams)
{
    // Compressed samples of 8192 bytes, in both literal modes. The dictionary follows the number
    // of seeds so far: 1024, 2048, 4096, then 1024 again.
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& sample : dcl_samples())
        if (sample.bytes.size() == 8192)
            for (unsigned mode : {reference_binary, reference_ascii})
                seeds.push_back(reference_implode(sample.bytes, mode, 1024u << (seeds.size() % 3)));

    // The fixed seed gives the same sequence in each run, so the round number in a failure message
    // is enough to find the stream again.
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        auto stream = seeds[random() % seeds.size()];
        // One to four damages. A cut at position 0 empties the stream, and the loop must then
        // stop, because the next position would be taken modulo zero.
        for (unsigned damage = 1 + random() % 4; damage-- > 0 && !stream.empty();) {
            const std::size_t at = random() % stream.size();
            // Flips one bit, overwrites a byte, cuts the stream, or inserts a copy of one of its
            // bytes. Vector's insert allows its argument to be an element of the same vector.
            switch (random() % 4) {
            case 0: stream[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            case 1: stream[at] = static_cast<std::uint8_t>(random()); break;
            case 2: stream.resize(at); break;
            default: stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at), stream[random() % stream.size()]); break;
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const PiecewiseExplode whole(stream, 1u << 20);
        const PiecewiseExplode bytewise(stream, 1);
        // Damage may also leave a valid stream, so dcl_ok is allowed. dcl_output_too_small is not
        // in this list; it is expected only below, where the output area has a fixed size.
        ASSERT_TRUE(whole.result == dcl_ok || whole.result == dcl_bad_literal_mode ||
                    whole.result == dcl_bad_dictionary_size || whole.result == dcl_truncated_input ||
                    whole.result == dcl_distance_too_far)
            << whole.result;
        ASSERT_EQ(whole.result, bytewise.result);
        if (whole.result == dcl_ok) {
            ASSERT_EQ(whole.output, bytewise.output);
        }

        // From 0 to 16383 bytes, around the 8192 of the undamaged samples, so that both too little
        // and enough room come up.
        std::vector<std::uint8_t> output(random() % 16384);
        std::uint32_t written = 12345;
        const int result = dcl_decompress(output.data(), written, stream.data(),
                                          static_cast<std::uint32_t>(stream.size()),
                                          static_cast<std::uint32_t>(output.size()));
        if (whole.result != dcl_ok) {
            ASSERT_EQ(written, 0u);
            // A small area can fill up before the decoder reaches the damage. If the fault came
            // after 5000 decoded bytes, an area of 1000 would report dcl_output_too_small first.
            ASSERT_TRUE(result == whole.result || result == dcl_output_too_small) << result;
        } else if (whole.output.size() > output.size()) {
            ASSERT_EQ(result, dcl_output_too_small);
            ASSERT_EQ(written, 0u);
        } else {
            ASSERT_EQ(result, 0);
            // Only the first `written` bytes belong to the result; the rest of the area is spare
            // room.
            ASSERT_EQ(std::vector<std::uint8_t>(output.begin(), output.begin() + written), whole.output);
        }
    }
}

}  // namespace
}  // namespace vantora::test
