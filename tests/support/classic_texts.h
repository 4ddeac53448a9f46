#pragma once

// Texts of classic replays as the game's clients wrote them, in the code page of their system,
// with what they read as once decoded (UTF-8). Shared by the tests of every area that shows or
// stores replay texts.

#include <array>
#include <string>

#include "tests/support/replay_builder.h"

namespace vantora::test {

struct ClassicText {
    const char* label;
    std::string written;  // the header's bytes
    std::string shown;    // UTF-8
};

// A Korean client's name (code page 949).
inline const ClassicText korean_name{"code page 949", "\xC8\xAB\xB1\xE6\xB5\xBF", "홍길동"};
// A Western client's name (code page 1252): ö and ü, then é and ™ whose bytes could begin a
// character of 949 but are not followed by one.
inline const ClassicText western_name{"code page 1252", "J\xF6rg M\xFC" "ller Ren\xE9\x99", "Jörg Müller René™"};
// Colour codes, ASCII and Korean characters in one name.
inline const ClassicText mixed_name{"ASCII, colour codes and code page 949",
                                    "\x03[KR]\x06\xC0\xCC\xC1\xA6\xB5\xBF", "[KR]이제동"};
// Twelve Korean characters fill the 25 bytes of a slot's name (24 bytes and the zero); as UTF-8
// they take 36 bytes, so the catalogue keeps eight of them.
inline const ClassicText long_korean_name{
    "twelve characters of code page 949",
    "\xC8\xAB\xB1\xE6\xB5\xBF\xC8\xAB\xB1\xE6\xB5\xBF\xC8\xAB\xB1\xE6\xB5\xBF\xC8\xAB\xB1\xE6\xB5\xBF",
    "홍길동홍길동홍길동홍길동"};

// The names of players 0 to 3 of the replay below.
inline const std::array<const ClassicText*, 4> classic_player_names{&korean_name, &western_name, &mixed_name,
                                                                    &long_korean_name};

// A classic replay whose players 0 to 3 carry the four names above, with a Korean map, a Western
// game name and a mixed creator; each player gives one command.
inline ReplayBuilder classic_replay_with_code_page_texts()
{
    ReplayBuilder builder;
    builder.map(korean_name.written).game_name(western_name.written).creator(mixed_name.written);
    builder.player(0, korean_name.written, race_zerg)
        .player(1, western_name.written, race_terran)
        .player(2, mixed_name.written, race_protoss)
        .player(3, long_korean_name.written, race_terran);
    builder.commands(CommandBlocks()
                         .block(10, {0x00, 0x1A, 0x00})
                         .block(20, {0x01, 0x1A, 0x00})
                         .block(30, {0x02, 0x1A, 0x00})
                         .block(40, {0x03, 0x1A, 0x00})
                         .bytes());
    return builder;
}

}  // namespace vantora::test
