/*
 * Tests dcl_decompress, which decodes a whole compressed block into an output area of fixed
 * capacity. The tests go through decompress(), which supplies the area and gathers the result
 * code, the written count and the bytes. Inputs are a small known vector and streams made by the
 * reference compressor, which cut() and with_byte() damage in one chosen place.
 */
#include "platform/dcl_decompress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dcl_explode.h"
#include "tests/platform/dcl_test_data.h"
#include "tests/platform/reference_dcl.h"

namespace vantora::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What one call gave; output is filled only when result is 0.
struct Outcome {
    int result;
    std::uint32_t written;
    Bytes output;
};

Outcome decompress(const Bytes& input, std::uint32_t capacity)
{
    Bytes output(capacity);
    std::uint32_t written = 12345;  // must be overwritten on success and on failure
    const int result = dcl_decompress(output.data(), written, input.data(),
                                      static_cast<std::uint32_t>(input.size()), capacity);
    // After a failure the area may hold a partly decoded block, so it is emptied and no test can
    // mistake it for a result.
    output.resize(result == 0 ? written : 0);
    return {result, written, output};
}

// Works on its own copy, so the shared vector stays whole for the next case.
Bytes cut(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value)
{
    // at() throws for a position outside the vector instead of writing past its end.
    bytes.at(at) = value;
    return bytes;
}

TEST(DclDecompress, DecodesIntoTheOutputArea)
{
    const Outcome exact = decompress(known_vector, 13);
    EXPECT_EQ(exact.result, 0);
    EXPECT_EQ(exact.written, 13u);
    EXPECT_EQ(std::string(exact.output.begin(), exact.output.end()), known_vector_output);
    // With room to spare, written must still be the decoded length and not the capacity.
    const Outcome roomy = decompress(known_vector, 8192);
    EXPECT_EQ(roomy.result, 0);
    EXPECT_EQ(roomy.written, 13u);
    // Bytes after the end-of-stream code are not looked at.
    Bytes trailing = known_vector;
    trailing.insert(trailing.end(), {0xde, 0xad});
    EXPECT_EQ(decompress(trailing, 13).written, 13u);
}

TEST(DclDecompress, ReportsEveryFailureWithItsOwnCodeAndNothingWritten)
{
    // Distance low bits 0010 in byte 5 ask for 3 back with only 2 bytes out.
    const Bytes too_far = with_byte(known_vector, 5, 0x97);
    // Made in the coded literal mode, so the cuts below fall among variable-length literal codes,
    // unlike those in the known vector.
    const Bytes text = reference_implode(dcl_sample("text"), reference_ascii, 4096);
    const Bytes big = reference_implode(dcl_sample("long mix"), reference_binary, 2048);

    struct Case {
        const char* name;
        Bytes input;
        std::uint32_t capacity;
        int expected;
    };
    // A stream starts with two bytes, the literal mode and the dictionary size. The mode is 0 or 1
    // and the size byte 4, 5 or 6, so 2, 3 and 7 are the nearest wrong values. The vector decodes
    // to 13 bytes, which makes a capacity of 12 one too few.
    const Case cases[] = {
        {"no input", {}, 100, dcl_truncated_input},
        {"half a header", {0x00}, 100, dcl_truncated_input},
        {"header only", {0x00, 0x04}, 100, dcl_truncated_input},
        {"vector cut inside the copy", cut(known_vector, 5), 100, dcl_truncated_input},
        {"vector cut inside the end code", cut(known_vector, 7), 100, dcl_truncated_input},
        {"coded text cut in half", cut(text, text.size() / 2), 8192, dcl_truncated_input},
        {"coded text without its last byte", cut(text, text.size() - 1), 8192, dcl_truncated_input},
        {"literal mode 2", with_byte(known_vector, 0, 0x02), 100, dcl_bad_literal_mode},
        {"literal mode 255", with_byte(known_vector, 0, 0xff), 100, dcl_bad_literal_mode},
        {"dictionary byte 3", with_byte(known_vector, 1, 0x03), 100, dcl_bad_dictionary_size},
        {"dictionary byte 7", with_byte(known_vector, 1, 0x07), 100, dcl_bad_dictionary_size},
        {"distance too far back", too_far, 100, dcl_distance_too_far},
        {"one byte over capacity", known_vector, 12, dcl_output_too_small},
        {"no capacity", known_vector, 0, dcl_output_too_small},
        // Once output has been handed over, a full output area wins over a later failure.
        {"overflow before truncation", cut(big, big.size() * 3 / 4), 100, dcl_output_too_small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = decompress(c.input, c.capacity);
        EXPECT_EQ(outcome.result, c.expected);
        // The count was set to 12345 before the call, so 0 shows that the failing path wrote it.
        EXPECT_EQ(outcome.written, 0u);
    }
}

TEST(DclDecompress, FitsExactlyIntoItsCapacity)
{
    for (const auto& sample : dcl_samples()) {
        SCOPED_TRACE(sample.name);
        const auto size = static_cast<std::uint32_t>(sample.bytes.size());
        const Bytes compressed = reference_implode(sample.bytes, reference_binary, 4096);
        const Outcome fits = decompress(compressed, size);
        EXPECT_EQ(fits.result, 0);
        EXPECT_EQ(fits.output, sample.bytes);
        // For an empty sample, size - 1 would wrap round to 4294967295, and there is no smaller
        // area to try.
        if (size != 0) {
            const Outcome short_by_one = decompress(compressed, size - 1);
            EXPECT_EQ(short_by_one.result, dcl_output_too_small);
            EXPECT_EQ(short_by_one.written, 0u);
        }
    }
}

}  // namespace
}  // namespace vantora::test
