#include "tests/support/replay_builder.h"

#include <algorithm>
#include <stdexcept>

#include "tests/platform/reference_dcl.h"

namespace vantora::test {
namespace {

constexpr std::size_t slots_at = 161;
constexpr std::size_t slot_size = 36;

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

}  // namespace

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
}

void ReplayBuilder::text(std::size_t at, std::size_t length, std::string_view value)
{
    std::fill_n(header_.begin() + static_cast<std::ptrdiff_t>(at), length, std::uint8_t{0});
    std::copy_n(value.begin(), std::min(length, value.size()), header_.begin() + static_cast<std::ptrdiff_t>(at));
}

ReplayBuilder& ReplayBuilder::game_name(std::string_view value)
{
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
    const std::size_t at = slots_at + slot_size * static_cast<std::size_t>(index);
    header_[at + 4] = slot.player_id;
    header_[at + 8] = slot.kind;
    header_[at + 9] = slot.race;
    text(at + 11, slot_size - 11, slot.name);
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

ReplayBuilder& ReplayBuilder::commands(std::vector<std::uint8_t> bytes)
{
    commands_ = std::move(bytes);
    return *this;
}

ReplayBuilder& ReplayBuilder::one_plain_chunk()
{
    one_plain_chunk_ = true;
    chunks_.reset();
    return *this;
}

ReplayBuilder& ReplayBuilder::compressed_chunks(std::size_t max_decoded_length)
{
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
        if (chunk.storage == Storage::plain)
            stored.emplace_back(part.begin(), part.end());
        else
            stored.push_back(dcl_compress(part, mode_, dictionary_size_));
        if (chunk.storage == Storage::compressed && stored.back().size() < chunk.padded_length)
            stored.back().resize(chunk.padded_length, 0);
        if (chunk.storage == Storage::compressed && stored.back().size() == commands_.size() - at)
            throw std::invalid_argument("a compressed chunk as long as the rest of the section reads as plain");
        at += chunk.decoded_length;
    }
    if (at != commands_.size())
        throw std::invalid_argument("chunks hold fewer bytes than the command section");
    stored.insert(stored.end(), extra_chunks_.begin(), extra_chunks_.end());
    return stored;
}

std::vector<std::uint8_t> ReplayBuilder::build(FileLayout* layout) const
{
    std::vector<std::uint8_t> packed;
    if (packed_header_) {
        packed = *packed_header_;
    } else {
        std::vector<std::uint8_t> decoded(header_.begin(), header_.end());
        decoded.resize(header_decoded_length_.value_or(header_size), 0);
        packed = dcl_compress(decoded, mode_, dictionary_size_);
    }
    const std::vector<std::vector<std::uint8_t>> stored = stored_chunks();
    auto stored_length = [&](std::size_t i) -> std::uint32_t {
        const auto found = chunk_lengths_.find(i);
        if (found != chunk_lengths_.end())
            return found->second;
        return i < stored.size() ? static_cast<std::uint32_t>(stored[i].size()) : 0u;
    };

    FileLayout where;
    std::vector<std::uint8_t> file(file_prefix_.begin(), file_prefix_.end());
    put_u32(file.data() + 24, packed_header_length_.value_or(static_cast<std::uint32_t>(packed.size())));
    where.packed_header_at = file.size();
    file.insert(file.end(), packed.begin(), packed.end());

    where.command_prefix_at = file.size();
    std::array<std::uint8_t, 28> prefix = command_prefix_;
    put_u32(prefix.data() + 12, command_size_.value_or(static_cast<std::uint32_t>(commands_.size())));
    put_u32(prefix.data() + 20, chunk_count_.value_or(static_cast<std::uint32_t>(stored.size())));
    put_u32(prefix.data() + 24, stored_length(0));
    file.insert(file.end(), prefix.begin(), prefix.end());

    for (std::size_t i = 0; i < stored.size(); ++i) {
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
    if (commands.size() > 255)
        throw std::invalid_argument("a block holds at most 255 command bytes");
    return block_with_length(frame, static_cast<std::uint8_t>(commands.size()), commands);
}

CommandBlocks& CommandBlocks::block_with_length(std::uint32_t frame, std::uint8_t length,
                                                const std::vector<std::uint8_t>& bytes)
{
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
