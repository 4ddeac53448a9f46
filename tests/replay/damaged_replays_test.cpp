#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/dcl_decompress.h"
#include "replay/byte_reader.h"
#include "tests/replay/replay_fixtures.h"

namespace vantora::test {
namespace {

// Where the parts of a real replay lie, found by walking its container.
struct Container {
    std::size_t command_prefix_at = 0;
    std::vector<std::size_t> chunk_length_at;
    std::vector<std::size_t> chunk_at;
    std::vector<std::uint32_t> chunk_stored;
    std::size_t end_of_chunks = 0;
};

Container walk(const std::string& file)
{
    const ByteReader reader({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    Container container;
    container.command_prefix_at = 28 + reader.u32(24);
    const std::size_t prefix = container.command_prefix_at;
    const std::uint32_t chunks = reader.u32(prefix + 20);
    std::size_t at = prefix + 28;
    for (std::uint32_t i = 0; i < chunks; ++i) {
        const std::size_t length_at = i == 0 ? prefix + 24 : at;
        if (i != 0)
            at += 4;
        container.chunk_length_at.push_back(length_at);
        container.chunk_at.push_back(at);
        container.chunk_stored.push_back(reader.u32(length_at));
        at += reader.u32(length_at);
    }
    container.end_of_chunks = at;
    return container;
}

void put_u32(std::string& file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file.at(at + static_cast<std::size_t>(i)) = static_cast<char>(value >> (8 * i));
}

std::uint32_t get_u32(const std::string& file, std::size_t at)
{
    return ByteReader({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}).u32(at);
}

// A real replay cut to its first `keep` chunks, with the command size and chunk count rewritten so
// that it still loads: small enough to load a hundred thousand damaged copies of it quickly.
std::string first_chunks(const std::string& file, std::uint32_t keep)
{
    const Container container = walk(file);
    keep = std::min<std::uint32_t>(keep, static_cast<std::uint32_t>(container.chunk_at.size()));
    const std::uint32_t size = get_u32(file, container.command_prefix_at + 12);
    std::vector<std::uint8_t> output(size);
    std::uint32_t decoded = 0;
    for (std::uint32_t i = 0; i < keep; ++i) {
        const auto* stored = reinterpret_cast<const std::uint8_t*>(file.data()) + container.chunk_at[i];
        const std::uint32_t length = container.chunk_stored[i];
        std::uint32_t written = length;
        if (length != size - decoded &&
            dcl_decompress(output.data() + decoded, written, stored, length, size - decoded) != 0)
            throw std::runtime_error("a real chunk does not decode");
        decoded += written;
    }
    std::string cut =
        file.substr(0, keep == container.chunk_at.size() ? container.end_of_chunks : container.chunk_length_at[keep]);
    put_u32(cut, container.command_prefix_at + 12, decoded);
    put_u32(cut, container.command_prefix_at + 20, keep);
    return cut;
}

class Damage {
public:
    explicit Damage(std::uint32_t seed) : random_(seed) { }

    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }
    std::uint32_t word() { return static_cast<std::uint32_t>(random_()); }

    // A value for a damaged size field: near the real one, at a limit, or anything.
    std::uint32_t size_field(std::uint32_t real)
    {
        const std::uint32_t delta = 1 + static_cast<std::uint32_t>(below(16));
        switch (below(10)) {
        case 0:
            return real + delta;
        case 1:
            return real - delta;
        case 2:
            return 0;
        case 3:
            return 0xFFFFFFFFu;
        case 4: {
            const std::uint32_t limits[] = {632, 633, 634, 8191, 8192, 8193, 1, 4};
            return limits[below(8)];
        }
        case 5:
            return real * 2;
        case 6:
            return real / 2;
        case 7:
            return static_cast<std::uint32_t>(below(20000));
        case 8:
            return real ^ (1u << below(32));
        default:
            return word();
        }
    }

private:
    std::mt19937 random_;
};

struct Outcome {
    std::size_t variants = 0;
    std::size_t loaded = 0;
    std::size_t failures = 0;
};

// Loads one variant: it must end in a load whose records lie inside the command data, or in a
// Replay::E that leaves the replay not loaded.
void check(Replay& replay, const std::string& variant, const std::string& what, Outcome& outcome)
{
    ++outcome.variants;
    std::istringstream stream(variant);
    std::string problem;
    try {
        replay.load(stream);
        if (replay.loaded) {
            ++outcome.loaded;
            const std::uint8_t* begin = replay.command_data.data();
            const std::uint8_t* end = begin + replay.command_data.size();
            for (const Action& action : replay.actions)
                if (action.params.data() < begin || action.params.data() + action.params.size() != end ||
                    action.param_length > action.params.size() || action.player_id >= 8) {
                    problem = "a record outside the command data";
                    break;
                }
        } else if (!replay.actions.empty()) {
            problem = "actions without a loaded replay";
        }
    } catch (const Replay::E&) {
        if (replay.loaded)
            problem = "loaded after an error";
    } catch (const std::exception& error) {
        problem = std::string("unexpected exception: ") + error.what();
    }
    if (!problem.empty() && ++outcome.failures <= 10)
        ADD_FAILURE() << what << ": " << problem;
}

// The sanitizers' allocator clears what it hands out and poisons it again when it is freed: a
// command section of 4 GiB costs them half a second. So every variant keeps the command size that
// a load will find (also where a changed header length moves the command prefix) within 1 MiB;
// only a few variants of their own make it huge.
constexpr std::uint32_t largest_tested_command_size = 1u << 20;

void limit_command_size(std::string& variant)
{
    if (variant.size() < 28)
        return;
    const std::size_t command_size_at = 28 + std::size_t{get_u32(variant, 24)} + 12;
    if (command_size_at + 4 <= variant.size())
        put_u32(variant, command_size_at, get_u32(variant, command_size_at) % (largest_tested_command_size + 1));
}

void damage_fields(Replay& replay, const std::string& base, Damage& damage, std::size_t count, const std::string& name,
                   Outcome& outcome)
{
    const Container container = walk(base);
    std::vector<std::size_t> fields = {24, container.command_prefix_at + 12, container.command_prefix_at + 20};
    fields.insert(fields.end(), container.chunk_length_at.begin(), container.chunk_length_at.end());
    for (std::size_t i = 0; i < count; ++i) {
        std::string variant = base;
        const std::size_t changes = 1 + damage.below(2);
        for (std::size_t c = 0; c < changes; ++c) {
            const std::size_t at = fields[damage.below(fields.size())];
            put_u32(variant, at, damage.size_field(get_u32(variant, at)));
        }
        limit_command_size(variant);
        check(replay, variant, name + " with changed size fields", outcome);
    }
}

void huge_command_sizes(Replay& replay, const std::string& base, const std::string& name, Outcome& outcome)
{
    const std::size_t command_size_at = walk(base).command_prefix_at + 12;
    for (const std::uint32_t size : {0xFFFFFFFFu, 0x80000001u}) {
        std::string variant = base;
        put_u32(variant, command_size_at, size);
        check(replay, variant, name + " with command size " + std::to_string(size), outcome);
    }
}

void damage_bytes(Replay& replay, const std::string& base, Damage& damage, std::size_t count, const std::string& name,
                  Outcome& outcome)
{
    // The compressed parts: the packed header and every chunk.
    const Container container = walk(base);
    std::vector<std::pair<std::size_t, std::size_t>> spans = {{28, container.command_prefix_at - 28}};
    for (std::size_t i = 0; i < container.chunk_at.size(); ++i)
        spans.emplace_back(container.chunk_at[i], container.chunk_stored[i]);
    for (std::size_t i = 0; i < count; ++i) {
        std::string variant = base;
        const std::size_t flips = 1 + damage.below(4);
        for (std::size_t f = 0; f < flips; ++f) {
            const auto& [at, length] = spans[damage.below(spans.size())];
            if (length == 0)
                continue;
            variant[at + damage.below(length)] ^= static_cast<char>(1 + damage.below(255));
        }
        check(replay, variant, name + " with changed compressed bytes", outcome);
    }
}

// Cuts at every boundary of the container and at `count` places chosen at random.
void truncate(Replay& replay, const std::string& base, Damage& damage, std::size_t count, const std::string& name,
              Outcome& outcome)
{
    const Container container = walk(base);
    std::vector<std::size_t> lengths = {0,
                                        1,
                                        27,
                                        28,
                                        29,
                                        container.command_prefix_at - 1,
                                        container.command_prefix_at,
                                        container.command_prefix_at + 27,
                                        container.command_prefix_at + 28};
    for (std::size_t i = 0; i < container.chunk_at.size(); ++i)
        for (const std::size_t at :
             {container.chunk_length_at[i] + 2, container.chunk_at[i], container.chunk_at[i] + 1})
            lengths.push_back(at);
    for (std::size_t i = 0; i < count; ++i)
        lengths.push_back(damage.below(base.size()));
    for (const std::size_t length : lengths)
        check(replay, base.substr(0, std::min(length, base.size())), name + " cut to " + std::to_string(length),
              outcome);
}

// A hundred thousand damaged copies of real replays: each must end in a clean load or a
// Replay::E, never a crash, a read outside a buffer or a hang. Run under the sanitizers, this is
// what shows that no damaged file can make a load touch memory it does not own.
TEST(DamagedReplays, EndInALoadOrAnError)
{
    const std::vector<std::filesystem::path> files = real_replays("legacy");
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/legacy";

    Outcome outcome;
    Replay replay;  // reloaded for every variant, as the main window does
    const std::size_t per_file = 100000 / files.size() + 1;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string name = files[index].filename().string();
        Damage damage(static_cast<std::uint32_t>(index + 1));
        const std::string full = read_file(files[index]);
        const std::string base = first_chunks(full, 3);
        ASSERT_EQ(load_result(replay, base), "") << name << ": its first chunks do not load";

        truncate(replay, base, damage, per_file * 15 / 100, name, outcome);
        damage_fields(replay, base, damage, per_file * 20 / 100, name, outcome);
        damage_bytes(replay, base, damage, per_file - per_file * 15 / 100 - per_file * 20 / 100, name, outcome);
        // The whole file too, so that the later chunks and the end of the section are hit.
        truncate(replay, full, damage, 5, name, outcome);
        damage_fields(replay, full, damage, 5, name, outcome);
        damage_bytes(replay, full, damage, 10, name, outcome);
        if (index < 4)
            huge_command_sizes(replay, base, name, outcome);
    }
    std::printf("%zu damaged variants, %zu of them still loadable\n", outcome.variants, outcome.loaded);
    EXPECT_GE(outcome.variants, 100000u);
    EXPECT_EQ(outcome.failures, 0u);
    // Damage that leaves a file loadable must stay the exception, or the variants test little.
    EXPECT_LT(outcome.loaded, outcome.variants / 4);
}

}  // namespace
}  // namespace vantora::test
