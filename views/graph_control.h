#pragma once

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

#include "ui/custom_window.h"
#include "views/graph_model.h"

namespace vantora {

// A child window that plots polyline series over a value range: black background, grey frame and
// grid, white labels, each visible series in its own pen, clipped to the plot area. The owner fills
// `series`, sets their visibility and the range; the window is created hidden and the owner shows it.
//
// Every paint renders the whole picture into an off-screen bitmap and copies it in one step, and
// the background is never erased on its own, so nothing flickers on repaint or resize.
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

    std::vector<PlotSeries> series;
    PlotRange range;
    // The transform and the plot area of the last render.
    PlotTransform transform;
    PlotRect plot_rect;
    wxFont label_font;

private:
    // The black background with the frame, grid and labels, made like `dc`. It is drawn again only
    // when the size, the range, the label font or the scale changes: its labels alone would cost
    // every paint several milliseconds.
    const wxBitmap& background(const wxDC& dc, wxSize size, const PlotLayout& layout);
    void draw_grid(wxDC& dc, const PlotLayout& layout);
    void draw_series(wxDC& dc, const PlotSeries& one);

    // Reused by every series of every paint; it only grows.
    std::vector<wxPoint> pixels_;
    // The background of the last render and what it was drawn for.
    wxBitmap background_;
    wxSize background_size_;
    double background_scale_ = 0;
    PlotRange background_range_;
    wxFont background_font_;
};

}  // namespace vantora
