/*
 * Runs tables of cases through matchup_text, which turns players with race and team into a text
 * such as PTvZZ, and through normalized_matchup, which brings a typed text into the same form.
 * Races and sides are ordered P, T, Z, R, except that the side of a chosen player comes first.
 * More than two sides of one player each become FFA.
 */
#include "store/matchup.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace vantora {
namespace {

// The numbers do not follow the order of the text: sorting by them would put Zerg before Terran
// and give ZvT where TvZ is expected.
constexpr std::uint8_t Z = 0, T = 1, P = 2, R = 6;

struct MatchupCase {
    const char* what;
    std::vector<MatchupPlayer> players;
    // An index into players, not a team number; its side is put first. Left empty, the sides stand
    // in letter order.
    std::optional<std::size_t> seen_from;
    const char* expected;
};

// Teams: 0 for all is a game without teams, where everyone is a side of their own.
const MatchupCase matchup_cases[] = {
    {"1v1 without teams", {{T, 0}, {Z, 0}}, {}, "TvZ"},
    {"1v1 listed the other way", {{Z, 0}, {T, 0}}, {}, "TvZ"},
    {"1v1 seen from the Terran", {{Z, 0}, {T, 0}}, 1, "TvZ"},
    {"1v1 seen from the Zerg", {{T, 0}, {Z, 0}}, 1, "ZvT"},
    {"mirror", {{P, 0}, {P, 0}}, 0, "PvP"},
    {"random player", {{R, 0}, {P, 0}}, {}, "PvR"},
    {"random player seen from it", {{R, 0}, {P, 0}}, 0, "RvP"},
    {"1v1 on two teams", {{Z, 2}, {P, 1}}, {}, "PvZ"},
    {"2v2", {{Z, 1}, {T, 2}, {Z, 1}, {P, 2}}, {}, "PTvZZ"},
    {"2v2 seen from a Zerg", {{Z, 1}, {T, 2}, {Z, 1}, {P, 2}}, 2, "ZZvPT"},
    {"2v2 seen from the Protoss", {{Z, 1}, {T, 2}, {Z, 1}, {P, 2}}, 3, "PTvZZ"},
    {"3v3", {{T, 1}, {Z, 2}, {P, 1}, {Z, 2}, {T, 1}, {R, 2}}, {}, "PTTvZZR"},
    {"3v3 seen from the random player", {{T, 1}, {Z, 2}, {P, 1}, {Z, 2}, {T, 1}, {R, 2}}, 5, "ZZRvPTT"},
    {"sides of one letter order before longer ones", {{P, 1}, {P, 2}, {T, 2}}, {}, "PvPT"},
    {"free for all of three", {{Z, 0}, {T, 0}, {P, 0}}, {}, "FFA"},
    {"free for all on teams of one", {{Z, 1}, {T, 2}, {P, 3}, {R, 4}}, 2, "FFA"},
    {"three sides, one of two players", {{Z, 1}, {Z, 1}, {T, 2}, {P, 3}}, {}, "PvTvZZ"},
    // An observer is an occupied slot that gives no commands; here it counts as a player, on the
    // team the header gives it.
    {"1v1 with an observer on a team of its own", {{T, 1}, {P, 1}, {P, 2}}, {}, "PvPT"},
    {"1v1 with an observer without teams", {{T, 0}, {Z, 0}, {P, 0}}, {}, "FFA"},
    {"one player alone", {{T, 0}}, {}, "T"},
    {"no players", {}, {}, ""},
};

TEST(MatchupTest, TextOfTheSidesInRaceOrder)
{
    for (const MatchupCase& c : matchup_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(matchup_text(c.players, c.seen_from), c.expected);
    }
}

TEST(MatchupTest, TypedTextInTheOrderOfTheStoredOne)
{
    struct Case {
        const char* typed;
        // When set, the side typed first stays in front, while its letters and the later sides are
        // still sorted: RvZvT becomes RvTvZ.
        bool keep_first;
        const char* expected;
    };
    const Case cases[] = {
        {"TvP", false, "PvT"}, {"tvp", false, "PvT"},     {"TvP", true, "TvP"},         {"zzvtp", false, "PTvZZ"},
        {"zzvtp", true, "ZZvPT"}, {"ffa", false, "FFA"}, {"RvZvT", true, "RvTvZ"}, {"PvT", false, "PvT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(normalized_matchup(c.typed, c.keep_first), c.expected);
    }
}

}  // namespace
}  // namespace vantora
