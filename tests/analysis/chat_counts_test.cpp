/*
 * Builds the same game twice, once with a chat command after each of its 40 moves, and checks that
 * the analysis gives the same result for both. The two replays come from one lambda, so they
 * differ only in the chat lines, which have to show up in the chat list and nowhere in the actions
 * or figures.
 */
#include <gtest/gtest.h>

#include "analysis/game_summary.h"
#include "analysis/reason_statistics.h"
#include "tests/analysis/analysis_fixture.h"

namespace vantora {
namespace {

// What players wrote is no order: a game with chat lines between its commands has the same
// actions, reasons, rates and tables as the game without them.
TEST(Chat, CountsNowhere)
{
    auto game = [](bool with_chat) {
        test::CommandBuilder commands = test::in_form(true);
        for (std::uint32_t i = 0; i < 40; ++i) {
            const std::uint32_t frame = 3000 + 50 * i;
            commands.at(frame).select({static_cast<std::uint16_t>(1 + i % 3)}).at(frame + 5).move(100, 100);
            if (with_chat) {
                std::vector<std::uint8_t> line(81, 0);
                line[0] = 1;
                line[1] = 'h';
                commands.at(frame + 6).command(0x5C, line);
            }
        }
        return test::analysed_replay(commands);
    };
    const Replay plain = game(false);
    const Replay chatty = game(true);
    EXPECT_TRUE(plain.chat.empty());
    EXPECT_EQ(chatty.chat.size(), 40u);
    EXPECT_EQ(test::reasons(chatty), test::reasons(plain));
    EXPECT_EQ(test::field_of(chatty, 0, [](const Action& a) { return a.local_apm; }),
              test::field_of(plain, 0, [](const Action& a) { return a.local_apm; }));
    const GameSummary a = plain.summarize();
    const GameSummary b = chatty.summarize();
    EXPECT_EQ(a.players[0].total_actions, b.players[0].total_actions);
    EXPECT_EQ(a.players[0].apm, b.players[0].apm);
    EXPECT_EQ(a.players[0].eapm, b.players[0].eapm);
    // The last move is at 3000 + 50 * 39 + 5 = 4955 and the last chat line at 4956, so a line
    // taken for an action would be the later one.
    EXPECT_EQ(a.last_action_time, b.last_action_time);
    EXPECT_EQ(command_statistics(chatty.actions, 0, 1, 112).size(), command_statistics(plain.actions, 0, 1, 112).size());
}

}  // namespace
}  // namespace vantora
