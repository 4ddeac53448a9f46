#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/game_summary.h"
#include "replay/action.h"

namespace vantora {

class Replay;

// Everything the plot and the Graph page compute without a window: where the plot area lies,
// how values become pixels, where the grid lines and labels go, the curves and their scale.

// The pen styles a series may name; the Graph page draws solid lines.
inline constexpr std::int32_t PS_SOLID = 0;
inline constexpr std::int32_t PS_DASH = 1;
inline constexpr std::int32_t PS_DOT = 2;
inline constexpr std::int32_t PS_DASHDOT = 3;
inline constexpr std::int32_t PS_DASHDOTDOT = 4;
inline constexpr std::int32_t PS_NULL = 5;

// A vertex in value units.
struct PlotPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PlotPoint&) const = default;
};

struct PlotRange {
    double x_min = 0;
    double x_max = 100;
    double y_min = 0;
    double y_max = 100;
    bool operator==(const PlotRange&) const = default;
};

// How a series is drawn: a polyline through its points in the series' pen, or a square dot of
// pen_width + 2 pixels at each point.
enum class SeriesKind { line, dots };

// One series of the plot.
struct PlotSeries {
    std::uint32_t colour = 0;  // 0x00BBGGRR
    std::int32_t pen_style = PS_SOLID;
    std::int32_t pen_width = 1;
    bool visible = false;
    std::vector<PlotPoint> points;
    SeriesKind kind = SeriesKind::line;
    // Its points can be picked with the mouse (hit_point).
    bool pickable = false;
};

// The plot area in pixels, the edges inclusive, with the range it shows.
struct PlotRect {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    PlotRange range{0, 0, 0, 0};
    bool operator==(const PlotRect&) const = default;
};

// Value to pixel: pixel = offset + (value - origin) * scale. y_scale is negative, as y grows upward.
struct PlotTransform {
    double x_offset = 0;
    double x_scale = 0;
    double x_origin = 0;
    double y_offset = 0;
    double y_scale = 0;
    double y_origin = 0;

    double pixel_x(double x) const { return x_offset + (x - x_origin) * x_scale; }
    double pixel_y(double y) const { return y_offset + (y - y_origin) * y_scale; }
};

// The margins around the plot area and the least pixels per grid line, as a control asks them.
struct PlotGeometry {
    int left_margin = 35;
    int right_margin = 25;
    int top_margin = 15;
    int bottom_margin = 25;
    int x_label_spacing = 60;
    int y_label_spacing = 25;
    bool operator==(const PlotGeometry&) const = default;
};

// One render's layout of a client area of width x height.
struct PlotLayout {
    PlotRect rect;
    PlotTransform transform;
    // Frame, grid, labels and series are drawn; otherwise the picture is only its black background.
    bool drawn = false;
    int vertical_lines = 0;    // nX, the x labels with them; none below 2
    int horizontal_lines = 0;  // nY, the y labels with them; none below 2
};

PlotLayout layout_plot(int width, int height, const PlotGeometry& geometry, const PlotRange& range);

// A pixel position.
struct Pixel {
    int x = 0;
    int y = 0;
    bool operator==(const Pixel&) const = default;
};

// A grid line at `value` of its axis, from one end to the other in pixels.
struct GridLine {
    double value = 0;
    Pixel from;
    Pixel to;
};

// The horizontal lines, bottom (y_min) first; empty when fewer than 2.
std::vector<GridLine> horizontal_grid_lines(const PlotLayout& layout);
// The vertical lines, left (x_min) first; empty when fewer than 2.
std::vector<GridLine> vertical_grid_lines(const PlotLayout& layout);

// The top left corner of a label of text_width x text_height: a y label ends 5 pixels left of the
// frame and is centred on its line, an x label is centred under its line 5 pixels below the plot.
Pixel y_label_position(const PlotLayout& layout, const GridLine& line, int text_width, int text_height);
Pixel x_label_position(const PlotLayout& layout, const GridLine& line, int text_width);

// A computed pixel coordinate: limited to -32768..32767 so that no drawing call overflows, then
// rounded half away from zero.
int to_pixel(double coordinate);

// Label texts: "%.2f"; whole seconds as "%02u:%02u:%02u"; a whole number as "%u". Values are
// truncated toward zero; those outside 0..4294967295 are first limited to that range.
std::string format_decimal_label(double value);
std::string format_time_label(double value);
std::string format_count_label(double value);

// Margins wide enough for the labels: the y labels beside the frame, the first and last x labels
// centred on the frame's sides, the top y label and the x labels within the height. Each margin
// is the larger of the base one and what the labels need.
struct LabelExtents {
    int widest_x = 0;
    int widest_y = 0;
    int height = 0;
};
PlotGeometry fit_labels(const PlotGeometry& base, const LabelExtents& labels);

// The legend: a black box in the plot's top left corner with one entry after the other, wrapped
// into rows at the plot's width; an entry is its text in its colour, after a short sample of a
// series' look when it has one.
struct LegendEntry {
    std::string text;
    std::uint32_t colour = 0xFFFFFF;
    bool sample = false;
    SeriesKind kind = SeriesKind::line;
    std::int32_t pen_style = PS_SOLID;
    std::int32_t pen_width = 1;
    bool operator==(const LegendEntry&) const = default;
};

struct TextSize {
    int width = 0;
    int height = 0;
};

struct LegendItem {
    // The sample runs from one end to the other; both equal without a sample.
    Pixel sample_from;
    Pixel sample_to;
    Pixel text;  // the text's top left corner
};

// The box's edges are inclusive; `items` holds the entries that fit, in order, positioned in the
// control's pixels. Nothing is shown without entries or room.
struct LegendLayout {
    bool shown = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<LegendItem> items;
};

inline constexpr int legend_padding = 4;
inline constexpr int legend_sample_length = 20;
inline constexpr int legend_sample_gap = 4;
inline constexpr int legend_entry_gap = 12;

// `sizes` holds each entry's text size, in entry order.
LegendLayout layout_legend(const PlotLayout& layout, std::span<const LegendEntry> entries,
                           std::span<const TextSize> sizes);

// The value at pixel x, the inverse of the transform.
double value_at_pixel_x(const PlotTransform& transform, double pixel);

// Inside the plot area, its frame included.
bool inside_plot(const PlotRect& rect, Pixel at);

// The index of the point nearest to x among points in ascending x; none when there are none.
std::optional<std::size_t> nearest_in_x(std::span<const PlotPoint> points, double x);

// The point of a visible, pickable series nearest to `mouse`, no farther than `radius` pixels
// (the later series on a tie, as it is drawn on top); none outside the plot area.
struct PointHit {
    std::size_t series = 0;
    std::size_t point = 0;
    bool operator==(const PointHit&) const = default;
};
std::optional<PointHit> hit_point(std::span<const PlotSeries> series, const PlotLayout& layout, Pixel mouse,
                                  int radius);

// The Graph page's curves.

// Every k-th action goes into a curve, so that none has more than 1024 points.
std::size_t thinning_step(std::size_t action_count);

// The APM and EAPM curve points of one player's actions: (seconds, local rate) of actions
// 0, k, 2k, ... with k the thinning step.
struct PlayerCurves {
    std::vector<PlotPoint> apm;
    std::vector<PlotPoint> eapm;
};
PlayerCurves player_curves(std::span<const Action* const> actions);

// Two series per active player, hidden: at 2j the APM curve (1 pixel), at 2j + 1 the EAPM curve
// (2 pixels), both solid in colours[j]. None when the replay is not loaded.
std::vector<PlotSeries> graph_series(const Replay& replay, std::span<const int> players,
                                     const std::array<std::uint32_t, 8>& colours);

// Which curves a refresh shows and the range it gives the plot.
struct CurveSelection {
    std::vector<bool> visible;  // by series index, two per row
    PlotRange range;
};
// Row j shows player slot players[j], ticked[j] tells whether it is chosen. The y range ends at
// the highest peak rate of the shown curves (100 when none), the x range at the last action.
CurveSelection select_curves(const GameSummary& summary, std::span<const int> players,
                             const std::vector<bool>& ticked, bool show_apm, bool show_eapm);

// The Graph page's legend: the name of each player with a curve shown, in the player's colour,
// then "APM" with a thin and "EAPM" with a thick line sample, each when its kind is shown.
std::vector<LegendEntry> graph_legend(std::span<const std::string> names, const std::array<std::uint32_t, 8>& colours,
                                      const std::vector<bool>& visible, bool show_apm, bool show_eapm);

// What the mouse at `mouse` shows over the Graph page's plot: the game time there, then for each
// player with a curve shown a line "name: APM a, EAPM e" with the rates of the curve points
// nearest in time. Empty outside the plot area or when no curve is shown.
std::string graph_hover_text(const PlotLayout& layout, Pixel mouse, std::span<const std::string> names,
                             std::span<const PlotSeries> series);

}  // namespace vantora
