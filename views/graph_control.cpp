#include "views/graph_control.h"

#include <array>
#include <optional>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include "ui/display_text.h"
#include "ui/model_list.h"

namespace vantora {
namespace {

wxPenStyle pen_style_of(std::int32_t style) {
    switch (style) {
    case PS_DASH: return wxPENSTYLE_SHORT_DASH;
    case PS_DOT: return wxPENSTYLE_DOT;
    case PS_DASHDOT:
    case PS_DASHDOTDOT: return wxPENSTYLE_DOT_DASH;
    case PS_NULL: return wxPENSTYLE_TRANSPARENT;
    default: return wxPENSTYLE_SOLID;
    }
}

}  // namespace

GraphControl::GraphControl()
    // A thin proportional serif face, 15 pixels high; the system picks which one.
    : label_font(wxFontInfo(wxSize(0, 15)).Family(wxFONTFAMILY_ROMAN).Weight(wxFONTWEIGHT_THIN)) {
    window_class.class_name = "OSC_VIEW_CLASS";
    // The picture depends on the whole size, so a resize repaints all of it.
    creation.style = wxFULL_REPAINT_ON_RESIZE;
}

bool GraphControl::create(wxWindow* parent) {
    if (!CustomWindow::create(parent)) return false;
    // Only the paint draws; the toolkit erases nothing before it.
    hwnd->SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

std::string GraphControl::format_x_label(double value) const { return format_decimal_label(value); }

std::string GraphControl::format_y_label(double value) const { return format_decimal_label(value); }

void GraphControl::on_paint(wxWindow* hwnd) {
    wxPaintDC dc(hwnd);
    paint(&dc);
}

bool GraphControl::on_erase_background(wxWindow*, wxDC&) { return false; }

bool GraphControl::handle_message(wxWindow* hwnd, wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT) {
        on_paint(hwnd);
        return true;
    }
    if (type == wxEVT_ERASE_BACKGROUND) {
        auto& erase = static_cast<wxEraseEvent&>(event);
        if (erase.GetDC() != nullptr) on_erase_background(hwnd, *erase.GetDC());
        return true;
    }
    return CustomWindow::handle_message(hwnd, event);
}

void GraphControl::set_range(const PlotRange& new_range, bool redraw) {
    range = new_range;
    if (redraw && hwnd != nullptr) {
        hwnd->Refresh(false);
        hwnd->Update();
    }
}

void GraphControl::paint(wxDC* dc) {
    if (hwnd == nullptr) return;
    std::optional<wxClientDC> own;
    if (dc == nullptr) dc = &own.emplace(hwnd);
    const wxSize size = hwnd->GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    wxBitmap bitmap(size.x, size.y, *dc);
    wxMemoryDC memory(bitmap);
    render(memory, size);
    dc->Blit(0, 0, size.x, size.y, &memory, 0, 0);
}

void GraphControl::render(wxDC& dc, wxSize size) {
    const PlotGeometry geometry{left_margin(), right_margin(), top_margin(), bottom_margin(), x_label_spacing(),
                                y_label_spacing()};
    const PlotLayout layout = layout_plot(size.x, size.y, geometry, range);
    plot_rect = layout.rect;
    transform = layout.transform;

    dc.DrawBitmap(background(dc, size, layout), 0, 0);
    if (!layout.drawn) return;

    // Lines are drawn unsmoothed, pixel by pixel: that is the plot's look, and smoothing would make
    // a paint of many long curves more than twice as slow.
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
    const PlotRect& r = layout.rect;
    dc.SetClippingRegion(r.left, r.top, r.right + 1 - r.left, r.bottom + 1 - r.top);
    for (const PlotSeries& one : series) {
        if (one.visible) draw_series(dc, one);
    }
    dc.DestroyClippingRegion();
}

const wxBitmap& GraphControl::background(const wxDC& dc, wxSize size, const PlotLayout& layout) {
    const double scale = dc.GetContentScaleFactor();
    if (background_.IsOk() && background_size_ == size && background_scale_ == scale && background_range_ == range &&
        background_font_ == label_font) {
        return background_;
    }
    background_ = wxBitmap(size.x, size.y, dc);
    background_size_ = size;
    background_scale_ = scale;
    background_range_ = range;
    background_font_ = label_font;

    wxMemoryDC memory(background_);
    // The frame and grid unsmoothed like the series; the labels stay smooth.
    if (wxGraphicsContext* context = memory.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
    memory.SetPen(*wxTRANSPARENT_PEN);
    memory.SetBrush(*wxBLACK_BRUSH);
    memory.DrawRectangle(0, 0, size.x, size.y);
    if (layout.drawn) draw_grid(memory, layout);
    return background_;
}

void GraphControl::draw_grid(wxDC& dc, const PlotLayout& layout) {
    const PlotRect& r = layout.rect;
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    dc.SetFont(label_font);
    const std::array<wxPoint, 5> frame{wxPoint(r.left, r.bottom), wxPoint(r.left, r.top), wxPoint(r.right, r.top),
                                       wxPoint(r.right, r.bottom), wxPoint(r.left, r.bottom)};
    dc.DrawLines(static_cast<int>(frame.size()), frame.data());

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    for (const GridLine& line : horizontal_grid_lines(layout)) {
        dc.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y);
        const wxString text = display_text(format_y_label(line.value));
        const wxSize extent = dc.GetTextExtent(text);
        const Pixel at = y_label_position(layout, line, extent.x, extent.y);
        dc.DrawText(text, at.x, at.y);
    }
    for (const GridLine& line : vertical_grid_lines(layout)) {
        dc.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y);
        const wxString text = display_text(format_x_label(line.value));
        const Pixel at = x_label_position(layout, line, dc.GetTextExtent(text).x);
        dc.DrawText(text, at.x, at.y);
    }
}

void GraphControl::draw_series(wxDC& dc, const PlotSeries& one) {
    // A polyline needs two points to show anything.
    if (one.points.size() < 2) return;
    if (pixels_.size() < one.points.size()) pixels_.resize(one.points.size());
    for (std::size_t i = 0; i < one.points.size(); ++i) {
        pixels_[i] = wxPoint(to_pixel(transform.pixel_x(one.points[i].x)), to_pixel(transform.pixel_y(one.points[i].y)));
    }
    wxPen pen(colour_from_ref(one.colour), one.pen_width, pen_style_of(one.pen_style));
    // Flat ends and bevelled corners: at a pen of a pixel or two they differ from round ones by a
    // pixel at most, and rounding every vertex of a long curve makes stroking it markedly slower.
    pen.SetCap(wxCAP_BUTT);
    pen.SetJoin(wxJOIN_BEVEL);
    dc.SetPen(pen);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLines(static_cast<int>(one.points.size()), pixels_.data());
}

}  // namespace vantora
