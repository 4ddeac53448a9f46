/*
 * Paints a graph as layers of pixels: a background with grid and labels, then the visible series,
 * then the legend box. The background and legend are kept between paints and rebuilt only when
 * what they depend on changes, while the series are drawn anew each time. The background comes
 * first because it settles the layout, which gives the series their transform and the legend its
 * place. Window paints and drawing into another device context share this one path.
 */
#include "views/graph_control.h"

#include <algorithm>
#include <array>
#include <optional>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/rawbmp.h>

#include "ui/display_text.h"
#include "ui/model_list.h"

namespace vantora {
namespace {

// The dashes of a pen style, in pixels drawn and skipped.
LinePen pen_of(const PlotSeries& one) {
    // A width below 1 is raised to 1. Styles without a case keep both dash lengths at 0, and the
    // two dash-dot styles share one pattern of 8 drawn and 4 skipped. Callers leave out PS_NULL
    // before they ask for a pen.
    LinePen pen{rgb_of(one.colour), std::max(one.pen_width, 1), 0, 0};
    switch (one.pen_style) {
    case PS_DASH: pen.dash_on = 6; pen.dash_off = 4; break;
    case PS_DOT: pen.dash_on = 2; pen.dash_off = 2; break;
    case PS_DASHDOT:
    case PS_DASHDOTDOT: pen.dash_on = 8; pen.dash_off = 4; break;
    default: break;
    }
    return pen;
}

// The pixels of a bitmap under raw access, as the drawing functions take them.
PixelBuffer buffer_of(wxNativePixelData& data) {
    // The result only borrows the bitmap's memory and must not outlive the raw access. Stride and
    // channel positions come from the toolkit, because native rows may be padded or stored bottom
    // up and the colour order differs between platforms.
    wxNativePixelData::Iterator start(data);
    return {start.m_ptr, data.GetWidth(), data.GetHeight(), data.GetRowStride(), wxNativePixelFormat::SizePixel,
            wxNativePixelFormat::RED, wxNativePixelFormat::GREEN, wxNativePixelFormat::BLUE};
}

// Every pixel of a 24-bit bitmap, read through raw access.
template <class Pixels>
void read_bitmap(wxBitmap& bitmap, Pixels& into) {
    into.width = bitmap.GetWidth();
    into.height = bitmap.GetHeight();
    // Rows are packed without padding, 3 bytes a pixel: 100 by 50 pixels take 15000 bytes. The
    // zeros leave a black picture if raw access fails.
    into.bytes.assign(static_cast<std::size_t>(into.width) * static_cast<std::size_t>(into.height) * 3, 0);
    wxNativePixelData data(bitmap);
    if (!data) return;
    PixelBuffer from = buffer_of(data);
    PixelBuffer to{into.bytes.data(), into.width, into.height, into.width * 3};
    copy_pixels(to, 0, 0, from);
}

// The same view for the packed copies kept between paints; its pointer holds only until the byte
// vector is resized or replaced.
template <class Pixels>
PixelBuffer buffer_of(Pixels& pixels) {
    return {pixels.bytes.data(), pixels.width, pixels.height, pixels.width * 3};
}

wxColour grid_grey() { return {128, 128, 128}; }

}  // namespace

GraphControl::GraphControl()
    // A thin proportional serif face, 15 pixels high; the system picks which one.
    : label_font(wxFontInfo(wxSize(0, 15)).Family(wxFONTFAMILY_ROMAN).Weight(wxFONTWEIGHT_THIN)) {
    window_class.class_name = "OSC_VIEW_CLASS";
    // The picture depends on the whole size, so a resize repaints all of it.
    creation.style = wxFULL_REPAINT_ON_RESIZE;
}

bool GraphControl::create(wxWindow* parent) {
    // The window handle is used below, so a failed creation has to leave first.
    if (!CustomWindow::create(parent)) return false;
    // Only the paint draws; the toolkit erases nothing before it.
    hwnd->SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

std::string GraphControl::format_x_label(double value) const { return format_decimal_label(value); }

std::string GraphControl::format_y_label(double value) const { return format_decimal_label(value); }

void GraphControl::on_paint(wxWindow* hwnd) {
    // The paint context is made even if nothing gets drawn, since a paint event handled without
    // one can leave the area invalid and be sent again.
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
        // Reported as handled even without a device context, so no default erase flashes before
        // the paint.
        return true;
    }
    if (type == wxEVT_LEFT_DCLICK && double_clicked) {
        const auto& mouse = static_cast<const wxMouseEvent&>(event);
        double_clicked(Pixel{mouse.GetX(), mouse.GetY()});
        return true;
    }
    return CustomWindow::handle_message(hwnd, event);
}

void GraphControl::on_mouse_move(wxWindow* hwnd, int x, int y, unsigned) {
    if (!hover_text) return;
    const std::string text = hover_text(Pixel{x, y});
    // Mouse moves come in quick succession; the tooltip is touched only when its text changes.
    if (text == tooltip_) return;
    tooltip_ = text;
    if (text.empty()) {
        hwnd->UnsetToolTip();
    } else {
        hwnd->SetToolTip(display_text(text));
    }
}

// With a redraw the window is repainted before this returns. Without one the range is only stored,
// and the next paint notices that it differs from the background's range.
void GraphControl::set_range(const PlotRange& new_range, bool redraw) {
    range = new_range;
    if (redraw && hwnd != nullptr) {
        hwnd->Refresh(false);
        hwnd->Update();
    }
}

void GraphControl::paint(wxDC* dc) {
    if (hwnd == nullptr) return;
    // Holds the client context for a call without one; it is declared at function level so that it
    // lives until the bitmap has been drawn.
    std::optional<wxClientDC> own;
    if (dc == nullptr) dc = &own.emplace(hwnd);
    const wxSize size = hwnd->GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    dc->DrawBitmap(picture(size), 0, 0);
}

// Needs no window, only a size, so the graph can be drawn at dimensions other than those on
// screen.
void GraphControl::render(wxDC& dc, wxSize size) {
    if (size.x <= 0 || size.y <= 0) return;
    dc.DrawBitmap(picture(size), 0, 0);
}

// The returned reference is to the one frame bitmap, which the next call overwrites or replaces,
// so it is to be drawn at once. The plot rectangle and transform are copied from the layout after
// the background update, as they would otherwise describe the previous size or range.
const wxBitmap& GraphControl::picture(wxSize size) {
    update_background(size);
    plot_rect = layout.rect;
    transform = layout.transform;
    update_legend();

    if (!frame_.IsOk() || frame_.GetSize() != size) frame_ = wxBitmap(size.x, size.y, 24);
    wxBitmap& bitmap = frame_;
    wxNativePixelData data(bitmap);
    if (!data) return bitmap;
    PixelBuffer pixels = buffer_of(data);
    // The background covers the full frame, which wipes the curves of the last paint without a
    // separate clear.
    copy_pixels(pixels, 0, 0, buffer_of(background_));
    // With no drawable layout the background is plain black and the transform has no plot area to
    // serve, so series and legend are skipped.
    if (!layout.drawn) return bitmap;
    for (const PlotSeries& one : series) {
        if (one.visible) draw_series(pixels, one);
    }
    // Copied last, so the box covers the curves that run beneath it.
    if (legend_layout.shown) copy_pixels(pixels, legend_layout.left, legend_layout.top, buffer_of(legend_box_));
    return bitmap;
}

// The texts are compared as one sequence, horizontal lines before vertical ones, so the order must
// be the same each time.
std::vector<std::string> GraphControl::label_texts() const {
    std::vector<std::string> texts;
    for (const GridLine& line : horizontal_grid_lines(layout)) texts.push_back(format_y_label(line.value));
    for (const GridLine& line : vertical_grid_lines(layout)) texts.push_back(format_x_label(line.value));
    return texts;
}

void GraphControl::update_background(wxSize size) {
    // The same size, range and font give the same layout, so the labels of the last one are the
    // ones to compare: an owner's formatter may say something else for the same values now.
    if (!background_.bytes.empty() && background_size_ == size && background_range_ == range &&
        background_font_ == label_font && label_texts() == background_labels_) {
        return;
    }
    background_size_ = size;
    background_range_ = range;
    background_font_ = label_font;

    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends the memory context before the bitmap's pixels are read; a bitmap
        // still selected into a context must not be accessed raw.
        wxMemoryDC memory(bitmap);
        memory.SetFont(label_font);
        // The margins grow until every label fits; they only ever grow, so this ends.
        const PlotGeometry base{left_margin(), right_margin(), top_margin(), bottom_margin(), x_label_spacing(),
                                y_label_spacing()};
        // Each rebuild starts from the base margins, so space gained for long labels is given up
        // again when they get shorter.
        geometry = base;
        layout = layout_plot(size.x, size.y, geometry, range);
        // Wider margins shrink the plot area, which can change the grid lines and with them the
        // labels, so these are measured again after each layout. It stops once the geometry no
        // longer changes, or after 4 rounds.
        for (int round = 0; round < 4 && layout.drawn; ++round) {
            LabelExtents extents{0, 0, memory.GetCharHeight()};
            for (const GridLine& line : horizontal_grid_lines(layout)) {
                const wxSize text = memory.GetTextExtent(display_text(format_y_label(line.value)));
                extents.widest_y = std::max(extents.widest_y, text.x);
                extents.height = std::max(extents.height, text.y);
            }
            for (const GridLine& line : vertical_grid_lines(layout)) {
                const wxSize text = memory.GetTextExtent(display_text(format_x_label(line.value)));
                extents.widest_x = std::max(extents.widest_x, text.x);
                extents.height = std::max(extents.height, text.y);
            }
            const PlotGeometry fitted = fit_labels(geometry, extents);
            if (fitted == geometry) break;
            geometry = fitted;
            layout = layout_plot(size.x, size.y, geometry, range);
        }

        // The frame and grid unsmoothed like the series; the labels stay smooth.
        if (wxGraphicsContext* context = memory.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
        memory.SetPen(*wxTRANSPARENT_PEN);
        memory.SetBrush(*wxBLACK_BRUSH);
        memory.DrawRectangle(0, 0, size.x, size.y);
        if (layout.drawn) draw_grid(memory);
    }
    // Taken from the final layout, since these are the texts that were drawn and that the next
    // paint compares.
    background_labels_ = label_texts();
    read_bitmap(bitmap, background_);
    // The legend sits in the plot area, which may have moved.
    legend_current_ = false;
}

void GraphControl::update_legend() {
    if (legend_current_ && legend == legend_drawn_) return;
    // Set before the early returns, so that an empty or undrawable legend also counts as up to
    // date and is not worked out at each paint.
    legend_current_ = true;
    legend_drawn_ = legend;
    legend_box_ = Pixels{};
    legend_layout = LegendLayout{};
    if (legend.empty() || !layout.drawn) return;

    std::vector<TextSize> sizes;
    // Measuring text needs a context with a bitmap selected; one pixel is enough, because nothing
    // is drawn on it.
    wxBitmap scratch(1, 1, 24);
    {
        wxMemoryDC measure(scratch);
        measure.SetFont(label_font);
        for (const LegendEntry& entry : legend) {
            const wxSize text = measure.GetTextExtent(display_text(entry.text));
            sizes.push_back({text.x, text.y});
        }
    }
    legend_layout = layout_legend(layout, legend, sizes);
    if (!legend_layout.shown) return;

    // The edges are inclusive, hence the 1: a box from 10 to 109 is 100 pixels wide.
    const int width = legend_layout.right - legend_layout.left + 1;
    const int height = legend_layout.bottom - legend_layout.top + 1;
    wxBitmap box(width, height, 24);
    {
        wxMemoryDC memory(box);
        if (wxGraphicsContext* context = memory.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
        memory.SetPen(wxPen(grid_grey(), 1));
        memory.SetBrush(*wxBLACK_BRUSH);
        memory.DrawRectangle(0, 0, width, height);
        memory.SetFont(label_font);
        memory.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // Layout items, sizes and legend entries run in parallel, so one index serves for all of
        // them.
        for (std::size_t i = 0; i < legend_layout.items.size(); ++i) {
            memory.SetTextForeground(colour_from_ref(legend[i].colour));
            // Positions are in the coordinates of the whole picture and the box bitmap starts at
            // its own corner: a text at 120 in a box whose left edge is 100 is drawn at 20.
            const Pixel at = legend_layout.items[i].text;
            memory.DrawText(display_text(legend[i].text), at.x - legend_layout.left, at.y - legend_layout.top);
        }
    }
    read_bitmap(box, legend_box_);
    // The samples with the series' own drawing, so that they look like the curves.
    PixelBuffer pixels = buffer_of(legend_box_);
    const ClipRect all{0, 0, width - 1, height - 1};
    for (std::size_t i = 0; i < legend_layout.items.size(); ++i) {
        const LegendEntry& entry = legend[i];
        if (!entry.sample) continue;
        const LegendItem& item = legend_layout.items[i];
        const std::array<LinePoint, 2> ends{LinePoint{item.sample_from.x - legend_layout.left, item.sample_from.y - legend_layout.top},
                                            LinePoint{item.sample_to.x - legend_layout.left, item.sample_to.y - legend_layout.top}};
        // A series without points, made only to hand the entry's colour, style and width to the
        // pen function.
        const PlotSeries look{entry.colour, entry.pen_style, entry.pen_width, true, {}, entry.kind};
        if (entry.kind == SeriesKind::dots) {
            // A dotted sample has a dot at each end and one halfway: ends at 5 and 25 put the
            // middle one at 15.
            const std::array<LinePoint, 3> dots{ends[0], LinePoint{(ends[0].x + ends[1].x) / 2, ends[0].y}, ends[1]};
            draw_dots(pixels, all, dots, rgb_of(entry.colour), entry.pen_width + 2);
        } else if (entry.pen_style != PS_NULL) {
            draw_polyline(pixels, all, ends, pen_of(look));
        }
    }
}

void GraphControl::draw_grid(wxDC& dc) {
    const PlotRect& r = layout.rect;
    dc.SetPen(wxPen(grid_grey(), 1));
    dc.SetFont(label_font);
    // The fifth point repeats the first, which closes the frame.
    const std::array<wxPoint, 5> frame{wxPoint(r.left, r.bottom), wxPoint(r.left, r.top), wxPoint(r.right, r.top),
                                       wxPoint(r.right, r.bottom), wxPoint(r.left, r.bottom)};
    dc.DrawLines(static_cast<int>(frame.size()), frame.data());

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    for (const GridLine& line : horizontal_grid_lines(layout)) {
        dc.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y);
        const wxString text = display_text(format_y_label(line.value));
        const wxSize extent = dc.GetTextExtent(text);
        // A label is placed by its measured size; beside the plot both width and height matter,
        // below it the width alone.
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

void GraphControl::draw_series(PixelBuffer& buffer, const PlotSeries& one) {
    if (one.points.empty() || one.pen_style == PS_NULL) return;
    // The scratch buffer only grows and is shared by all series, which saves an allocation per
    // curve. After a series of 5000 points, one of 200 uses the first 200 places, so the span is
    // cut to this series' own count.
    if (pixels_.size() < one.points.size()) pixels_.resize(one.points.size());
    for (std::size_t i = 0; i < one.points.size(); ++i) {
        pixels_[i] = {to_pixel(transform.pixel_x(one.points[i].x)), to_pixel(transform.pixel_y(one.points[i].y))};
    }
    const std::span<const LinePoint> points(pixels_.data(), one.points.size());
    const PlotRect& r = layout.rect;
    // Points outside the shown range still get pixel positions; the clip keeps their lines and
    // dots inside the frame and off the labels.
    const ClipRect clip{r.left, r.top, r.right, r.bottom};
    if (one.kind == SeriesKind::dots) {
        draw_dots(buffer, clip, points, rgb_of(one.colour), one.pen_width + 2);
    } else {
        draw_polyline(buffer, clip, points, pen_of(one));
    }
}

}  // namespace vantora
