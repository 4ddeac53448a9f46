// The plot control's pictures: background, frame, grid and labels where the geometry puts them,
// series in their pens and clipped to the plot area, and the screen showing what a paint draws.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "tests/gui/gui_test_support.h"
#include "views/graph_control.h"
#include "views/graph_model.h"
#include "views/time_graph_control.h"

namespace vantora {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb pixel(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }

constexpr Rgb black{0, 0, 0};
constexpr Rgb grey{128, 128, 128};
constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};

bool whitish(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Pixels of `image` inside `area` for which `test` holds.
template <class Test>
int count_in(const wxImage& image, const wxRect& area, Test test) {
    int count = 0;
    const wxRect clipped = area.Intersect(wxRect(image.GetSize()));
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
        for (int x = clipped.x; x < clipped.x + clipped.width; ++x) count += test(pixel(image, x, y)) ? 1 : 0;
    }
    return count;
}

class GraphControlTest : public test::FrameTest {
protected:
    // The control in the frame with a client area of `size`, shown.
    std::unique_ptr<GraphControl> make_plot(wxSize size) {
        auto plot = std::make_unique<GraphControl>();
        if (!plot->create(frame_)) {
            ADD_FAILURE() << "the control cannot be made";
            return plot;
        }
        plot->hwnd->SetClientSize(size);
        plot->hwnd->Show();
        test::pump_events();
        return plot;
    }

    // What one paint draws, painted into a bitmap.
    static wxImage painted(GraphControl& plot) {
        wxBitmap bitmap(plot.hwnd->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            plot.paint(&dc);
        }
        return bitmap.ConvertToImage();
    }

    // The layout of the margins the last paint chose, widened where a label needs more room.
    static PlotLayout layout_of(const GraphControl& plot) {
        const wxSize size = plot.hwnd->GetClientSize();
        return layout_plot(size.x, size.y, plot.geometry, plot.range);
    }

    static PlotSeries series(std::uint32_t colour, int width, std::vector<PlotPoint> points, bool visible = true) {
        return {colour, PS_SOLID, width, visible, std::move(points)};
    }
};

TEST_F(GraphControlTest, AHiddenChildOfItsOwnClassWithTheDefaultRange) {
    GraphControl plot;
    EXPECT_EQ(plot.range, (PlotRange{0, 100, 0, 100}));
    EXPECT_TRUE(plot.series.empty());
    EXPECT_TRUE(plot.label_font.IsOk());
    EXPECT_EQ(plot.label_font.GetFamily(), wxFONTFAMILY_ROMAN);
    EXPECT_EQ(plot.label_font.GetNumericWeight(), wxFONTWEIGHT_THIN);
    ASSERT_TRUE(plot.create(frame_));
    EXPECT_EQ(plot.hwnd->GetName(), "OSC_VIEW_CLASS");
    EXPECT_EQ(plot.hwnd->GetParent(), frame_);
    EXPECT_FALSE(plot.hwnd->IsShown());
    // Only the paint draws: nothing erases the window before it.
    EXPECT_EQ(plot.hwnd->GetBackgroundStyle(), wxBG_STYLE_PAINT);
}

TEST_F(GraphControlTest, BlackWithTheFrameGridAndLabelsWhereTheGeometryPutsThem) {
    for (const wxSize size : {wxSize(200, 100), wxSize(430, 260), wxSize(100, 100)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        auto plot = make_plot(size);
        const wxImage image = painted(*plot);
        const PlotLayout layout = layout_of(*plot);
        ASSERT_TRUE(layout.drawn);
        const PlotRect& r = layout.rect;
        EXPECT_EQ(plot->plot_rect, r);
        EXPECT_DOUBLE_EQ(plot->transform.y_scale, layout.transform.y_scale);

        EXPECT_EQ(pixel(image, 0, 0), black);
        EXPECT_EQ(pixel(image, size.x - 1, size.y - 1), black);
        EXPECT_EQ(pixel(image, size.x - 1, 0), black);
        // The frame, at the middle of each side.
        EXPECT_EQ(pixel(image, r.left, (r.top + r.bottom) / 2), grey);
        EXPECT_EQ(pixel(image, r.right, (r.top + r.bottom) / 2), grey);
        EXPECT_EQ(pixel(image, (r.left + r.right) / 2, r.top), grey);
        EXPECT_EQ(pixel(image, (r.left + r.right) / 2, r.bottom), grey);

        // Every grid line, between two lines of the other direction, and black between lines.
        const std::vector<GridLine> rows = horizontal_grid_lines(layout);
        const std::vector<GridLine> columns = vertical_grid_lines(layout);
        ASSERT_EQ(static_cast<int>(rows.size()), layout.horizontal_lines);
        const int between_x = columns.size() >= 2 ? (columns[0].from.x + columns[1].from.x) / 2 : (r.left + r.right) / 2;
        const int between_y = (rows[0].from.y + rows[1].from.y) / 2;
        for (const GridLine& row : rows) EXPECT_EQ(pixel(image, between_x, row.from.y), grey) << row.value;
        for (const GridLine& column : columns) EXPECT_EQ(pixel(image, column.from.x, between_y), grey) << column.value;
        EXPECT_EQ(pixel(image, between_x, between_y), black);

        // White labels left of the frame and, with vertical lines only, below it; nothing white in the plot.
        EXPECT_GT(count_in(image, wxRect(0, 0, r.left - 5, size.y), whitish), 0);
        EXPECT_EQ(count_in(image, wxRect(r.left - 4, r.top, 4, r.bottom - r.top), whitish), 0);
        const int below = count_in(image, wxRect(r.left, r.bottom + 5, size.x - r.left, size.y - r.bottom - 5), whitish);
        if (columns.empty()) {
            EXPECT_EQ(below, 0);
        } else {
            EXPECT_GT(below, 0);
        }
        EXPECT_EQ(count_in(image, wxRect(r.left + 1, r.top + 1, r.right - r.left - 1, r.bottom - r.top - 1), whitish), 0);
        plot->hwnd->Destroy();
    }
}

TEST_F(GraphControlTest, SeriesInTheirPensLaterOverEarlierAndClippedToThePlot) {
    auto plot = make_plot(wxSize(400, 300));
    plot->series.push_back(series(0x0000FF, 2, {{0, 50}, {100, 50}}));
    plot->series.push_back(series(0x00FF00, 1, {{50, 0}, {50, 100}}));
    // Far outside on every side, and below the range: drawn toward the 16-bit limits and clipped.
    plot->series.push_back(series(0x00FF00, 3, {{25, 25}, {1e9, -1e9}, {-1e9, 1e12}, {75, -40}, {25, 25}}));
    plot->series.push_back(series(0xFF0000, 5, {{0, 0}, {100, 100}}, false));
    plot->series.push_back(series(0xFF0000, 5, {{10, 90}}));
    plot->series.push_back(series(0xFF0000, 5, {}));
    const wxImage image = painted(*plot);
    const PlotLayout layout = layout_of(*plot);
    const PlotRect& r = layout.rect;
    const int row = to_pixel(layout.transform.pixel_y(50));
    const int column = to_pixel(layout.transform.pixel_x(50));
    const int quarter = to_pixel(layout.transform.pixel_x(12));

    // The pens' widths, across the lines' centres.
    const auto is_red = [](Rgb c) { return c == red; };
    const auto is_green = [](Rgb c) { return c == green; };
    EXPECT_EQ(pixel(image, quarter, row), red);
    EXPECT_EQ(count_in(image, wxRect(quarter, row - 5, 1, 11), is_red), 2);
    EXPECT_EQ(count_in(image, wxRect(column - 5, to_pixel(layout.transform.pixel_y(80)), 11, 1), is_green), 1);
    // Later series over earlier ones.
    EXPECT_EQ(pixel(image, column, row), green);

    // Nothing of any series outside the plot area, and nothing of the hidden one or the one-point one.
    const auto coloured = [](Rgb c) { return c.r != c.g || c.g != c.b; };
    const wxRect inside(r.left, r.top, r.right + 1 - r.left, r.bottom + 1 - r.top);
    int outside = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (!inside.Contains(x, y) && coloured(pixel(image, x, y))) ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(count_in(image, inside, is_green), 100);
    EXPECT_EQ(count_in(image, wxRect(image.GetSize()), [](Rgb c) { return c.b > 100 && c.r < 100; }), 0);
}

TEST_F(GraphControlTest, AnEmptyRangeOrNoRoomInsideTheMarginsGivesOnlyBlack) {
    struct Case {
        const char* name;
        wxSize size;
        PlotRange range;
    };
    const std::vector<Case> cases = {
        {"empty x range", wxSize(300, 200), {40, 40, 0, 100}},
        {"reversed x range", wxSize(300, 200), {40, 10, 0, 100}},
        {"empty y range", wxSize(300, 200), {0, 100, 7, 7}},
        {"too narrow", wxSize(60, 200), {0, 100, 0, 100}},
        {"too low", wxSize(300, 40), {0, 100, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plot = make_plot(c.size);
        plot->series.push_back(series(0x0000FF, 2, {{0, 0}, {100, 100}}));
        plot->set_range(c.range, false);
        const wxImage image = painted(*plot);
        EXPECT_EQ(count_in(image, wxRect(image.GetSize()), [](Rgb p) { return p != black; }), 0);
        plot->hwnd->Destroy();
    }
}

TEST_F(GraphControlTest, TheScreenShowsWhatAPaintDrawsAfterEachChange) {
    auto plot = make_plot(wxSize(320, 200));
    plot->series.push_back(series(0x00FF00, 2, {{0, 10}, {60, 90}, {120, 30}}));
    const auto same_as_painted = [&] {
        const wxImage shown = test::capture(plot->hwnd).ConvertToImage();
        const wxImage expected = painted(*plot);
        int differing = 0;
        for (int y = 0; y < expected.GetHeight(); ++y) {
            for (int x = 0; x < expected.GetWidth(); ++x) differing += pixel(shown, x, y) == pixel(expected, x, y) ? 0 : 1;
        }
        return differing;
    };
    // New series show at the next paint.
    plot->hwnd->Refresh(false);
    test::pump_events();
    EXPECT_EQ(same_as_painted(), 0);
    // A new range with redraw is shown without waiting for the event loop.
    plot->set_range({0, 120, 0, 100}, true);
    EXPECT_EQ(same_as_painted(), 0);
    // Growing and shrinking repaint the whole picture.
    for (const wxSize size : {wxSize(500, 300), wxSize(250, 150)}) {
        plot->hwnd->SetClientSize(size);
        test::pump_events();
        EXPECT_EQ(same_as_painted(), 0) << size.x << "x" << size.y;
    }
}

TEST_F(GraphControlTest, TheLastTimeLabelStaysInsideTheControl) {
    // A game of half an hour: "00:30:00" under the right side of the frame.
    for (const int width : {400, 641, 1280}) {
        SCOPED_TRACE(width);
        TimeGraphControl plot;
        ASSERT_TRUE(plot.create(frame_));
        plot.hwnd->SetClientSize(width, 240);
        plot.set_range({0, 1800, 0, 300}, false);
        const wxImage image = painted(plot);
        const std::vector<GridLine> columns = vertical_grid_lines(plot.layout);
        ASSERT_GE(columns.size(), 2u);
        wxMemoryDC measure;
        measure.SetFont(plot.label_font);
        const int label = measure.GetTextExtent("00:30:00").x;
        EXPECT_GE(plot.geometry.right_margin, (label + 1) / 2);
        EXPECT_LE(x_label_position(plot.layout, columns.back(), label).x + label, width);
        // The label's ink reaches to the right of the frame, and the last column stays black.
        const PlotRect& r = plot.layout.rect;
        EXPECT_GT(count_in(image, wxRect(r.right + 1, r.bottom + 5, width - r.right - 1, 240 - r.bottom - 5), whitish), 0);
        EXPECT_EQ(count_in(image, wxRect(width - 1, 0, 1, 240), whitish), 0);
        plot.hwnd->Destroy();
    }
}

TEST_F(GraphControlTest, TheLegendCoversOnlyItsBoxInThePlotsTopLeftCorner) {
    auto plot = make_plot(wxSize(400, 300));
    plot->series.push_back(series(0x0000FF, 2, {{0, 95}, {100, 5}}));
    plot->series.push_back(series(0x00FF00, 1, {{0, 90}, {100, 90}}));
    const wxImage without = painted(*plot);
    plot->legend = {{"Ann", 0x0000FF}, {"APM", 0xC0C0C0, true, SeriesKind::line, PS_SOLID, 1},
                    {"EAPM", 0xC0C0C0, true, SeriesKind::line, PS_SOLID, 2}};
    const wxImage with = painted(*plot);
    const LegendLayout& legend = plot->legend_layout;
    ASSERT_TRUE(legend.shown);
    const PlotRect& r = plot->plot_rect;
    EXPECT_EQ(legend.left, r.left + 1);
    EXPECT_EQ(legend.top, r.top + 1);
    const wxRect box(wxPoint(legend.left, legend.top), wxPoint(legend.right, legend.bottom));
    int changed_outside = 0;
    for (int y = 0; y < with.GetHeight(); ++y) {
        for (int x = 0; x < with.GetWidth(); ++x) {
            if (!box.Contains(x, y) && pixel(with, x, y) != pixel(without, x, y)) ++changed_outside;
        }
    }
    EXPECT_EQ(changed_outside, 0);
    // A grey frame around black, the name in its colour, the samples one and two pixels high.
    EXPECT_EQ(pixel(with, legend.left, (legend.top + legend.bottom) / 2), grey);
    EXPECT_EQ(pixel(with, legend.right, legend.top), grey);
    const auto is_red = [](Rgb c) { return c.r > 150 && c.g < 100 && c.b < 100; };
    const LegendItem& name = legend.items[0];
    EXPECT_GT(count_in(with, wxRect(name.text.x, name.text.y, 30, 15), is_red), 0);
    const auto sample_height = [&](const LegendItem& item) {
        return count_in(with, wxRect(item.sample_from.x + 5, item.sample_from.y - 4, 1, 9),
                        [](Rgb c) { return c == Rgb{192, 192, 192}; });
    };
    EXPECT_EQ(sample_height(legend.items[1]), 1);
    EXPECT_EQ(sample_height(legend.items[2]), 2);
    // The curves pass under the box and show again beyond it.
    EXPECT_EQ(count_in(with, box, [](Rgb c) { return c == green; }), 0);
    EXPECT_GT(count_in(with, wxRect(legend.right + 1, r.top, r.right - legend.right, r.bottom - r.top), [](Rgb c) { return c == green; }), 0);

    // Without the room for it, the legend is left out.
    plot->hwnd->SetClientSize(200, 45);
    const wxImage low = painted(*plot);
    EXPECT_FALSE(plot->legend_layout.shown);
    plot->legend.clear();
    const wxImage low_without = painted(*plot);
    int differing = 0;
    for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 200; ++x) differing += pixel(low, x, y) == pixel(low_without, x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(GraphControlTest, TheMouseShowsItsTooltipAndADoubleClickReachesTheOwner) {
    auto plot = make_plot(wxSize(300, 200));
    std::vector<Pixel> asked;
    plot->hover_text = [&](Pixel at) {
        asked.push_back(at);
        return at.x > 100 ? "right of 100" : "";
    };
    std::vector<Pixel> double_clicks;
    plot->double_clicked = [&](Pixel at) { double_clicks.push_back(at); };
    const auto move_to = [&](int x, int y) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(x, y));
        motion.SetEventObject(plot->hwnd);
        plot->hwnd->GetEventHandler()->ProcessEvent(motion);
    };
    move_to(150, 40);
    ASSERT_NE(plot->hwnd->GetToolTip(), nullptr);
    EXPECT_EQ(plot->hwnd->GetToolTipText(), "right of 100");
    move_to(50, 40);
    EXPECT_EQ(plot->hwnd->GetToolTip(), nullptr);
    EXPECT_EQ(asked, (std::vector<Pixel>{{150, 40}, {50, 40}}));

    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(wxPoint(120, 60));
    click.SetEventObject(plot->hwnd);
    plot->hwnd->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(double_clicks, (std::vector<Pixel>{{120, 60}}));
}

// A plot whose x labels its owner chooses, as the Trends page's dates.
class NamedColumns : public GraphControl {
public:
    std::string format_x_label(double) const override { return text; }
    std::string text = "i";
};

TEST_F(GraphControlTest, NewLabelTextsOfTheSameRangeShowAtTheNextPaint) {
    NamedColumns plot;
    ASSERT_TRUE(plot.create(frame_));
    plot.hwnd->SetClientSize(300, 200);
    const wxImage narrow = painted(plot);
    const PlotRect r = plot.plot_rect;
    const wxRect below(0, r.bottom + 5, 300, 200 - r.bottom - 5);
    plot.text = "WWWWWW";
    const wxImage wide = painted(plot);
    EXPECT_GT(count_in(wide, below, whitish), 3 * count_in(narrow, below, whitish));
    plot.hwnd->Destroy();
}

}  // namespace
}  // namespace vantora
