// The plot's geometry and the Graph page's curves, without a display.

#include "views/graph_model.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replay/game_time.h"
#include "replay/replay.h"
#include "tests/support/replay_builder.h"

namespace vantora {
namespace {

const PlotGeometry base_geometry{};

TEST(GraphLayout, PlotAreaGridCountsAndWhenAnythingIsDrawn) {
    struct Case {
        const char* name;
        int width, height;
        PlotRange range;
        PlotRect rect;  // range left out: it is always the one given
        bool drawn;
        int vertical, horizontal;
    };
    const PlotRange base;
    const std::vector<Case> cases = {
        {"200 x 100", 200, 100, base, {35, 74, 174, 13}, true, 3, 3},
        {"100 wide: no vertical lines", 100, 100, base, {35, 74, 74, 13}, true, 1, 3},
        {"one line per 60 and per 25 pixels", 1280, 720, base, {35, 694, 1254, 13}, true, 21, 28},
        {"just wider than the margins", 61, 41, base, {35, 15, 35, 13}, true, 1, 1},
        {"no width inside the margins", 60, 100, base, {35, 74, 34, 13}, false, 0, 0},
        {"no height inside the margins", 200, 40, base, {35, 14, 174, 13}, false, 0, 0},
        {"empty x span", 200, 100, {50, 50, 0, 100}, {35, 74, 174, 13}, false, 0, 0},
        {"reversed x span", 200, 100, {60, 50, 0, 100}, {35, 74, 174, 13}, false, 0, 0},
        {"empty y span", 200, 100, {0, 100, 0, 0}, {35, 74, 174, 13}, false, 0, 0},
        {"NaN x span", 200, 100, {0, std::numeric_limits<double>::quiet_NaN(), 0, 100}, {35, 74, 174, 13}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotLayout layout = layout_plot(c.width, c.height, base_geometry, c.range);
        EXPECT_EQ(layout.rect.left, c.rect.left);
        EXPECT_EQ(layout.rect.bottom, c.rect.bottom);
        EXPECT_EQ(layout.rect.right, c.rect.right);
        EXPECT_EQ(layout.rect.top, c.rect.top);
        EXPECT_EQ(layout.drawn, c.drawn);
        EXPECT_EQ(layout.vertical_lines, c.vertical);
        EXPECT_EQ(layout.horizontal_lines, c.horizontal);
    }
}

TEST(GraphLayout, TransformMapsTheRangeOntoThePlotArea) {
    const PlotLayout layout = layout_plot(200, 100, base_geometry, {10, 110, 20, 70});
    EXPECT_EQ(layout.rect.range, (PlotRange{10, 110, 20, 70}));
    const PlotTransform& t = layout.transform;
    EXPECT_DOUBLE_EQ(t.x_offset, 35);
    EXPECT_DOUBLE_EQ(t.x_origin, 10);
    EXPECT_DOUBLE_EQ(t.x_scale, 139.0 / 100);
    EXPECT_DOUBLE_EQ(t.y_offset, 74);
    EXPECT_DOUBLE_EQ(t.y_origin, 20);
    EXPECT_DOUBLE_EQ(t.y_scale, -61.0 / 50);
    EXPECT_DOUBLE_EQ(t.pixel_x(10), 35);
    EXPECT_DOUBLE_EQ(t.pixel_x(110), 174);
    EXPECT_DOUBLE_EQ(t.pixel_y(20), 74);
    EXPECT_DOUBLE_EQ(t.pixel_y(70), 13);
}

TEST(GraphLayout, GridLinesRunFromFrameToFrameAtEvenValues) {
    const PlotLayout layout = layout_plot(200, 100, base_geometry, PlotRange{});
    const std::vector<GridLine> rows = horizontal_grid_lines(layout);
    ASSERT_EQ(rows.size(), 3u);
    // 74 - 50 * 0.61 = 43.5, rounded away from zero.
    const std::vector<std::pair<double, int>> row_at = {{0, 74}, {50, 44}, {100, 13}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(rows[i].value, row_at[i].first);
        EXPECT_EQ(rows[i].from, (Pixel{35, row_at[i].second}));
        EXPECT_EQ(rows[i].to, (Pixel{174, row_at[i].second}));
    }
    const std::vector<GridLine> columns = vertical_grid_lines(layout);
    ASSERT_EQ(columns.size(), 3u);
    // 35 + 50 * 1.39 = 104.5.
    const std::vector<std::pair<double, int>> column_at = {{0, 35}, {50, 105}, {100, 174}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(columns[i].value, column_at[i].first);
        EXPECT_EQ(columns[i].from, (Pixel{column_at[i].second, 74}));
        EXPECT_EQ(columns[i].to, (Pixel{column_at[i].second, 13}));
    }

    EXPECT_TRUE(vertical_grid_lines(layout_plot(100, 100, base_geometry, PlotRange{})).empty());
    EXPECT_TRUE(horizontal_grid_lines(layout_plot(200, 41, base_geometry, PlotRange{})).empty());
    EXPECT_TRUE(horizontal_grid_lines(layout_plot(200, 100, base_geometry, {0, 0, 0, 100})).empty());
}

TEST(GraphLayout, LabelsSitBesideAndBelowTheirLines) {
    const PlotLayout layout = layout_plot(200, 100, base_geometry, PlotRange{});
    const GridLine row{50, {35, 44}, {174, 44}};
    // The right edge 5 pixels left of the frame, the middle on the line.
    EXPECT_EQ(y_label_position(layout, row, 30, 15), (Pixel{0, 36}));
    EXPECT_EQ(y_label_position(layout, row, 20, 17), (Pixel{10, 35}));
    const GridLine column{50, {105, 74}, {105, 13}};
    EXPECT_EQ(x_label_position(layout, column, 40), (Pixel{85, 79}));
    EXPECT_EQ(x_label_position(layout, column, 41), (Pixel{85, 79}));
}

TEST(GraphLayout, PixelsAreLimitedThenRoundedAwayFromZero) {
    const std::vector<std::pair<double, int>> cases = {
        {-0.5, -1},  {0.5, 1},         {1e9, 32767},         {-1e9, -32768},  {0.49, 0},
        {-1.49, -1}, {2.5, 3},         {32767.4, 32767},     {-32768.6, -32768},
        {std::numeric_limits<double>::infinity(), 32767}, {std::numeric_limits<double>::quiet_NaN(), -32768},
    };
    for (const auto& [coordinate, pixel] : cases) {
        SCOPED_TRACE(coordinate);
        EXPECT_EQ(to_pixel(coordinate), pixel);
    }
}

TEST(GraphLabels, TimeCountAndDecimalTexts) {
    struct Case {
        double value;
        const char* time;
        const char* count;
        const char* decimal;
    };
    const std::vector<Case> cases = {
        {0, "00:00:00", "0", "0.00"},
        {59.9, "00:00:59", "59", "59.90"},
        {99.99, "00:01:39", "99", "99.99"},
        {100, "00:01:40", "100", "100.00"},
        {3725, "01:02:05", "3725", "3725.00"},
        {360000, "100:00:00", "360000", "360000.00"},
        {-5, "00:00:00", "0", "-5.00"},
        {1e12, "1193046:28:15", "4294967295", "1000000000000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(format_time_label(c.value), c.time);
        EXPECT_EQ(format_count_label(c.value), c.count);
        EXPECT_EQ(format_decimal_label(c.value), c.decimal);
    }
}

// n actions of one player, action i at frame 24 i with rates i and i / 2.
std::vector<Action> numbered_actions(std::size_t n) {
    std::vector<Action> actions(n);
    for (std::size_t i = 0; i < n; ++i) {
        actions[i].frame = static_cast<std::uint32_t>(24 * i);
        actions[i].local_apm = static_cast<std::uint32_t>(i);
        actions[i].local_eapm = static_cast<std::uint32_t>(i / 2);
    }
    return actions;
}

TEST(GraphCurves, EveryKthActionGivesAPoint) {
    struct Case {
        std::size_t actions;
        std::size_t step;
        std::size_t points;
    };
    const std::vector<Case> cases = {
        {0, 1, 0}, {1, 1, 1}, {1023, 1, 1023}, {1024, 2, 512}, {2047, 2, 1024}, {2048, 3, 683}, {100000, 98, 1021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        EXPECT_EQ(thinning_step(c.actions), c.step);
        const std::vector<Action> actions = numbered_actions(c.actions);
        std::vector<const Action*> pointers;
        for (const Action& action : actions) pointers.push_back(&action);
        const PlayerCurves curves = player_curves(pointers);
        ASSERT_EQ(curves.apm.size(), c.points);
        ASSERT_EQ(curves.eapm.size(), c.points);
        for (std::size_t p = 0; p < c.points; ++p) {
            const Action& action = actions[p * c.step];
            const double seconds = frames_to_seconds(action.frame);
            ASSERT_EQ(curves.apm[p], (PlotPoint{seconds, static_cast<double>(action.local_apm)})) << p;
            ASSERT_EQ(curves.eapm[p], (PlotPoint{seconds, static_cast<double>(action.local_eapm)})) << p;
        }
    }
}

// Three players; player 1 acts twice as often as the others.
Replay three_player_replay() {
    test::CommandBlocks blocks;
    for (std::uint32_t frame = 100; frame < 6000; frame += 100) {
        blocks.block(frame, {0x00, 0x18, 0x01, 0x18, 0x01, 0x18, 0x02, 0x18});
    }
    std::istringstream stream(test::ReplayBuilder()
                                  .player(0, "Ann")
                                  .player(1, "\x03" "Bo\x06")
                                  .player(2, "Cy")
                                  .commands(blocks.bytes())
                                  .str());
    Replay replay;
    replay.load(stream);
    replay.analyse_actions();
    replay.compute_local_rates(60);
    return replay;
}

TEST(GraphCurves, TwoSeriesPerPlayerInThePlayersColour) {
    const Replay replay = three_player_replay();
    const std::vector<int> players = replay.players();
    ASSERT_EQ(players, (std::vector<int>{0, 1, 2}));
    const std::array<std::uint32_t, 8> colours{0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC08080};

    const std::vector<PlotSeries> series = graph_series(replay, players, colours);
    ASSERT_EQ(series.size(), 6u);
    for (std::size_t j = 0; j < players.size(); ++j) {
        SCOPED_TRACE(j);
        const PlotSeries& apm = series[2 * j];
        const PlotSeries& eapm = series[2 * j + 1];
        EXPECT_EQ(apm.colour, colours[j]);
        EXPECT_EQ(eapm.colour, colours[j]);
        EXPECT_EQ(apm.pen_style, PS_SOLID);
        EXPECT_EQ(eapm.pen_style, PS_SOLID);
        EXPECT_EQ(apm.pen_width, 1);
        EXPECT_EQ(eapm.pen_width, 2);
        EXPECT_FALSE(apm.visible);
        EXPECT_FALSE(eapm.visible);
        const auto actions = replay.player_actions(players[j]);
        ASSERT_EQ(apm.points.size(), actions.size());
        ASSERT_EQ(eapm.points.size(), actions.size());
        EXPECT_EQ(apm.points.back().y, actions.back()->local_apm);
        EXPECT_EQ(eapm.points.back().y, actions.back()->local_eapm);
    }
    EXPECT_EQ(series[2].points.size(), 2 * series[0].points.size());

    // Only the listed players, in the listed order.
    const std::vector<int> last_two{1, 2};
    const std::vector<PlotSeries> two = graph_series(replay, last_two, colours);
    ASSERT_EQ(two.size(), 4u);
    EXPECT_EQ(two[0].points.size(), series[2].points.size());
    EXPECT_EQ(two[0].colour, colours[0]);

    const Replay not_loaded;
    EXPECT_TRUE(graph_series(not_loaded, players, colours).empty());
}

TEST(GraphCurves, NamesLoseTheirColourCodes) {
    const Replay replay = three_player_replay();
    EXPECT_EQ(replay.player_name(0), "Ann");
    EXPECT_EQ(replay.player_name(1), "Bo");
}

TEST(GraphCurves, TheYRangeEndsAtThePeakOfTheShownCurves) {
    GameSummary summary;
    summary.last_action_time = 31416;
    summary.players[0].peak_local_apm = 300;
    summary.players[0].peak_local_eapm = 120;
    summary.players[3].peak_local_apm = 250;
    summary.players[3].peak_local_eapm = 200;
    summary.players[5].peak_local_apm = 500;
    summary.players[5].peak_local_eapm = 400;
    const std::vector<int> players{0, 3, 5};

    struct Case {
        const char* name;
        std::vector<bool> ticked;
        bool show_apm, show_eapm;
        std::vector<bool> visible;
        double y_max;
    };
    const std::vector<Case> cases = {
        {"everything", {true, true, true}, true, true, {true, true, true, true, true, true}, 500},
        {"both kinds off", {true, true, true}, false, false, {false, false, false, false, false, false}, 100},
        {"every player cleared", {false, false, false}, true, true, {false, false, false, false, false, false}, 100},
        {"only EAPM", {true, true, false}, false, true, {false, true, false, true, false, false}, 200},
        {"only APM", {true, true, false}, true, false, {true, false, true, false, false, false}, 300},
        {"one player", {false, false, true}, true, true, {false, false, false, false, true, true}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CurveSelection selection = select_curves(summary, players, c.ticked, c.show_apm, c.show_eapm);
        EXPECT_EQ(selection.visible, c.visible);
        EXPECT_EQ(selection.range, (PlotRange{0, 1320, 0, c.y_max}));
    }

    // Shown curves whose peaks are 0 still give a visible scale.
    const GameSummary idle;
    const CurveSelection selection = select_curves(idle, players, {true, true, true}, true, true);
    EXPECT_EQ(selection.range, (PlotRange{0, 0, 0, 100}));
}

}  // namespace
}  // namespace vantora
