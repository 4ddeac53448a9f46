/*
 * Computes the plot's geometry, texts, curves and hit tests from plain values, without touching a
 * window. layout_plot comes first: its PlotLayout carries the plot area, the value-to-pixel
 * transform and the line counts that the grid, label, legend and mouse functions read. Curves take
 * another path: graph_series thins each player's actions into an APM and EAPM pair, select_curves
 * picks the visible ones and the range, and graph_legend and graph_hover_text describe the result.
 * They share one index rule, series 2j and 2j + 1 for player row j, so it can't be changed in one
 * place alone.
 */
#include "views/graph_model.h"

#include <algorithm>
#include <cstdio>

#include "replay/game_header.h"
#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

// With the default margins and range, 400 x 300 pixels give left 35, right 374, top 13 and bottom
// 274, so x_scale is 339 / 100 = 3.39 and y_scale is -261 / 100 = -2.61.
PlotLayout layout_plot(int width, int height, const PlotGeometry& geometry, const PlotRange& range) {
    PlotLayout layout;
    PlotRect& rect = layout.rect;
    rect.left = geometry.left_margin;
    rect.bottom = height - geometry.bottom_margin - 1;
    rect.right = width - geometry.right_margin - 1;
    rect.top = geometry.top_margin - 2;
    rect.range = range;

    PlotTransform& transform = layout.transform;
    transform.x_offset = rect.left;
    transform.x_origin = range.x_min;
    transform.x_scale = static_cast<double>(rect.right - rect.left) / (range.x_max - range.x_min);
    transform.y_offset = rect.bottom;
    transform.y_origin = range.y_min;
    transform.y_scale = static_cast<double>(rect.top - rect.bottom) / (range.y_max - range.y_min);

    const int inner_width = width - geometry.left_margin - geometry.right_margin;
    const int inner_height = height - geometry.top_margin - geometry.bottom_margin;
    // Written so that a NaN span counts as empty too. An empty y span would divide by zero
    // like an empty x span, so it is treated the same way.
    layout.drawn = inner_width > 0 && inner_height > 0 && range.x_max - range.x_min > 0 &&
                   range.y_max - range.y_min > 0;
    if (layout.drawn) {
        // One line more than the whole spacings that fit, since both ends carry a line: 340 / 60 +
        // 1 = 6 for a width of 400 with default margins. The max keeps a spacing of 0 from
        // dividing by zero. A side shorter than one spacing gives 1, which grid_lines turns into
        // no lines.
        layout.vertical_lines = inner_width / std::max(geometry.x_label_spacing, 1) + 1;
        layout.horizontal_lines = inner_height / std::max(geometry.y_label_spacing, 1) + 1;
    }
    return layout;
}

namespace {

// `count` lines at even values from `min` to `max`, each made by `line` from its value; none
// when fewer than 2.
template <typename MakeLine>
std::vector<GridLine> grid_lines(int count, double min, double max, MakeLine line) {
    std::vector<GridLine> lines;
    // A single line would make count - 1 zero in the division below.
    if (count < 2) return lines;
    lines.reserve(static_cast<std::size_t>(count));
    // Each value comes from its index rather than from the previous value, so rounding errors
    // don't add up: 6 lines over 0..100 lie at 0, 20, 40, 60, 80 and 100.
    for (int i = 0; i < count; ++i) lines.push_back(line(min + (max - min) * i / (count - 1)));
    return lines;
}

}  // namespace

std::vector<GridLine> horizontal_grid_lines(const PlotLayout& layout) {
    const PlotRange& range = layout.rect.range;
    const PlotTransform& t = layout.transform;
    // The ends are computed even for a layout that isn't drawn, whose scale may be infinite or
    // NaN; to_pixel limits them, and the line count of 0 then yields an empty list.
    const int left = to_pixel(t.pixel_x(range.x_min));
    const int right = to_pixel(t.pixel_x(range.x_max));
    return grid_lines(layout.horizontal_lines, range.y_min, range.y_max, [&](double v) {
        const int y = to_pixel(t.pixel_y(v));
        return GridLine{v, {left, y}, {right, y}};
    });
}

std::vector<GridLine> vertical_grid_lines(const PlotLayout& layout) {
    const PlotRange& range = layout.rect.range;
    const PlotTransform& t = layout.transform;
    const int bottom = to_pixel(t.pixel_y(range.y_min));
    const int top = to_pixel(t.pixel_y(range.y_max));
    return grid_lines(layout.vertical_lines, range.x_min, range.x_max, [&](double v) {
        const int x = to_pixel(t.pixel_x(v));
        return GridLine{v, {x, bottom}, {x, top}};
    });
}

// With the frame at x 35 and a line at y 100, a 20 x 13 label ends at x 30 and y 106, so its
// corner is (10, 93).
Pixel y_label_position(const PlotLayout& layout, const GridLine& line, int text_width, int text_height) {
    const int right = layout.rect.left - 5;
    const int bottom = line.from.y + text_height / 2;
    return {right - text_width, bottom - text_height};
}

Pixel x_label_position(const PlotLayout& layout, const GridLine& line, int text_width) {
    return {line.from.x - text_width / 2, layout.rect.bottom + 5};
}

int to_pixel(double coordinate) {
    // The comparisons are written so that NaN ends at the lower limit instead of in the cast.
    double limited = coordinate >= -32768.0 ? coordinate : -32768.0;
    limited = limited <= 32767.0 ? limited : 32767.0;
    // The cast drops the fraction, so the half is added away from zero first: 2.5 becomes 3 and
    // -2.5 becomes -3. At the limits the added half is dropped again, so the result stays in
    // range.
    return static_cast<int>(limited >= 0 ? limited + 0.5 : limited - 0.5);
}

namespace {

// Truncated toward zero within the range of the "%u" conversions.
unsigned whole(double value) {
    // The negated test also sends NaN to 0. Converting NaN or a value beyond the unsigned range
    // would be undefined, hence both checks before the cast.
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned>(value);
}

}  // namespace

std::string format_decimal_label(double value) {
    char text[64];
    // A huge value can need more than 63 characters; snprintf then cuts the text but still
    // terminates it.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string format_time_label(double value) {
    // 3725.9 becomes 3725 and prints as 01:02:05. Hours are not wrapped at 24, and even the
    // largest value needs just 7 digits for them, which fits the buffer.
    const unsigned s = whole(value);
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", s / 3600, s % 3600 / 60, s % 60);
    return text;
}

std::string format_count_label(double value) { return std::to_string(whole(value)); }

PlotGeometry fit_labels(const PlotGeometry& base, const LabelExtents& labels) {
    PlotGeometry fitted = base;
    // Rounded up so that an odd width keeps its extra pixel: 51 needs 26 on either side.
    const int half_x = (labels.widest_x + 1) / 2;
    // A y label ends 5 pixels left of the frame; an x label sits centred on the first and the
    // last vertical line, which lie on the frame's sides.
    fitted.left_margin = std::max({base.left_margin, labels.widest_y + 5, half_x});
    fitted.right_margin = std::max(base.right_margin, half_x);
    // The top y label is centred on the frame's top 2 pixels above the margin; the x labels start
    // 5 pixels below the plot's bottom, which lies a pixel above the margin.
    fitted.top_margin = std::max(base.top_margin, labels.height - labels.height / 2 + 2);
    // A label 13 pixels high gets a margin of at least 17: it then starts at height - 13 and its
    // last row is height - 1.
    fitted.bottom_margin = std::max(base.bottom_margin, labels.height + 4);
    return fitted;
}

// Places entries left to right, wrapping where the next one would cross the right limit, and sizes
// the box to what was placed. In a plot with left 35, a first entry with a sample and a 30 pixel
// text starts at x 40 and takes 24 + 30 = 54 pixels; the next starts at 40 + 54 + 12 = 106. If it
// is the only entry, the box ends at 97.
LegendLayout layout_legend(const PlotLayout& layout, std::span<const LegendEntry> entries,
                           std::span<const TextSize> sizes) {
    LegendLayout legend;
    if (!layout.drawn || entries.empty()) return legend;
    const PlotRect& plot = layout.rect;
    // Inside the frame.
    const int left = plot.left + 1;
    const int top = plot.top + 1;
    const int right_limit = plot.right - 1;
    const int bottom_limit = plot.bottom - 1;
    int row_height = 0;
    for (std::size_t i = 0; i < entries.size() && i < sizes.size(); ++i) row_height = std::max(row_height, sizes[i].height);
    // Keeps rows apart, and the sample's middle inside its row, when the texts measure less than 3
    // pixels high.
    row_height = std::max(row_height, 3);

    int x = left + legend_padding;
    int row_top = top + legend_padding;
    int widest = x;
    int last_row_top = row_top;
    for (std::size_t i = 0; i < entries.size() && i < sizes.size(); ++i) {
        const int sample = entries[i].sample ? legend_sample_length + legend_sample_gap : 0;
        const int width = sample + sizes[i].width;
        // An entry already at the start of a row is not wrapped: a new row would be no wider, so
        // one that is too wide goes straight to the check that ends the loop.
        const bool row_started = x > left + legend_padding;
        if (row_started && x + width + legend_padding - 1 > right_limit) {
            x = left + legend_padding;
            row_top += row_height;
        }
        // The first entry without room ends the list, even if a shorter one after it would fit.
        // Thus items[i] belongs to entries[i], and callers can pair them by index.
        if (x + width + legend_padding - 1 > right_limit || row_top + row_height + legend_padding - 1 > bottom_limit) break;
        const int middle = row_top + row_height / 2;
        LegendItem item;
        item.sample_from = {x, middle};
        item.sample_to = entries[i].sample ? Pixel{x + legend_sample_length - 1, middle} : item.sample_from;
        item.text = {x + sample, row_top + (row_height - sizes[i].height) / 2};
        legend.items.push_back(item);
        // Set after an entry is placed, so a row begun for an entry that then did not fit does not
        // make the box taller.
        last_row_top = row_top;
        widest = std::max(widest, x + width);
        x += width + legend_entry_gap;
    }
    if (legend.items.empty()) return legend;
    legend.shown = true;
    legend.left = left;
    legend.top = top;
    legend.right = widest + legend_padding - 1;
    legend.bottom = last_row_top + row_height + legend_padding - 1;
    return legend;
}

// x_scale must not be zero. With offset 35, origin 0 and scale 3.39, pixel 374 gives back 100.
double value_at_pixel_x(const PlotTransform& transform, double pixel) {
    return transform.x_origin + (pixel - transform.x_offset) / transform.x_scale;
}

bool inside_plot(const PlotRect& rect, Pixel at) {
    return at.x >= rect.left && at.x <= rect.right && at.y >= rect.top && at.y <= rect.bottom;
}

// A binary search finds the first point at or after x, and the point before it is the other
// candidate. Halfway between two the earlier wins: for points at 10 and 20, 15 gives index 0 and
// 16 gives index 1.
std::optional<std::size_t> nearest_in_x(std::span<const PlotPoint> points, double x) {
    if (points.empty()) return std::nullopt;
    const auto after = std::lower_bound(points.begin(), points.end(), x,
                                        [](const PlotPoint& p, double value) { return p.x < value; });
    if (after == points.begin()) return 0;
    if (after == points.end()) return points.size() - 1;
    const auto before = after - 1;
    const std::size_t index = static_cast<std::size_t>(after - points.begin());
    return x - before->x <= after->x - x ? index - 1 : index;
}

// Compares squared pixel distances against a limit that shrinks with each hit, which spares the
// square root. Points are not clipped, so one just outside the plot can be picked from inside it.
std::optional<PointHit> hit_point(std::span<const PlotSeries> series, const PlotLayout& layout, Pixel mouse,
                                  int radius) {
    if (!layout.drawn || !inside_plot(layout.rect, mouse)) return std::nullopt;
    std::optional<PointHit> best;
    double best_distance = static_cast<double>(radius) * radius;
    for (std::size_t s = 0; s < series.size(); ++s) {
        if (!series[s].visible || !series[s].pickable) continue;
        const std::vector<PlotPoint>& points = series[s].points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double dx = layout.transform.pixel_x(points[i].x) - mouse.x;
            const double dy = layout.transform.pixel_y(points[i].y) - mouse.y;
            const double distance = dx * dx + dy * dy;
            // Equality counts, so a point exactly on the radius is hit (3 and 4 pixels away with
            // radius 5 gives 25 <= 25) and a later point replaces an equally near one. A NaN
            // distance fails the test.
            if (distance <= best_distance) {
                best_distance = distance;
                best = PointHit{s, i};
            }
        }
    }
    return best;
}

// The added 1 keeps the step from being 0, which would stall the loop in player_curves. 1023
// actions give step 1, 1024 give step 2 and 512 points, 5000 give step 5 and 1000 points.
std::size_t thinning_step(std::size_t action_count) { return action_count / 1024 + 1; }

// The actions must be non-null and in frame order, because nearest_in_x later searches the curves
// by ascending time. The last action is skipped unless its index is a multiple of the step.
PlayerCurves player_curves(std::span<const Action* const> actions) {
    PlayerCurves curves;
    const std::size_t step = thinning_step(actions.size());
    // Division rounded up, as index 0 is always taken: 2050 actions with step 3 give 684 points.
    const std::size_t points = (actions.size() + step - 1) / step;
    curves.apm.reserve(points);
    curves.eapm.reserve(points);
    for (std::size_t i = 0; i < actions.size(); i += step) {
        const Action& action = *actions[i];
        const double x = frames_to_seconds(action.frame);
        curves.apm.push_back({x, static_cast<double>(action.local_apm)});
        curves.eapm.push_back({x, static_cast<double>(action.local_eapm)});
    }
    return curves;
}

std::vector<PlotSeries> graph_series(const Replay& replay, std::span<const int> players,
                                     const std::array<std::uint32_t, 8>& colours) {
    std::vector<PlotSeries> series;
    if (!replay.loaded) return series;
    // Players beyond the eighth have no colour and get no curves.
    for (std::size_t j = 0; j < players.size() && j < colours.size(); ++j) {
        PlayerCurves curves = player_curves(replay.player_actions(players[j]));
        series.push_back({colours[j], PS_SOLID, 1, false, std::move(curves.apm)});
        series.push_back({colours[j], PS_SOLID, 2, false, std::move(curves.eapm)});
    }
    return series;
}

CurveSelection select_curves(const GameSummary& summary, std::span<const int> players,
                             const std::vector<bool>& ticked, bool show_apm, bool show_eapm) {
    CurveSelection selection;
    selection.visible.assign(2 * players.size(), false);
    std::uint32_t peak = 0;
    for (std::size_t j = 0; j < players.size(); ++j) {
        const int slot = players[j];
        // An unknown slot leaves its two flags false but keeps its place, so later rows still
        // match their series.
        if (slot < 0 || slot >= static_cast<int>(summary.players.size())) continue;
        const PlayerSummary& player = summary.players[static_cast<std::size_t>(slot)];
        const bool chosen = j < ticked.size() && ticked[j];
        selection.visible[2 * j] = chosen && show_apm;
        selection.visible[2 * j + 1] = chosen && show_eapm;
        if (selection.visible[2 * j]) peak = std::max(peak, player.peak_local_apm);
        if (selection.visible[2 * j + 1]) peak = std::max(peak, player.peak_local_eapm);
    }
    selection.range.x_min = 0;
    selection.range.x_max = frames_to_seconds(summary.last_action_time);
    selection.range.y_min = 0;
    // A peak of 0 would make the y span empty, and layout_plot would then mark the plot as not
    // drawn. The peaks come from the summary, so the curve points need not be scanned.
    selection.range.y_max = peak == 0 ? 100 : peak;
    return selection;
}

}  // namespace vantora

namespace vantora {

std::vector<LegendEntry> graph_legend(std::span<const std::string> names, const std::array<std::uint32_t, 8>& colours,
                                      const std::vector<bool>& visible, bool show_apm, bool show_eapm) {
    std::vector<LegendEntry> legend;
    for (std::size_t j = 0; j < names.size() && j < colours.size(); ++j) {
        const bool shown = (2 * j < visible.size() && visible[2 * j]) || (2 * j + 1 < visible.size() && visible[2 * j + 1]);
        if (shown) legend.push_back({names[j], colours[j]});
    }
    // Without a shown player the line samples would explain nothing, so the legend stays empty.
    if (legend.empty()) return legend;
    constexpr std::uint32_t light_grey = 0xC0C0C0;
    // Grey belongs to no particular player here; the pen widths 1 and 2 are those graph_series
    // gives the two kinds of curve.
    if (show_apm) legend.push_back({"APM", light_grey, true, SeriesKind::line, PS_SOLID, 1});
    if (show_eapm) legend.push_back({"EAPM", light_grey, true, SeriesKind::line, PS_SOLID, 2});
    return legend;
}

std::string graph_hover_text(const PlotLayout& layout, Pixel mouse, std::span<const std::string> names,
                             std::span<const PlotSeries> series) {
    if (!layout.drawn || !inside_plot(layout.rect, mouse)) return {};
    const double seconds = value_at_pixel_x(layout.transform, mouse.x);
    std::string text = format_time_label(seconds);
    bool any = false;
    // An empty curve reads as "0"; other rates lose their fraction, so 179.9 shows as 179.
    const auto rate_at = [&](const PlotSeries& curve) {
        const std::optional<std::size_t> at = nearest_in_x(curve.points, seconds);
        return at ? format_count_label(curve.points[*at].y) : std::string("0");
    };
    for (std::size_t j = 0; j < names.size() && 2 * j + 1 < series.size(); ++j) {
        const PlotSeries& apm = series[2 * j];
        const PlotSeries& eapm = series[2 * j + 1];
        // One visible curve is enough for the player's line, which then gives both rates, the
        // hidden curve's included.
        if (!apm.visible && !eapm.visible) continue;
        text += "\n" + names[j] + ": APM " + rate_at(apm) + ", EAPM " + rate_at(eapm);
        any = true;
    }
    // The time alone is dropped, so no tooltip appears over a plot without curves.
    return any ? text : std::string();
}

}  // namespace vantora
