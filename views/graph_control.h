#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

#include "ui/custom_window.h"
#include "views/graph_model.h"
#include "views/pixel_lines.h"

namespace vantora {

// A child window that plots series over a value range: black background, grey frame and grid,
// white labels, each visible series in its own pen (a polyline or dots), clipped to the plot area,
// and a legend in the plot's top left corner. The owner fills `series` and `legend`, sets their
// visibility and the range; the window is created hidden and the owner shows it. The margins grow
// where a label would not fit inside the window.
//
// Every paint renders the whole picture into an off-screen bitmap and copies it in one step, and
// the background is never erased on its own, so nothing flickers on repaint or resize. The series
// are drawn straight into the bitmap's pixels; the labels and the legend's texts, drawn by the
// toolkit, are kept from one paint to the next until what they show changes.
class GraphControl : public CustomWindow {
public:
    GraphControl();

    bool create(wxWindow* parent) override;

    virtual std::string format_x_label(double value) const;
    virtual std::string format_y_label(double value) const;
    virtual int left_margin() const { return 35; }
    virtual int right_margin() const { return 25; }
    virtual int top_margin() const { return 15; }
    virtual int bottom_margin() const { return 25; }
    // The least pixels per vertical and per horizontal grid line.
    virtual int x_label_spacing() const { return 60; }
    virtual int y_label_spacing() const { return 25; }
    virtual void on_paint(wxWindow* hwnd);
    // Erases nothing: the paint covers every pixel. False, as nothing was erased.
    virtual bool on_erase_background(wxWindow* hwnd, wxDC& dc);

    bool handle_message(wxWindow* hwnd, wxEvent& event) override;

    // Makes `range` the one shown; with `redraw` the window is repainted at once.
    void set_range(const PlotRange& new_range, bool redraw);

    // Renders the client area off-screen and copies it to `dc` at (0, 0); without a device
    // context, to the window itself.
    void paint(wxDC* dc);
    // Draws the whole picture for a client area of `size` into `dc`.
    void render(wxDC& dc, wxSize size);
    // The whole picture for a client area of `size`.
    const wxBitmap& picture(wxSize size);

    // Called on a mouse move over the control with its position; the text it gives is shown as the
    // control's tooltip, none when empty.
    std::function<std::string(Pixel)> hover_text;
    // Called on a double click with its position.
    std::function<void(Pixel)> double_clicked;

    void on_mouse_move(wxWindow* hwnd, int x, int y, unsigned key_flags) override;

    std::vector<PlotSeries> series;
    std::vector<LegendEntry> legend;
    PlotRange range;
    // The layout of the last render: margins, plot area, transform, grid and legend.
    PlotGeometry geometry;
    PlotLayout layout;
    LegendLayout legend_layout;
    // The transform and the plot area of the last render.
    PlotTransform transform;
    PlotRect plot_rect;
    wxFont label_font;

private:
    // Pixels kept in memory, three bytes each, red first, rows packed.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bytes;
    };

    // Brings the layout and the background (black, frame, grid and labels) up to date for `size`.
    // They are made again only when the size, the range, the label font or a label's text
    // changes: the labels alone would cost every paint several milliseconds.
    void update_background(wxSize size);
    // Brings the legend's box up to date with `legend` and the layout.
    void update_legend();
    // The texts of the labels of the last layout, y labels first.
    std::vector<std::string> label_texts() const;
    void draw_grid(wxDC& dc);
    void draw_series(PixelBuffer& buffer, const PlotSeries& one);

    // Reused by every series of every paint; it only grows.
    std::vector<LinePoint> pixels_;
    // The picture of the last paint, reused while the size stays.
    wxBitmap frame_;
    Pixels background_;
    wxSize background_size_;
    PlotRange background_range_;
    wxFont background_font_;
    std::vector<std::string> background_labels_;
    Pixels legend_box_;
    std::vector<LegendEntry> legend_drawn_;
    bool legend_current_ = false;
    LegendLayout legend_box_layout_;
    std::string tooltip_;
};

}  // namespace vantora
