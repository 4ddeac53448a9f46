/*
 * Makes replay files for tests, well formed by default or wrong in chosen places. The setters
 * record header bytes, contents and overrides; nothing is compressed until bytes(), layout(),
 * str() or stream() calls build(), which writes the classic layout itself and leaves the newer
 * ones to build_sections(). Both take the command chunks from stored_chunks() and note in a
 * FileLayout where fields lie, so a test can damage a known place. Overrides of stored lengths,
 * counts and checksums change the number written, not the data beside it. CommandBlocks puts
 * together the command bytes to hand to commands().
 */
#include "tests/support/replay_builder.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

#include "tests/platform/reference_dcl.h"

namespace vantora::test {
namespace {

// Slot i starts at 161 + 36 * i in the header, so slot 2 starts at 233.
constexpr std::size_t slots_at = 161;
constexpr std::size_t slot_size = 36;

// Low byte first: 0x0102 becomes 02 01 00 00, whatever the machine's own order.
void put_u32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void append_u32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    std::uint8_t field[4];
    put_u32(field, value);
    bytes.insert(bytes.end(), field, field + 4);
}

// A newer file's section: checksum, chunk count, then each chunk as its stored length and bytes.
// Records where each chunk's length field lies and where the chunk ends.
void append_section(std::vector<std::uint8_t>& file, std::uint32_t checksum,
                    const std::vector<std::vector<std::uint8_t>>& stored, FileLayout& where,
                    std::optional<std::uint32_t> count = std::nullopt,
                    const std::map<std::size_t, std::uint32_t>& lengths = {})
{
    append_u32(file, checksum);
    // A given count replaces the number alone; the chunks in stored are still written in full.
    append_u32(file, count.value_or(static_cast<std::uint32_t>(stored.size())));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        where.every_chunk_length_at.push_back(file.size());
        // An entry in lengths makes the field differ from the data: for a chunk of 5 bytes and an
        // entry of 9, the field says 9 and 5 bytes follow.
        const auto length = lengths.find(i);
        append_u32(file, length != lengths.end() ? length->second : static_cast<std::uint32_t>(stored[i].size()));
        file.insert(file.end(), stored[i].begin(), stored[i].end());
        where.every_chunk_end.push_back(file.size());
    }
}

// A section of four plain bytes, as the ID and the sizes are stored.
std::vector<std::uint8_t> four_bytes(std::uint32_t value)
{
    std::vector<std::uint8_t> bytes;
    append_u32(bytes, value);
    return bytes;
}

// Content cut into zlib chunks of at most 8192 decoded bytes (one empty chunk for no content).
std::vector<std::vector<std::uint8_t>> zlib_chunks(std::span<const std::uint8_t> content)
{
    std::vector<std::vector<std::uint8_t>> chunks;
    // The second condition gives empty content its one pass. 20000 bytes are cut at 8192 and
    // 16384, which leaves a last chunk of 3616.
    for (std::size_t at = 0; at < content.size() || chunks.empty(); at += 8192) {
        const std::span<const std::uint8_t> part = content.subspan(at, std::min<std::size_t>(8192, content.size() - at));
        // An empty part stays at zero stored bytes; zlib would turn it into a stream that is not
        // empty.
        chunks.push_back(part.empty() ? std::vector<std::uint8_t>{} : zlib_compress(part));
    }
    return chunks;
}

}  // namespace

std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> data)
{
    // compressBound gives the worst case; compress2 then sets length to the bytes really used, and
    // the vector is cut to that.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> stored(length);
    if (compress2(stored.data(), &length, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib cannot compress");
    stored.resize(length);
    return stored;
}

// zlib's crc32 inverts its result at the end, and the XOR undoes that last step. Empty content,
// for which crc32 gives 0, therefore has the checksum 0xFFFFFFFF.
std::uint32_t section_checksum(std::span<const std::uint8_t> content)
{
    return static_cast<std::uint32_t>(crc32(0, content.data(), static_cast<uInt>(content.size()))) ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> dcl_compress(std::span<const std::uint8_t> data, unsigned mode, unsigned dictionary_size)
{
    // The reference coder's reader copies even zero bytes, so an empty input must still point somewhere.
    static constexpr std::uint8_t nothing = 0;
    return reference_implode(data.empty() ? std::span<const std::uint8_t>(&nothing, 0) : data, mode, dictionary_size);
}

ReplayBuilder::ReplayBuilder()
{
    for (int i = 0; i < 8; ++i)
        slot(i, {});
    // The smallest scenario data: a format version record.
    map_ = {'V', 'E', 'R', ' ', 2, 0, 0, 0, 205, 0};
}

// Zeroes the field first, so a short value leaves nothing of a longer one set before. A value
// longer than the field is cut, with no zero byte at its end. The caller has to keep at + length
// within the header.
void ReplayBuilder::text(std::size_t at, std::size_t length, std::string_view value)
{
    std::fill_n(header_.begin() + static_cast<std::ptrdiff_t>(at), length, std::uint8_t{0});
    std::copy_n(value.begin(), std::min(length, value.size()), header_.begin() + static_cast<std::ptrdiff_t>(at));
}

ReplayBuilder& ReplayBuilder::game_name(std::string_view value)
{
    // The three text fields and the slots lie end to end: 24 + 48 = 72 for the creator, 72 + 25 =
    // 97 for the map, 97 + 64 = 161 for slot 0.
    text(24, 48, value);
    return *this;
}

ReplayBuilder& ReplayBuilder::creator(std::string_view value)
{
    text(72, 25, value);
    return *this;
}

ReplayBuilder& ReplayBuilder::map(std::string_view value)
{
    text(97, 64, value);
    return *this;
}

ReplayBuilder& ReplayBuilder::creation_time(std::uint32_t seconds)
{
    put_u32(header_.data() + 8, seconds);
    return *this;
}

ReplayBuilder& ReplayBuilder::slot(int index, SlotSpec slot)
{
    if (index < 0 || index >= 8)
        throw std::invalid_argument("slot index out of range");
    // For index 3, at is 269: the player number goes to 273, the kind to 277, the race to 278 and
    // the name to the 25 bytes from 280. Byte 10 of the slot is left alone, so a value set there
    // with header_byte() stays.
    const std::size_t at = slots_at + slot_size * static_cast<std::size_t>(index);
    header_[at + 4] = slot.player_id;
    header_[at + 8] = slot.kind;
    header_[at + 9] = slot.race;
    text(at + 11, slot_size - 11, slot.name);
    // The names section of the newer files takes its names from here, uncut. A different one has
    // to be set with section_name() after this call, which would otherwise replace it.
    section_names_[static_cast<std::size_t>(index)] = slot.name;
    return *this;
}

ReplayBuilder& ReplayBuilder::player(int index, std::string_view name, std::uint8_t race)
{
    return slot(index, {static_cast<std::uint8_t>(index), 2, race, std::string(name)});
}

ReplayBuilder& ReplayBuilder::header_byte(std::size_t offset, std::uint8_t value)
{
    header_.at(offset) = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::file_prefix(const std::array<std::uint8_t, 28>& bytes)
{
    file_prefix_ = bytes;
    return *this;
}

ReplayBuilder& ReplayBuilder::command_prefix(const std::array<std::uint8_t, 28>& bytes)
{
    command_prefix_ = bytes;
    return *this;
}

ReplayBuilder& ReplayBuilder::compression(unsigned mode, unsigned dictionary_size)
{
    mode_ = mode;
    dictionary_size_ = dictionary_size;
    return *this;
}

ReplayBuilder& ReplayBuilder::format(FileFormat format)
{
    format_ = format;
    return *this;
}

ReplayBuilder& ReplayBuilder::section_name(int index, std::string_view utf8)
{
    section_names_.at(static_cast<std::size_t>(index)) = std::string(utf8);
    return *this;
}

ReplayBuilder& ReplayBuilder::map_data(std::vector<std::uint8_t> bytes)
{
    map_ = std::move(bytes);
    return *this;
}

ReplayBuilder& ReplayBuilder::checksum(Section section, std::uint32_t value)
{
    checksums_[section] = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::tagged_sections_offset(std::uint32_t value)
{
    tagged_sections_offset_ = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::commands(std::vector<std::uint8_t> bytes)
{
    commands_ = std::move(bytes);
    return *this;
}

ReplayBuilder& ReplayBuilder::one_plain_chunk()
{
    // one_plain_chunk(), compressed_chunks() and chunks() each set aside what the others chose, so
    // the last one called decides.
    one_plain_chunk_ = true;
    chunks_.reset();
    return *this;
}

ReplayBuilder& ReplayBuilder::compressed_chunks(std::size_t max_decoded_length)
{
    // With 0, the loop in stored_chunks() that steps by max_chunk_ would never end.
    if (max_decoded_length == 0)
        throw std::invalid_argument("chunks must hold at least one byte");
    one_plain_chunk_ = false;
    chunks_.reset();
    max_chunk_ = max_decoded_length;
    return *this;
}

ReplayBuilder& ReplayBuilder::chunks(std::vector<ChunkSpec> chunks)
{
    one_plain_chunk_ = false;
    chunks_ = std::move(chunks);
    return *this;
}

ReplayBuilder& ReplayBuilder::extra_chunk(std::vector<std::uint8_t> stored)
{
    // stored_chunks() adds these after the planned ones as they are; they raise the default chunk
    // count but stand for no command bytes.
    extra_chunks_.push_back(std::move(stored));
    return *this;
}

ReplayBuilder& ReplayBuilder::trailing(std::vector<std::uint8_t> bytes)
{
    trailing_ = std::move(bytes);
    return *this;
}

ReplayBuilder& ReplayBuilder::packed_header(std::vector<std::uint8_t> stored)
{
    packed_header_ = std::move(stored);
    return *this;
}

ReplayBuilder& ReplayBuilder::header_decoded_length(std::size_t length)
{
    header_decoded_length_ = length;
    return *this;
}

ReplayBuilder& ReplayBuilder::packed_header_length(std::uint32_t value)
{
    packed_header_length_ = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::command_size(std::uint32_t value)
{
    command_size_ = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::chunk_count(std::uint32_t value)
{
    chunk_count_ = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::chunk_length(std::size_t index, std::uint32_t value)
{
    chunk_lengths_[index] = value;
    return *this;
}

std::array<std::uint8_t, ReplayBuilder::header_size> ReplayBuilder::header() const
{
    return header_;
}

std::vector<std::vector<std::uint8_t>> ReplayBuilder::stored_chunks() const
{
    // The plan says how many command bytes each chunk stands for. Unless chunks() gave it, an
    // empty command section plans no chunk at all, and 10 bytes at 4 per compressed chunk give 4,
    // 4 and 2.
    std::vector<ChunkSpec> plan;
    if (one_plain_chunk_) {
        if (!commands_.empty())
            plan.push_back({commands_.size(), Storage::plain});
    } else if (chunks_) {
        plan = *chunks_;
    } else {
        for (std::size_t at = 0; at < commands_.size(); at += max_chunk_)
            plan.push_back({std::min(max_chunk_, commands_.size() - at), Storage::compressed});
    }

    std::vector<std::vector<std::uint8_t>> stored;
    std::size_t at = 0;
    for (const ChunkSpec& chunk : plan) {
        if (chunk.decoded_length > commands_.size() - at)
            throw std::invalid_argument("chunks hold more bytes than the command section");
        const std::span<const std::uint8_t> part(commands_.data() + at, chunk.decoded_length);
        stored.push_back(compress(part, chunk.storage));
        // As the game does, a newer file stores a chunk plain that compression would not shrink.
        if (!chunks_ && format_ != FileFormat::classic && stored.back().size() >= part.size()) {
            // Chunks given through chunks() do not come here, so a test that plans them gets the
            // storage it asked for, larger or not.
            stored.back().assign(part.begin(), part.end());
            at += chunk.decoded_length;
            // Skips the length test below, which would reject this chunk: it was planned as
            // compressed and now has exactly its decoded length.
            continue;
        }
        if (chunk.storage != Storage::plain && stored.back().size() < chunk.padded_length)
            stored.back().resize(chunk.padded_length, 0);
        // No flag tells plain from compressed, only the length does. With 100 command bytes in
        // chunks of 40 and 60, a compressed first chunk must not be 100 bytes long in a classic
        // file, or 40 in a newer one; for the second chunk the length to avoid is 60 in both.
        const std::size_t read_as_plain = format_ == FileFormat::classic ? commands_.size() - at : chunk.decoded_length;
        if (chunk.storage != Storage::plain && stored.back().size() == read_as_plain)
            throw std::invalid_argument("a compressed chunk as long as what it stands for reads as plain");
        at += chunk.decoded_length;
    }
    if (at != commands_.size())
        throw std::invalid_argument("chunks hold fewer bytes than the command section");
    stored.insert(stored.end(), extra_chunks_.begin(), extra_chunks_.end());
    return stored;
}

std::vector<std::uint8_t> ReplayBuilder::compress(std::span<const std::uint8_t> data, Storage storage) const
{
    if (storage == Storage::plain)
        return {data.begin(), data.end()};
    // Storage::compressed means zlib in a newer file and DCL in a classic one; a storage that is
    // neither plain nor compressed ends below in DCL for every format.
    if (storage == Storage::compressed && format_ != FileFormat::classic)
        return zlib_compress(data);
    return dcl_compress(data, mode_, dictionary_size_);
}

std::vector<std::uint8_t> ReplayBuilder::decoded_header() const
{
    std::vector<std::uint8_t> decoded(header_.begin(), header_.end());
    // A shorter length cuts the header and a longer one adds zeros; the default checksum is taken
    // over the result.
    decoded.resize(header_decoded_length_.value_or(header_size), 0);
    return decoded;
}

std::vector<std::uint8_t> ReplayBuilder::build_sections(FileLayout& where) const
{
    std::vector<std::uint8_t> file;
    const bool v1_21 = format_ == FileFormat::v1_21;
    const std::string_view id = v1_21 ? "seRS" : "reRS";
    const std::vector<std::uint8_t> id_bytes(id.begin(), id.end());
    append_section(file, section_checksum(id_bytes), {id_bytes}, where);
    if (v1_21) {
        where.tagged_sections_offset_at = file.size();
        append_u32(file, 0);  // written below, once the place is known
    }

    const std::vector<std::uint8_t> header = decoded_header();
    const std::vector<std::uint8_t> packed = packed_header_.value_or(zlib_compress(header));
    where.header_checksum_at = file.size();
    std::map<std::size_t, std::uint32_t> header_length;
    if (packed_header_length_)
        header_length[0] = *packed_header_length_;
    append_section(file, checksum_of(Section::header, header),
                   {packed}, where, std::nullopt, header_length);
    where.packed_header_at = file.size() - packed.size();

    where.command_prefix_at = file.size();
    // The checksum is taken from the value written, so an overridden size still comes with a
    // matching checksum.
    const std::vector<std::uint8_t> command_size = four_bytes(command_size_.value_or(static_cast<std::uint32_t>(commands_.size())));
    append_section(file, section_checksum(command_size), {command_size}, where);
    const std::vector<std::vector<std::uint8_t>> stored = stored_chunks();
    where.command_checksum_at = file.size();
    // every_chunk_length_at already has the chunks of the ID, the header and the size, so the
    // first command chunk is entry 3.
    const std::size_t first_command_chunk = where.every_chunk_length_at.size();
    append_section(file,
                   checksum_of(Section::commands, commands_),
                   stored, where, chunk_count_, chunk_lengths_);
    for (std::size_t i = first_command_chunk; i < where.every_chunk_length_at.size(); ++i) {
        where.chunk_length_at.push_back(where.every_chunk_length_at[i]);
        where.chunk_at.push_back(where.every_chunk_length_at[i] + 4);
    }
    where.end_of_chunks = file.size();

    append_section(file, section_checksum(four_bytes(static_cast<std::uint32_t>(map_.size()))),
                   {four_bytes(static_cast<std::uint32_t>(map_.size()))}, where);
    append_section(file, section_checksum(map_), zlib_chunks(map_), where);

    // Twelve entries of 96 bytes; a name is cut at 95, so a zero byte ends it within its entry.
    std::vector<std::uint8_t> names(12 * 96, 0);
    for (std::size_t i = 0; i < section_names_.size(); ++i)
        std::copy_n(section_names_[i].begin(), std::min<std::size_t>(95, section_names_[i].size()),
                    names.begin() + static_cast<std::ptrdiff_t>(96 * i));
    where.names_checksum_at = file.size();
    append_section(file, checksum_of(Section::names, names),
                   zlib_chunks(names), where);

    where.tagged_sections_at = file.size();
    if (v1_21) {
        // The place is kept as an offset, not a pointer, because the appends in between may move
        // the vector's memory. The default value is the file's size at this point, where the first
        // tagged section will begin.
        put_u32(file.data() + where.tagged_sections_offset_at,
                tagged_sections_offset_.value_or(static_cast<std::uint32_t>(file.size())));
        // The tagged sections of a real file, with zeros for content.
        const struct {
            std::string_view tag;
            std::size_t size;
        } tagged[] = {{"SKIN", 5600}, {"LMTS", 28}, {"BFIX", 8}, {"CCLR", 192}, {"GCFG", 25}};
        for (const auto& [tag, size] : tagged) {
            file.insert(file.end(), tag.begin(), tag.end());
            const std::size_t size_at = file.size();
            append_u32(file, 0);
            const std::vector<std::uint8_t> content(size, 0);
            append_section(file, section_checksum(content), zlib_chunks(content), where);
            // Counts what follows the field itself. The contents here fit one chunk each, so that
            // is 4 bytes of checksum, 4 of count, 4 of length and the stored bytes.
            put_u32(file.data() + size_at, static_cast<std::uint32_t>(file.size() - size_at - 4));
            where.tagged_section_ends.push_back(file.size());
        }
    }
    file.insert(file.end(), trailing_.begin(), trailing_.end());
    where.size = file.size();
    return file;
}

std::uint32_t ReplayBuilder::checksum_of(Section section, std::span<const std::uint8_t> content) const
{
    // A given value wins without a look at content, so a checksum can be made wrong while the data
    // stays right.
    const auto given = checksums_.find(section);
    return given != checksums_.end() ? given->second : section_checksum(content);
}

std::vector<std::uint8_t> ReplayBuilder::build(FileLayout* layout) const
{
    if (format_ != FileFormat::classic) {
        FileLayout where;
        std::vector<std::uint8_t> file = build_sections(where);
        if (layout)
            *layout = where;
        return file;
    }
    const std::vector<std::uint8_t> packed = packed_header_.value_or(dcl_compress(decoded_header(), mode_, dictionary_size_));
    const std::vector<std::vector<std::uint8_t>> stored = stored_chunks();
    // The command prefix has a length field for chunk 0 even if there is no chunk; it then holds 0
    // unless a test gave another value.
    auto stored_length = [&](std::size_t i) -> std::uint32_t {
        const auto found = chunk_lengths_.find(i);
        if (found != chunk_lengths_.end())
            return found->second;
        return i < stored.size() ? static_cast<std::uint32_t>(stored[i].size()) : 0u;
    };

    // Unless a test gives the prefixes' bytes, they hold what the game writes there: the ID
    // section, and the checksums of the header, the command size and the commands.
    const std::uint32_t command_size = command_size_.value_or(static_cast<std::uint32_t>(commands_.size()));
    FileLayout where;
    // The 28 bytes hold the ID section in 0 to 15 and the header section's checksum, count and
    // length in 16 to 27, the same fields that build_sections() writes one by one.
    std::vector<std::uint8_t> file(28, 0);
    if (file_prefix_) {
        std::copy(file_prefix_->begin(), file_prefix_->end(), file.begin());
    } else {
        const std::vector<std::uint8_t> id{'r', 'e', 'R', 'S'};
        put_u32(file.data(), section_checksum(id));
        put_u32(file.data() + 4, 1);
        put_u32(file.data() + 8, 4);
        std::copy(id.begin(), id.end(), file.begin() + 12);
        put_u32(file.data() + 16, checksum_of(Section::header, decoded_header()));
        put_u32(file.data() + 20, 1);
        where.header_checksum_at = 16;
    }
    // Written over a given prefix too; packed_header_length() is the way to make it wrong.
    put_u32(file.data() + 24, packed_header_length_.value_or(static_cast<std::uint32_t>(packed.size())));
    where.packed_header_at = file.size();
    file.insert(file.end(), packed.begin(), packed.end());

    where.command_prefix_at = file.size();
    std::array<std::uint8_t, 28> prefix{};
    if (command_prefix_) {
        prefix = *command_prefix_;
    } else {
        put_u32(prefix.data(), section_checksum(four_bytes(command_size)));
        put_u32(prefix.data() + 4, 1);
        put_u32(prefix.data() + 8, 4);
        put_u32(prefix.data() + 16, checksum_of(Section::commands, commands_));
        where.command_checksum_at = where.command_prefix_at + 16;
    }
    // These three fields replace what a given command prefix has in 12 to 15 and 20 to 27; its
    // other bytes stay.
    put_u32(prefix.data() + 12, command_size);
    put_u32(prefix.data() + 20, chunk_count_.value_or(static_cast<std::uint32_t>(stored.size())));
    put_u32(prefix.data() + 24, stored_length(0));
    file.insert(file.end(), prefix.begin(), prefix.end());

    for (std::size_t i = 0; i < stored.size(); ++i) {
        // The first chunk's length field is the prefix's last one, already written; later chunks
        // bring their own.
        if (i == 0) {
            where.chunk_length_at.push_back(where.command_prefix_at + 24);
        } else {
            where.chunk_length_at.push_back(file.size());
            append_u32(file, stored_length(i));
        }
        where.chunk_at.push_back(file.size());
        file.insert(file.end(), stored[i].begin(), stored[i].end());
    }
    where.end_of_chunks = file.size();
    file.insert(file.end(), trailing_.begin(), trailing_.end());
    where.size = file.size();
    if (layout)
        *layout = where;
    return file;
}

std::vector<std::uint8_t> ReplayBuilder::bytes() const
{
    return build(nullptr);
}

FileLayout ReplayBuilder::layout() const
{
    FileLayout where;
    build(&where);
    return where;
}

std::string ReplayBuilder::str() const
{
    const std::vector<std::uint8_t> file = bytes();
    return {file.begin(), file.end()};
}

std::istringstream ReplayBuilder::stream() const
{
    return std::istringstream(str());
}

CommandBlocks& CommandBlocks::block(std::uint32_t frame, std::initializer_list<std::uint8_t> commands)
{
    return block(frame, std::vector<std::uint8_t>(commands));
}

CommandBlocks& CommandBlocks::block(std::uint32_t frame, const std::vector<std::uint8_t>& commands)
{
    // The length field is one byte, so without this test 300 bytes would be announced as 44.
    if (commands.size() > 255)
        throw std::invalid_argument("a block holds at most 255 command bytes");
    return block_with_length(frame, static_cast<std::uint8_t>(commands.size()), commands);
}

CommandBlocks& CommandBlocks::block_with_length(std::uint32_t frame, std::uint8_t length,
                                                const std::vector<std::uint8_t>& bytes)
{
    // block(10, {0x00, 0x1A, 0x00}) comes out as 0A 00 00 00, then 03, then 00 1A 00. The length
    // is written unchecked, so this form can announce more or fewer bytes than follow.
    append_u32(bytes_, frame);
    bytes_.push_back(length);
    return raw(bytes);
}

CommandBlocks& CommandBlocks::raw(const std::vector<std::uint8_t>& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

}  // namespace vantora::test
