#include <gtest/gtest.h>

#include <cstdio>

#include "replay/byte_reader.h"
#include "tests/replay/replay_fixtures.h"

namespace vantora::test {
namespace {

// Where the parts of a newer-format file lie, found by walking its sections.
struct Sections {
    std::size_t header_checksum_at = 0;
    std::size_t command_checksum_at = 0;
    std::size_t end_of_commands = 0;
    std::size_t end_of_names = 0;
    std::size_t tagged_offset_at = 0;  // 0 unless "seRS"
    std::vector<std::size_t> length_at;      // every chunk's length field, up to the names
    std::vector<std::size_t> chunk_end;      // where every chunk ends, tagged sections included
    std::vector<std::size_t> tagged_end;     // where each tagged section ends
    std::vector<std::pair<std::size_t, std::size_t>> zlib_chunks;  // header and commands: at, length
};

Sections walk(const std::string& file)
{
    const ByteReader reader({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    Sections where;
    std::size_t at = 16;
    if (file.compare(12, 4, "seRS") == 0) {
        where.tagged_offset_at = 16;
        at += 4;
    }
    auto section = [&](bool keep_zlib, bool tagged) {
        const std::uint32_t count = reader.u32(at + 4);
        at += 8;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!tagged)
                where.length_at.push_back(at);
            const std::uint32_t stored = reader.u32(at);
            if (keep_zlib && stored > 1 && reader.u8(at + 4) == 0x78)
                where.zlib_chunks.emplace_back(at + 4, stored);
            at += 4 + stored;
            where.chunk_end.push_back(at);
        }
    };
    where.header_checksum_at = at;
    section(true, false);
    section(false, false);  // command size
    where.command_checksum_at = at;
    section(true, false);
    where.end_of_commands = at;
    section(false, false);  // map size
    section(false, false);  // map
    section(false, false);  // names
    where.end_of_names = at;
    while (at + 8 <= file.size()) {
        at += 8;
        section(false, true);
        where.tagged_end.push_back(at);
    }
    return where;
}

void put_u32(std::string& file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file.at(at + static_cast<std::size_t>(i)) = static_cast<char>(value >> (8 * i));
}

struct Outcome {
    std::size_t variants = 0;
    std::size_t harmless = 0;  // loaded, and read the same game as the undamaged file
    std::size_t failures = 0;
};

// A damaged variant must end in a Replay::E that leaves the replay not loaded, or, where
// `may_load`, in a load of the very same header and commands (a change to a part that is not
// read, or one that leaves a zlib stream meaning the same).
void check(const Replay& original, const std::string& variant, bool may_load, const std::string& what,
           Outcome& outcome)
{
    ++outcome.variants;
    Replay replay;
    std::istringstream stream(variant);
    std::string problem;
    try {
        replay.load(stream);
        const bool same = replay.loaded && replay.header.bytes == original.header.bytes &&
                          replay.command_data.size() == original.command_data.size() &&
                          std::equal(original.command_data.span().begin(), original.command_data.span().end(),
                                     replay.command_data.data()) &&
                          replay.actions.size() == original.actions.size();
        if (!same)
            problem = "a damaged file loaded with other content";
        else if (!may_load)
            problem = "a damaged file loaded";
        else
            ++outcome.harmless;
    } catch (const Replay::E& error) {
        if (replay.loaded)
            problem = "loaded after an error";
        const std::string message = error.message();
        if (message != "Corrupted file" && message != "fread() failed" && message != "Out of memory")
            problem = "message " + message;
    } catch (const std::exception& error) {
        problem = std::string("unexpected exception: ") + error.what();
    }
    if (!problem.empty() && ++outcome.failures <= 10)
        ADD_FAILURE() << what << ": " << problem;
}

void damage(const std::string& name, const std::string& file, Outcome& outcome)
{
    Replay original;
    ASSERT_EQ(load_result(original, file), "") << name;
    const Sections where = walk(file);

    // Every byte of the first 4 KiB (and no further than the commands, behind which the names and
    // tagged sections are not needed), changed in two ways.
    for (std::size_t at = 0; at < std::min<std::size_t>(4096, where.end_of_commands); ++at)
        for (const char change : {'\xFF', '\x01'}) {
            std::string variant = file;
            variant[at] = static_cast<char>(variant[at] ^ change);
            check(original, variant, true, name + " byte " + std::to_string(at), outcome);
        }

    // Cut at every chunk boundary: only a cut before or between tagged sections leaves all that is read.
    for (const std::size_t end : where.chunk_end) {
        if (end >= file.size())
            continue;
        const bool whole = end == where.end_of_names ||
                           std::find(where.tagged_end.begin(), where.tagged_end.end(), end) != where.tagged_end.end();
        for (const std::size_t cut : {end, end - 1, end + 4})
            check(original, file.substr(0, std::min(cut, file.size())), cut == end && whole,
                  name + " cut to " + std::to_string(cut), outcome);
    }

    // Chunk lengths forced to the values at and around every limit.
    for (const std::size_t at : where.length_at)
        for (const std::uint32_t length : {0u, 1u, 8192u, 8193u, 0xFFFFFFFFu}) {
            std::string variant = file;
            put_u32(variant, at, length);
            check(original, variant, at >= where.end_of_commands, name + " length " + std::to_string(length) + " at " +
                  std::to_string(at), outcome);
        }

    // The checksums and the offset of the tagged sections.
    std::vector<std::size_t> fields = {where.header_checksum_at, where.command_checksum_at};
    if (where.tagged_offset_at != 0)
        fields.push_back(where.tagged_offset_at);
    for (const std::size_t at : fields)
        for (const std::uint32_t change : {1u, 0x100u, 0x80000000u}) {
            std::string variant = file;
            put_u32(variant, at, ByteReader({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}).u32(at) ^ change);
            check(original, variant, false, name + " field at " + std::to_string(at), outcome);
        }

    // A zlib stream of the header or the commands cut short, its length field telling the truth.
    for (const auto& [at, length] : where.zlib_chunks)
        for (const std::size_t keep : {std::size_t{1}, length / 2, length - 4, length - 1}) {
            std::string variant = file.substr(0, at) + file.substr(at, keep) + file.substr(at + length);
            put_u32(variant, at - 4, static_cast<std::uint32_t>(keep));
            check(original, variant, false, name + " stream at " + std::to_string(at) + " cut to " + std::to_string(keep),
                  outcome);
        }
}

// Damaged newer-format files, built and real: each ends in a clear load error, never a crash, a
// read outside a buffer or a hang. Run under the sanitizers, this is what shows that no damaged
// file can make a load touch memory it does not own.
TEST(DamagedNewerReplays, EndInAnErrorOrTheSameGame)
{
    Outcome outcome;
    for (const FileFormat format : {FileFormat::v1_18, FileFormat::v1_21}) {
        ReplayBuilder builder = sample_replay();
        const std::vector<std::uint8_t> bytes = builder.format(format).bytes();
        damage(format == FileFormat::v1_18 ? "built 1.18 file" : "built 1.21 file", {bytes.begin(), bytes.end()},
               outcome);
    }
    const std::vector<std::filesystem::path> files = real_replays("modern");
    for (const auto& file : files)
        damage(file.filename().string(), read_file(file), outcome);
    if (files.empty())
        std::printf("no replays in %s/modern: only built files damaged\n", VANTORA_REPLAYS_DIR);
    std::printf("%zu damaged variants, %zu of them loaded the same game\n", outcome.variants, outcome.harmless);
    EXPECT_EQ(outcome.failures, 0u);
    // A change that leaves the game as it was must stay the exception, or the variants test little.
    EXPECT_LT(outcome.harmless, outcome.variants / 50);
}

}  // namespace
}  // namespace vantora::test
