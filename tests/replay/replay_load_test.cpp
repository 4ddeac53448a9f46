/*
 * Checks that loading a replay either gives back the commands that were put in or fails with a
 * fixed message, and what the Replay object holds afterwards. Files are built in memory by
 * ReplayBuilder, changed by one of its setters or shortened at an offset from its layout(), and
 * passed to load_result, which gives the outcome as text. The table of damages also pins the order
 * of the loader's steps: where two faults meet, the earlier step decides the message. Further
 * tests cover reuse of one Replay, the state of the input stream, failed allocation and the error
 * codes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "tests/replay/replay_fixtures.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a predefined macro, Clang through __has_feature, so both are
// asked and lead to the same name.
#define VANTORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// __has_feature stands in an #if of its own because a preprocessor that lacks it could not parse
// the call, even behind a false condition on the same line.
#define VANTORA_ASAN 1
#endif
#endif

#if !defined(VANTORA_ASAN)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vantora::test {
namespace {

// The result of a load that ends without an error. Command size 0 gives it too, so it does not
// prove that replay.loaded is set.
constexpr const char* loads = "";
constexpr const char* read_failed = "fread() failed";
constexpr const char* corrupted = "Corrupted file";

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> file, std::size_t length)
{
    // The file came in by value, so the caller's bytes stay whole. A length beyond the end would
    // pad with zeros instead of shortening, so the offsets passed in must lie inside the file.
    file.resize(length);
    return file;
}

struct LoadCase {
    const char* name;
    // A function instead of finished bytes: the table is filled during static initialisation, and
    // this way the fixtures are first called when a case runs.
    std::function<std::vector<std::uint8_t>()> file;
    const char* expected;
};

// Each case damages one thing, or two where the order of the tests decides the message.
const LoadCase load_cases[] = {
    {"valid game", [] { return sample_replay().bytes(); }, loads},
    {"empty file", [] { return std::vector<std::uint8_t>(); }, read_failed},
    {"file shorter than its prefix", [] { return cut(sample_replay().bytes(), 27); }, read_failed},
    {"file ends after its prefix", [] { return cut(sample_replay().bytes(), 28); }, read_failed},
    {"packed header length 634", [] { return sample_replay().packed_header_length(634).bytes(); }, corrupted},
    {"packed header length 634 in a file that ends after its prefix",
     [] { return cut(sample_replay().packed_header_length(634).bytes(), 28); }, corrupted},
    {"packed header length 0", [] { return sample_replay().packed_header_length(0).bytes(); }, corrupted},
    {"packed header of 633 stored bytes",
     [] {
         // The compressed header is filled up with zeros to 633 stored bytes, the largest length
         // that is accepted, as 634 is refused above. Decoding ends where the compressed data
         // ends, so the filling does not count as header.
         ReplayBuilder builder = sample_replay();
         const auto header = builder.header();
         std::vector<std::uint8_t> packed = dcl_compress(header);
         packed.resize(633, 0);
         return builder.packed_header(packed).bytes();
     },
     loads},
    {"file ends inside the packed header",
     [] {
         const ReplayBuilder builder = sample_replay();
         // command_prefix_at is the offset right behind the packed header, so one byte less leaves
         // the header one byte short.
         return cut(builder.bytes(), builder.layout().command_prefix_at - 1);
     },
     read_failed},
    {"header that decodes to 632 bytes", [] { return sample_replay().header_decoded_length(632).bytes(); }, corrupted},
    {"header that decodes to 634 bytes", [] { return sample_replay().header_decoded_length(634).bytes(); }, corrupted},
    {"header that is no compressed data",
     [] {
         // Five stored bytes are few enough to pass the length limit, so it is the decoding that
         // fails here.
         return sample_replay().packed_header({0x07, 0x04, 0x12, 0x34, 0x56}).bytes();
     },
     corrupted},
    {"undecodable header in a file that ends behind it",
     [] {
         const ReplayBuilder builder = sample_replay().packed_header({0x07, 0x04, 0x12, 0x34, 0x56});
         // Two faults meet: the header cannot be decoded and the command prefix is absent. The
         // expected message shows that the header is decoded before the prefix behind it is read.
         return cut(builder.bytes(), builder.layout().command_prefix_at);
     },
     corrupted},
    {"file ends inside the command prefix",
     [] {
         const ReplayBuilder builder = sample_replay();
         // Leaves 27 of the 28 bytes of the command prefix.
         return cut(builder.bytes(), builder.layout().command_prefix_at + 27);
     },
     read_failed},
    {"command size 0 with chunks and nothing behind the prefix",
     [] {
         const ReplayBuilder builder = sample_replay().command_size(0);
         // The chunk count still says 3, but no chunk follows. This loads because command size 0
         // ends the load before a chunk length is asked for.
         return cut(builder.bytes(), builder.layout().command_prefix_at + 28);
     },
     loads},
    {"chunk count 0", [] { return sample_replay().chunk_count(0).bytes(); }, corrupted},
    {"chunk count larger than the chunks in the file", [] { return sample_replay().chunk_count(4).bytes(); },
     read_failed},
    {"chunk count smaller than the chunks in the file", [] { return sample_replay().chunk_count(2).bytes(); },
     corrupted},
    {"file ends inside a chunk's length",
     [] {
         // The layout counts chunks from 0, so the file ends two bytes into the length of the
         // second chunk.
         const ReplayBuilder builder = sample_replay();
         return cut(builder.bytes(), builder.layout().chunk_length_at[1] + 2);
     },
     read_failed},
    {"file ends inside a compressed chunk",
     [] {
         const ReplayBuilder builder = sample_replay();
         // The second chunk's length is complete here, and the file ends after five bytes of its
         // data.
         return cut(builder.bytes(), builder.layout().chunk_at[1] + 5);
     },
     read_failed},
    {"plain chunk of 20 KB", [] { return sample_replay().one_plain_chunk().bytes(); }, loads},
    {"file ends inside a plain chunk of 20 KB",
     [] {
         // Removes the last byte of the only chunk. Its 20 KB are not refused for their size,
         // because the limit of 8192 stored bytes in the next cases applies to compressed chunks.
         const ReplayBuilder builder = sample_replay().one_plain_chunk();
         return cut(builder.bytes(), builder.layout().end_of_chunks - 1);
     },
     read_failed},
    {"compressed chunk of 8192 stored bytes",
     [] {
         // The first 8192 command bytes are stored in exactly 8192 bytes, which is still accepted;
         // one more is refused in the next case. The second chunk takes the rest, so the sample
         // must be longer than 8192 bytes, or the subtraction would wrap around.
         const std::size_t size = sample_commands().size();
         return sample_replay().chunks({{8192, Storage::compressed, 8192}, {size - 8192, Storage::compressed}}).bytes();
     },
     loads},
    {"compressed chunk of 8193 stored bytes",
     [] {
         const std::size_t size = sample_commands().size();
         return sample_replay().chunks({{8192, Storage::compressed, 8193}, {size - 8192, Storage::compressed}}).bytes();
     },
     corrupted},
    {"chunk of 8193 stored bytes in a file that ends at its length",
     [] {
         // The extra chunk's length is in the file, its 8193 bytes are not. Reading them first
         // would give the fread() message, so the length must be tested before the data is read.
         const ReplayBuilder builder = sample_replay().extra_chunk(std::vector<std::uint8_t>(8193));
         return cut(builder.bytes(), builder.layout().chunk_at.back());
     },
     corrupted},
    {"compressed chunk that is no compressed data",
     [] {
         const ReplayBuilder builder = sample_replay();
         std::vector<std::uint8_t> file = builder.bytes();
         file[builder.layout().chunk_at[1]] = 0x07;  // no such literal mode
         return file;
     },
     corrupted},
    {"undecodable chunk followed by a missing chunk length",
     [] {
         // The file holds 3 chunks and the count says 5, so reading a fourth length would fail.
         // The damage is in the third chunk, index 2, and its message wins because a chunk is
         // decoded before the next length is read.
         const ReplayBuilder builder = sample_replay().chunk_count(5);
         std::vector<std::uint8_t> file = builder.bytes();
         file[builder.layout().chunk_at[2]] = 0x07;
         return file;
     },
     corrupted},
    {"chunks decode to less than the command size",
     [] { return sample_replay().command_size(static_cast<std::uint32_t>(sample_commands().size() + 10)).bytes(); },
     corrupted},
    {"chunks decode to more than the command size",
     [] { return sample_replay().command_size(static_cast<std::uint32_t>(sample_commands().size() - 10)).bytes(); },
     corrupted},
    {"chunk beyond a complete command section",
     [] { return sample_replay().extra_chunk(dcl_compress(std::vector<std::uint8_t>(10, 0x41))).bytes(); }, corrupted},
    {"empty chunk beyond a complete command section", [] { return sample_replay().extra_chunk({}).bytes(); }, loads},
    {"bytes behind the last chunk",
     [] { return sample_replay().trailing(std::vector<std::uint8_t>(5000, 0xEE)).bytes(); }, loads},
    {"player number 8 in the command stream",
     [] {
         // The first byte of a command is its player number. The chunks unpack without error here,
         // and the refusal comes only when the commands are parsed.
         return sample_replay().commands(CommandBlocks().block(1, {0x00, 0x18}).block(2, {0x08, 0x18}).bytes()).bytes();
     },
     corrupted},
};

// Each case gets a fresh Replay, so nothing of one case can carry over into the next.
TEST(ReplayLoad, EachDamageGivesItsMessage)
{
    for (const LoadCase& test : load_cases) {
        SCOPED_TRACE(test.name);
        Replay replay;
        const std::string result = load_result(replay, test.file());
        EXPECT_EQ(result, test.expected);
        // Having no message is not enough for loaded: with command size 0 the load succeeds and
        // the flag must still be false.
        EXPECT_EQ(replay.loaded, result.empty() && replay.command_size() != 0);
    }
}

TEST(ReplayLoad, ValidGameGivesHeaderCommandsAndActions)
{
    const ReplayBuilder builder = sample_replay();
    Replay replay;
    ASSERT_EQ(load_result(replay, builder.bytes()), loads);
    EXPECT_TRUE(replay.loaded);
    EXPECT_EQ(replay.header.bytes, builder.header());
    const std::vector<std::uint8_t> commands = sample_commands();
    // Must end the test on a mismatch, because std::equal below reads commands.size() bytes from a
    // bare pointer.
    ASSERT_EQ(replay.command_data.size(), commands.size());
    EXPECT_TRUE(std::equal(commands.begin(), commands.end(), replay.command_data.data()));
    EXPECT_EQ(replay.command_size(), commands.size());
    EXPECT_EQ(replay.chunk_count(), 3u);
    EXPECT_EQ(replay.actions.size(), sample_command_count());
    EXPECT_EQ(replay.players(), (std::vector<int>{0, 1}));
}

// The same command bytes are stored in different ways, and neither the chunk borders nor the
// compression may show in command_data or in the number of actions.
TEST(ReplayLoad, ChunkingAndCompressionDoNotChangeTheResult)
{
    const std::vector<std::uint8_t> commands = sample_commands();
    const std::size_t size = commands.size();
    const struct {
        const char* name;
        // Changes the builder in place. Lambdas that need size capture it by reference, which
        // holds because the loop runs within the same function.
        std::function<void(ReplayBuilder&)> store;
    } storings[] = {
        {"one plain chunk", [](ReplayBuilder& b) { b.one_plain_chunk(); }},
        {"chunks of 8192", [](ReplayBuilder& b) { b.compressed_chunks(8192); }},
        {"chunks of 1000", [](ReplayBuilder& b) { b.compressed_chunks(1000); }},
        {"chunks of 1 byte, then the rest",
         [&](ReplayBuilder& b) {
             // Makes 1001 chunks. Compressed data carries bytes of its own, so a chunk of one
             // command byte is stored larger than it decodes.
             std::vector<ChunkSpec> chunks(1000, {1, Storage::compressed});
             chunks.push_back({size - 1000, Storage::compressed});
             b.chunks(chunks);
         }},
        {"compressed chunks then a plain last chunk",
         [&](ReplayBuilder& b) {
             // Both ways of storing meet in one file: 8192 bytes compressed, then the rest as it
             // is.
             b.chunks({{8192, Storage::compressed}, {size - 8192, Storage::plain}});
         }},
        {"coded literals, dictionary 1024", [](ReplayBuilder& b) { b.compression(dcl_ascii, 1024); }},
        {"coded literals, dictionary 2048", [](ReplayBuilder& b) { b.compression(dcl_ascii, 2048); }},
        {"plain literals, dictionary 1024", [](ReplayBuilder& b) { b.compression(dcl_binary, 1024); }},
    };
    for (const auto& storing : storings) {
        SCOPED_TRACE(storing.name);
        ReplayBuilder builder = sample_replay();
        storing.store(builder);
        Replay replay;
        ASSERT_EQ(load_result(replay, builder.bytes()), loads);
        ASSERT_EQ(replay.command_data.size(), size);
        EXPECT_TRUE(std::equal(commands.begin(), commands.end(), replay.command_data.data()));
        EXPECT_EQ(replay.actions.size(), sample_command_count());
    }
}

TEST(ReplayLoad, PrefixesAreKeptAsRead)
{
    std::array<std::uint8_t, 28> file_prefix;
    std::array<std::uint8_t, 28> command_prefix;
    for (std::size_t i = 0; i < 28; ++i) {
        // The prefixes count up from different values, 0xA0 to 0xBB and 0x30 to 0x4B, so a shifted
        // byte or swapped prefixes would show.
        file_prefix[i] = static_cast<std::uint8_t>(0xA0 + i);
        command_prefix[i] = static_cast<std::uint8_t>(0x30 + i);
    }
    const ReplayBuilder builder = sample_replay().file_prefix(file_prefix).command_prefix(command_prefix);
    const std::vector<std::uint8_t> file = builder.bytes();
    Replay replay;
    ASSERT_EQ(load_result(replay, file), loads);
    // Compared with the built file and not with the array above, since the builder puts the real
    // lengths into the prefixes.
    EXPECT_TRUE(std::equal(replay.file_prefix.begin(), replay.file_prefix.end(), file.begin()));
    const auto command_prefix_at = static_cast<std::ptrdiff_t>(builder.layout().command_prefix_at);
    EXPECT_TRUE(
        std::equal(replay.command_prefix.begin(), replay.command_prefix.end(), file.begin() + command_prefix_at));
    // Two bytes that still hold the pattern, such as 0x30 + 16 = 0x40. They load although their
    // values mean nothing, so the loader must not test them.
    EXPECT_EQ(replay.file_prefix[0], 0xA0);
    EXPECT_EQ(replay.command_prefix[16], 0x40);
    // The packed header fills the space between the 28 bytes of the file prefix and the command
    // prefix.
    EXPECT_EQ(replay.packed_header_length(), static_cast<std::uint32_t>(command_prefix_at - 28));
    // The first chunk's data ends where the length of the second chunk begins.
    EXPECT_EQ(replay.first_chunk_length(), builder.layout().chunk_length_at[1] - builder.layout().chunk_at[0]);
}

TEST(ReplayLoad, CommandSizeZeroKeepsTheHeaderButLoadsNothing)
{
    const ReplayBuilder builder = sample_replay().command_size(0);
    Replay replay;
    ASSERT_EQ(load_result(replay, builder.bytes()), loads);
    EXPECT_FALSE(replay.loaded);
    EXPECT_TRUE(replay.actions.empty());
    EXPECT_TRUE(replay.command_data.empty());
    EXPECT_EQ(replay.header.game_name(), "Sample game");
    // Comes from the command prefix, which is read and kept even though no chunk is.
    EXPECT_EQ(replay.chunk_count(), 3u);
    // The header was read, yet no players are given for a replay that is not loaded.
    EXPECT_TRUE(replay.players().empty());
}

TEST(ReplayLoad, StreamsThatCannotBeReadGiveCantAccessFile)
{
    Replay replay;
    std::ifstream missing("/nonexistent/folder/game.rep", std::ios::binary);
    try {
        // load() throws where load_result gives text, so the error object itself can be looked at
        // here.
        replay.load(missing);
        FAIL() << "a stream that did not open loaded";
    } catch (const Replay::E& error) {
        EXPECT_EQ(error.message(), "Can't access file");
    }

    std::istringstream failed(sample_replay().str());
    // The bytes are a valid game, so only the state of the stream can make this load fail.
    failed.setstate(std::ios::failbit);
    EXPECT_THROW(replay.load(failed), Replay::E);
    EXPECT_FALSE(replay.loaded);
}

TEST(ReplayLoad, ReadsFromTheStartWhateverTheStreamPosition)
{
    std::istringstream stream(sample_replay().str());
    // Moves the stream well past the file prefix. A load that began here would take other bytes
    // for the prefix.
    stream.seekg(1000);
    char skipped[10];
    stream.read(skipped, sizeof skipped);
    Replay replay;
    replay.load(stream);
    EXPECT_TRUE(replay.loaded);
    EXPECT_EQ(replay.actions.size(), sample_command_count());
}

// The table above shows that trailing bytes load; this test compares the parts of the replay with
// those of the same file without them.
TEST(ReplayLoad, BytesBehindTheLastChunkDoNotMatter)
{
    Replay plain;
    Replay with_trailer;
    ASSERT_EQ(load_result(plain, sample_replay().bytes()), loads);
    ASSERT_EQ(load_result(with_trailer, sample_replay().trailing({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x08, 0x10}).bytes()),
              loads);
    EXPECT_EQ(plain.header.bytes, with_trailer.header.bytes);
    EXPECT_EQ(plain.command_prefix, with_trailer.command_prefix);
    ASSERT_EQ(plain.command_data.size(), with_trailer.command_data.size());
    EXPECT_TRUE(std::equal(plain.command_data.span().begin(), plain.command_data.span().end(),
                           with_trailer.command_data.data()));
    EXPECT_EQ(plain.actions.size(), with_trailer.actions.size());
}

TEST(ReplayLoad, ASecondLoadDiscardsTheFirstReplay)
{
    Replay replay;
    ASSERT_EQ(load_result(replay, sample_replay().bytes()), loads);
    // The second game has a single action, so an equal capacity later means that the vector was
    // emptied and not replaced.
    const std::size_t capacity = replay.actions.capacity();

    const std::vector<std::uint8_t> second = ReplayBuilder()
                                                 .game_name("Second")
                                                 .player(3, "Carol")
                                                 .commands(CommandBlocks().block(9, {0x03, 0x36}).bytes())
                                                 .bytes();
    ASSERT_EQ(load_result(replay, second), loads);
    EXPECT_EQ(replay.header.game_name(), "Second");
    EXPECT_EQ(replay.players(), std::vector<int>{3});
    ASSERT_EQ(replay.actions.size(), 1u);
    EXPECT_EQ(replay.actions[0].slot, 3);
    // Two command bytes plus the five that frame the block.
    EXPECT_EQ(replay.command_data.size(), 7u);
    EXPECT_EQ(replay.actions.capacity(), capacity) << "a load keeps the storage of the actions";

    // A failed load leaves nothing of the replay before it.
    ASSERT_EQ(load_result(replay, sample_replay().packed_header_length(634).bytes()), corrupted);
    // The file prefix is not among the fields checked here, because this load has read it by the
    // time the header length is refused.
    EXPECT_FALSE(replay.loaded);
    EXPECT_TRUE(replay.actions.empty());
    EXPECT_TRUE(replay.command_data.empty());
    // The header must equal a newly made one, with nothing left of "Second".
    EXPECT_EQ(replay.header.bytes, GameHeader().bytes);
    EXPECT_EQ(replay.command_prefix, (std::array<std::uint8_t, 28>{}));
    EXPECT_TRUE(replay.players().empty());
}

TEST(ReplayLoad, AFailedLoadKeepsWhatItReadBeforeTheFailure)
{
    // Player number 8 in the second block: the first block's action stays, the replay is not loaded.
    const std::vector<std::uint8_t> commands =
        CommandBlocks().block(1, {0x00, 0x18, 0x01, 0x36}).block(2, {0x08, 0x18}).block(3, {0x00, 0x18}).bytes();
    Replay replay;
    ASSERT_EQ(load_result(replay, sample_replay().commands(commands).bytes()), corrupted);
    EXPECT_FALSE(replay.loaded);
    EXPECT_EQ(replay.header.game_name(), "Sample game");
    // All chunks are unpacked before the first command is parsed, so the data is complete although
    // parsing stopped in block 2.
    EXPECT_EQ(replay.command_data.size(), commands.size());
    // Block 1 gives two actions, block 2 is refused and block 3 is not reached.
    ASSERT_EQ(replay.actions.size(), 2u);
    EXPECT_EQ(replay.actions[1].opcode, 0x36);
    EXPECT_TRUE(replay.players().empty());
}

TEST(ReplayLoad, ResetEmptiesEverything)
{
    Replay replay;
    ASSERT_EQ(load_result(replay, sample_replay().bytes()), loads);
    const std::size_t capacity = replay.actions.capacity();
    replay.reset();
    EXPECT_FALSE(replay.loaded);
    EXPECT_TRUE(replay.actions.empty());
    // reset() empties the vector but keeps its storage for the next load.
    EXPECT_EQ(replay.actions.capacity(), capacity);
    EXPECT_TRUE(replay.command_data.empty());
    EXPECT_EQ(replay.file_prefix, (std::array<std::uint8_t, 28>{}));
    EXPECT_EQ(replay.header.bytes, GameHeader().bytes);
    EXPECT_EQ(replay.command_prefix, (std::array<std::uint8_t, 28>{}));
}

TEST(ReplayLoad, CommandSectionThatCannotBeAllocatedIsOutOfMemory)
{
#if defined(VANTORA_ASAN)
    GTEST_SKIP() << "the sanitizer's allocator does not fail softly under an address-space limit";
#else
    // Limit the address space to what the process uses now plus 512 MiB, so that a 4 GiB command
    // section cannot be had; the limit is lifted again before any assertion can end the test.
    const std::string file = sample_replay().command_size(0xFFFFFFF0u).str();
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    // The first number in statm is the whole address space of the process in pages, the quantity
    // that RLIMIT_AS limits.
    statm >> pages;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. An unprivileged process may raise that again up to the hard
    // limit, but could not raise a lowered hard limit.
    limited.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + (std::size_t{512} << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    Replay replay;
    const std::string result = load_result(replay, file);
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(result, "Out of memory");
    EXPECT_FALSE(replay.loaded);
#endif
}

// Codes 0 to 5 have messages of their own; 6 and -1 test the fallback on both sides of that range.
TEST(ReplayError, MessagesByCode)
{
    const struct {
        int code;
        const char* message;
    } messages[] = {
        {0, "fwrite() failed"}, {1, "fread() failed"},    {2, "fseek() failed"}, {3, "Corrupted file"},
        {4, "Out of memory"},   {5, "Can't access file"}, {6, "Unknown error"},  {-1, "Unknown error"},
    };
    for (const auto& entry : messages) {
        SCOPED_TRACE(entry.code);
        const Replay::E error(entry.code);
        EXPECT_EQ(error.message(), entry.message);
        // what() must give the same text, for callers that catch the error as a std::exception.
        EXPECT_STREQ(error.what(), entry.message);
    }
}

}  // namespace
}  // namespace vantora::test
