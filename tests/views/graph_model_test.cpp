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

// The default margins are 35 left, 25 right, 15 top and 25 bottom, with one column per 60 pixels
// and one row per 25. The expected pixels below are worked out from these; the top margin of 15
// puts the plot's top edge at 13.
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
    // Right and bottom are size minus margin minus 1: 200 - 25 - 1 = 174. A line count is the
    // inner size divided by the spacing, cut, plus 1: 1280 - 60 = 1220, and 1220 / 60 gives 20 + 1
    // = 21. A size of 61 x 41 leaves one inner pixel each way and still draws; 60 or 40 leaves
    // none.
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
        // The rectangle is expected even when nothing is drawn; only the counts drop to 0. A NaN
        // bound must count as an empty span, which a check for max <= min would miss, since that
        // comparison is false for NaN.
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
    // A value is taken relative to the range's start, scaled, then shifted to the frame: x 60
    // gives 35 + 50 * 1.39 = 104.5. The y scale is negative because pixel rows grow downwards
    // while values grow upwards.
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
    // Three lines span the range in two steps of 50. Rows are listed from the lowest value up, so
    // the last one is the top edge.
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

    // A count of 1 gives no lines at all: width 100 and height 41 each leave less than one full
    // spacing. An empty x range also removes the rows, as nothing is drawn then.
    EXPECT_TRUE(vertical_grid_lines(layout_plot(100, 100, base_geometry, PlotRange{})).empty());
    EXPECT_TRUE(horizontal_grid_lines(layout_plot(200, 41, base_geometry, PlotRange{})).empty());
    EXPECT_TRUE(horizontal_grid_lines(layout_plot(200, 100, base_geometry, {0, 0, 0, 100})).empty());
}

TEST(GraphLayout, LabelsSitBesideAndBelowTheirLines) {
    const PlotLayout layout = layout_plot(200, 100, base_geometry, PlotRange{});
    const GridLine row{50, {35, 44}, {174, 44}};
    // The right edge 5 pixels left of the frame, the middle on the line.
    EXPECT_EQ(y_label_position(layout, row, 30, 15), (Pixel{0, 36}));
    // The left edge is 35 - 5 - 20 = 10. Half of an odd height is rounded up, so 17 gives 44 - 9 =
    // 35.
    EXPECT_EQ(y_label_position(layout, row, 20, 17), (Pixel{10, 35}));
    const GridLine column{50, {105, 74}, {105, 13}};
    // Labels of the x axis start 5 pixels below the frame and are centred on their line. Half of
    // an odd width is cut, so 40 and 41 both give 105 - 20 = 85.
    EXPECT_EQ(x_label_position(layout, column, 40), (Pixel{85, 79}));
    EXPECT_EQ(x_label_position(layout, column, 41), (Pixel{85, 79}));
}

TEST(GraphLayout, PixelsAreLimitedThenRoundedAwayFromZero) {
    // Limiting to the signed 16-bit range has to come before the conversion to int, which is
    // undefined in C++ for a value that does not fit. NaN has to be caught as well and ends at the
    // lower limit.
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
    // Time and count labels cut the fraction and are held to 0 through 4294967295, so 1e12 seconds
    // read as 1193046 hours, 28 minutes and 15 seconds. The decimal label keeps its sign and is
    // not limited here. Hours do not wrap into days: 360000 seconds are 100:00:00.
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
        // Half the first rate, so from action 1 on the two curves differ and a mix-up shows.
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
    // The step is n / 1024, cut, plus 1, and the points are n / step rounded up: 2048 actions give
    // step 2 + 1 = 3 and 683 points. As the step is greater than n / 1024, a curve has at most
    // 1024 points.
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
            // Point p is action p * step, so the last action may be left out: with 2048 actions
            // the last point is action 682 * 3 = 2046, not 2047.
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
    // These are 59 blocks, at frames 100 to 5900. The bytes are pairs of player and command, which
    // makes 59, 118 and 59 actions for the three players, too few for the curves to be thinned.
    for (std::uint32_t frame = 100; frame < 6000; frame += 100) {
        blocks.block(frame, {0x00, 0x18, 0x01, 0x18, 0x01, 0x18, 0x02, 0x18});
    }
    // The literal of the second name is split because a hex escape takes in each hex digit that
    // follows, and the B of "Bo" is one: unsplit, it would begin with the single character 0x3B.
    std::istringstream stream(test::ReplayBuilder()
                                  .player(0, "Ann")
                                  .player(1, "\x03" "Bo\x06")
                                  .player(2, "Cy")
                                  .commands(blocks.bytes())
                                  .str());
    Replay replay;
    replay.load(stream);
    // The curves read the rates stored in the actions, so these two steps come before the replay
    // is handed out.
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
    // Series come in pairs, APM at 2 * j and EAPM at 2 * j + 1, the order in which select_curves
    // returns its flags. They start out hidden.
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
        // At most 118 actions means a step of 1, so there is one point per action and the last
        // point is the last action.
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
    // The colour follows the place in the list, not the player's slot: player 1 comes first here
    // and gets colours[0].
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
    // The peaks are stored by slot, here 0, 3 and 5, while ticked follows the players list, so its
    // third flag belongs to slot 5.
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
    // A curve shows when its player is ticked and its kind is on, and the range ends at the
    // greatest peak among those. With EAPM alone, players 0 and 3 give max(120, 200) = 200; the
    // unticked player 5 does not count. With nothing shown the top falls back to 100. The 1320
    // seconds are the 31416 frames of the last action.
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
    // The x range stays 0 to 0, an empty span for which layout_plot draws nothing.
    const CurveSelection selection = select_curves(idle, players, {true, true, true}, true, true);
    EXPECT_EQ(selection.range, (PlotRange{0, 0, 0, 100}));
}

TEST(GraphLayout, MarginsGrowUntilEveryLabelFitsInsideTheControl) {
    struct Case {
        const char* name;
        LabelExtents labels;
        PlotGeometry fitted;
    };
    // Margins only grow. An x label of 57 needs half its width, rounded up to 29, on each side;
    // the left already has 35, so just the right changes. A y label of 38 needs 38 + 5 = 43. A
    // height of 29 needs 5 + 29 - 1 = 33 below, and above it half the height, 15, plus 2, because
    // the plot's top edge lies 2 pixels above the margin.
    const std::vector<Case> cases = {
        {"small labels keep the base margins", {40, 20, 15}, base_geometry},
        {"a wide last x label widens both sides", {57, 20, 15}, {35, 29, 15, 25, 60, 25}},
        {"a wide y label widens the left side", {40, 38, 15}, {43, 25, 15, 25, 60, 25}},
        {"tall labels widen top and bottom", {40, 20, 29}, {35, 25, 17, 33, 60, 25}},
        {"an x label wider than the left side", {90, 10, 15}, {45, 45, 15, 25, 60, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotGeometry fitted = fit_labels(base_geometry, c.labels);
        EXPECT_EQ(fitted, c.fitted);
        // Whatever the size, the outermost labels stay inside the control.
        for (const int width : {300, 641, 1280}) {
            const PlotLayout layout = layout_plot(width, 200, fitted, PlotRange{});
            const std::vector<GridLine> columns = vertical_grid_lines(layout);
            const std::vector<GridLine> rows = horizontal_grid_lines(layout);
            ASSERT_GE(columns.size(), 2u);
            EXPECT_GE(x_label_position(layout, columns.front(), c.labels.widest_x).x, 0) << width;
            EXPECT_LE(x_label_position(layout, columns.back(), c.labels.widest_x).x + c.labels.widest_x, width) << width;
            EXPECT_LE(x_label_position(layout, columns.back(), c.labels.widest_x).y + c.labels.height, 200) << width;
            // Rows are listed upwards, so back() is the top line, whose label is the one that
            // could leave the control above.
            const Pixel top = y_label_position(layout, rows.back(), c.labels.widest_y, c.labels.height);
            EXPECT_GE(top.x, 0) << width;
            EXPECT_GE(top.y, 0) << width;
        }
    }
}

TEST(GraphLegend, EntriesFlowInRowsInsideThePlotsTopLeftCorner) {
    // The plot area of 300 x 200 runs from (35, 13) to (274, 174).
    const PlotLayout layout = layout_plot(300, 200, base_geometry, PlotRange{});
    const std::vector<LegendEntry> entries = {
        {"Ann", 0x0000FF},
        {"Bo", 0x00FF00, true, SeriesKind::line, PS_SOLID, 1},
        {"Cy", 0xFF0000, true, SeriesKind::dots, PS_SOLID, 2},
        {"Dee", 0xFFFFFF},
    };
    const std::vector<TextSize> sizes = {{30, 15}, {20, 13}, {100, 15}, {40, 15}};
    const LegendLayout legend = layout_legend(layout, entries, sizes);
    ASSERT_TRUE(legend.shown);
    // The box ends 3 pixels past its content: the first row ends at x 262 and the second at y 33 +
    // 15 = 48.
    EXPECT_EQ((std::vector<int>{legend.left, legend.top, legend.right, legend.bottom}),
              (std::vector<int>{36, 14, 265, 51}));
    struct Expected {
        Pixel from, to, text;
    };
    // Rows of 15 pixels; "Dee" does not fit after "Cy" and starts the second row.
    const std::vector<Expected> items = {
        {{40, 25}, {40, 25}, {40, 18}},
        {{82, 25}, {101, 25}, {106, 19}},
        {{138, 25}, {157, 25}, {162, 18}},
        {{40, 40}, {40, 40}, {40, 33}},
    };
    ASSERT_EQ(legend.items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(legend.items[i].sample_from, items[i].from);
        EXPECT_EQ(legend.items[i].sample_to, items[i].to);
        EXPECT_EQ(legend.items[i].text, items[i].text);
    }

    struct Empty {
        const char* name;
        PlotLayout layout;
        std::vector<LegendEntry> entries;
        std::vector<TextSize> sizes;
    };
    // A control 60 pixels high puts the plot's bottom at 34, while one row needs 18 + 15 + 3 = 36.
    // The legend is then dropped whole, not cut.
    const std::vector<Empty> empty = {
        {"no entries", layout, {}, {}},
        {"a plot too low for one row", layout_plot(300, 60, base_geometry, PlotRange{}), entries, sizes},
        {"an entry wider than the plot", layout, {{"long"}}, {{300, 15}}},
        {"no plot drawn", layout_plot(300, 200, base_geometry, {5, 5, 0, 1}), entries, sizes},
    };
    for (const Empty& c : empty) {
        SCOPED_TRACE(c.name);
        const LegendLayout none = layout_legend(c.layout, c.entries, c.sizes);
        EXPECT_FALSE(none.shown);
        EXPECT_TRUE(none.items.empty());
    }
}

TEST(GraphHits, TheNearestPointInTimeAndUnderTheMouse) {
    const std::vector<PlotPoint> points = {{0, 1}, {10, 2}, {20, 3}};
    // 5 lies midway between two points and goes to the earlier one; values outside the data go to
    // the nearest end.
    const std::vector<std::pair<double, std::size_t>> nearest = {{-5, 0}, {4, 0}, {5, 0}, {6, 1}, {15.5, 2}, {25, 2}};
    for (const auto& [x, index] : nearest) {
        SCOPED_TRACE(x);
        EXPECT_EQ(nearest_in_x(points, x), std::optional<std::size_t>(index));
    }
    EXPECT_EQ(nearest_in_x({}, 3), std::nullopt);

    // 300 x 200 over 0..100: x = 35 + 2.39 v, y = 174 - 1.61 v.
    const PlotLayout layout = layout_plot(300, 200, base_geometry, PlotRange{});
    std::vector<PlotSeries> series(4);
    // The fourth value shows a series and the last one lets the mouse pick it; either being false
    // keeps its points from being hit.
    series[0] = {0, PS_SOLID, 1, true, {{50, 50}, {60, 50}}, SeriesKind::dots, true};
    series[1] = {0, PS_SOLID, 1, true, {{50, 50}}, SeriesKind::line, true};
    series[2] = {0, PS_SOLID, 1, false, {{20, 20}}, SeriesKind::dots, true};
    series[3] = {0, PS_SOLID, 1, true, {{80, 80}}, SeriesKind::dots, false};
    struct Case {
        const char* name;
        Pixel mouse;
        std::optional<PointHit> hit;
    };
    // The shared point (50, 50) lies at (154.5, 93.5) and is drawn at (155, 94). The point (60,
    // 50) is drawn at (178, 94): the mouse at (181, 97) is about 4.2 pixels away, within the
    // radius of 5, while (179, 100) is 6 pixels too low.
    const std::vector<Case> cases = {
        {"on a point two series share: the later one", {155, 94}, PointHit{1, 0}},
        {"near the second point", {181, 97}, PointHit{0, 1}},
        {"just beyond the radius", {179, 100}, std::nullopt},
        {"a hidden series' point", {83, 142}, std::nullopt},
        {"a point not to be picked", {226, 45}, std::nullopt},
        {"outside the plot", {10, 94}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hit_point(series, layout, c.mouse, 5), c.hit);
    }
}

TEST(GraphCurves, TheLegendAndTheTextUnderTheMouse) {
    const std::array<std::uint32_t, 8> colours = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<std::string> names = {"Ann", "Bo", "Cy"};
    // Two flags a player, APM then EAPM: Ann shows only APM, Cy only EAPM, Bo neither. One visible
    // curve is enough for a name.
    const std::vector<bool> visible = {true, false, false, false, false, true};
    const auto texts = [](const std::vector<LegendEntry>& legend) {
        std::vector<std::string> all;
        for (const LegendEntry& entry : legend) all.push_back(entry.text);
        return all;
    };
    const std::vector<LegendEntry> both = graph_legend(names, colours, visible, true, true);
    EXPECT_EQ(texts(both), (std::vector<std::string>{"Ann", "Cy", "APM", "EAPM"}));
    ASSERT_EQ(both.size(), 4u);
    // Cy is second in the legend but keeps the colour of the third name, so hidden players do not
    // shift the colours.
    EXPECT_EQ(both[1].colour, 3u);
    EXPECT_FALSE(both[1].sample);
    EXPECT_TRUE(both[2].sample);
    EXPECT_EQ(both[2].pen_width, 1);
    EXPECT_EQ(both[3].pen_width, 2);
    EXPECT_EQ(texts(graph_legend(names, colours, {false, true, false, false, false, false}, false, true)),
              (std::vector<std::string>{"Ann", "EAPM"}));
    EXPECT_TRUE(graph_legend(names, colours, std::vector<bool>(6, false), true, true).empty());

    const PlotLayout layout = layout_plot(300, 200, base_geometry, PlotRange{});
    std::vector<PlotSeries> series(4);
    // Ann's EAPM and Bo's APM are hidden, yet the text gives both numbers for a player with at
    // least one visible curve. Cy has no series here and is not listed.
    series[0] = {0, PS_SOLID, 1, true, {{0, 10}, {50, 150}, {100, 20}}};
    series[1] = {0, PS_SOLID, 2, false, {{0, 5}, {50, 70}, {100, 9}}};
    series[2] = {0, PS_SOLID, 1, false, {{0, 1}}};
    series[3] = {0, PS_SOLID, 2, true, {{0, 2}, {100, 3}}};
    struct Case {
        const char* name;
        Pixel mouse;
        std::string text;
    };
    // Pixel 143 is (143 - 35) / 2.39, about 45.2 seconds, and the first line shows that time, not
    // a point's. Each curve is searched on its own: Ann's nearest point is at 50, while Bo's EAPM
    // has points at 0 and 100, and 0 is nearer.
    const std::vector<Case> cases = {
        {"near 45 seconds", {143, 100}, "00:00:45\nAnn: APM 150, EAPM 70\nBo: APM 1, EAPM 2"},
        {"at the right end", {274, 20}, "00:01:40\nAnn: APM 20, EAPM 9\nBo: APM 1, EAPM 3"},
        {"left of the plot", {30, 100}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graph_hover_text(layout, c.mouse, names, series), c.text);
    }
    // These were the only visible curves, so no player is left to list and the time goes too.
    series[0].visible = series[3].visible = false;
    EXPECT_EQ(graph_hover_text(layout, {143, 100}, names, series), "");
}

}  // namespace
}  // namespace vantora
