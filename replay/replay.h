#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/action.h"
#include "replay/byte_buffer.h"
#include "replay/chat_message.h"
#include "replay/game_header.h"
#include "replay/replay_format.h"

namespace vantora {

struct GameSummary;

// One replay file: the two raw prefixes, the decoded header, the decoded command section and the
// actions split from it; for files of the newer format also the players' names and the chat. Only
// load() and reset() change the file's content; the analysis fills the actions' analysis fields in
// place.
class Replay {
public:
    // The one error of reading a replay. It is built from an error code and keeps only the message.
    class E : public std::exception {
    public:
        // The error codes; a load never raises write_failed or seek_failed, and any other code
        // reads "Unknown error".
        static constexpr int write_failed = 0;
        static constexpr int read_failed = 1;
        static constexpr int seek_failed = 2;
        static constexpr int corrupted = 3;
        static constexpr int out_of_memory = 4;
        static constexpr int cannot_access = 5;

        explicit E(int code);
        const char* what() const noexcept override { return message_.c_str(); }
        const std::string& message() const { return message_; }

    private:
        std::string message_;
    };

    static constexpr std::size_t prefix_size = 28;

    ReplayFormat format = ReplayFormat::classic;
    // The file's first 28 bytes. A 1.21 file has four more bytes after its 16-byte ID section (the
    // offset of its first tagged section); they are kept apart, so that the prefix's fields lie
    // where they lie in every other file.
    std::array<std::uint8_t, prefix_size> file_prefix{};
    std::uint32_t tagged_sections_at = 0;
    GameHeader header{};
    std::array<std::uint8_t, prefix_size> command_prefix{};
    ByteBuffer command_data;
    bool loaded = false;
    // Whether the checksums in the prefixes match the sections read: the ID, the header, the
    // command size and, once decoded, the commands. A classic file is loaded whatever they say, so
    // that a damaged game can still be looked at; a newer one is refused when they do not match.
    bool checksums_match = true;
    std::vector<Action> actions;
    // Newer files only: each slot's name from the names section (raw UTF-8, up to its zero byte),
    // when that section decoded; the header's names are cut to 24 bytes.
    std::optional<std::array<std::string, GameHeader::slot_count>> section_names;
    // Newer files only: what the players wrote, in stream order.
    std::vector<ChatMessage> chat;

    Replay() = default;
    ~Replay();
    // Actions point into command_data, whose heap area survives a move but not a copy.
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;
    Replay(Replay&&) noexcept = default;
    Replay& operator=(Replay&&) noexcept = default;

    void reset();
    // Reads a whole replay from the stream, from position 0; throws Replay::E.
    void load(std::istream& stream);
    // Splits command_data into actions; the last step of load().
    void decode_commands();

    // Fields of the two prefixes.
    std::uint32_t packed_header_length() const;
    std::uint32_t command_size() const;
    std::uint32_t chunk_count() const;
    std::uint32_t first_chunk_length() const;

    // A text of this replay as it is shown and stored: classic texts through strip_codes, newer
    // ones through clean_utf8.
    std::string clean_text(std::string_view raw) const;
    // The cleaned name of the player of a slot (0..7), from the names section when there is one.
    std::string player_name(int slot) const;

    // Slots whose kind is not 0, ascending; none unless loaded.
    std::vector<int> players() const;
    int game_version() const;  // 111 or 112
    bool single_kind2_slot() const;

    // The actions of one slot in stream order.
    std::vector<Action*> player_actions(int slot);
    std::vector<const Action*> player_actions(int slot) const;

    void analyse_actions();
    void compute_local_rates(std::uint32_t window_seconds);
    GameSummary summarize() const;
};

}  // namespace vantora
