// One paint of the Graph page's plot at 1280 x 720 with 8 players' APM and EAPM curves of 1024
// points each, against a bare fill and copy of a bitmap of the same size to the same window, and
// against the same curves stroked by the toolkit over the same background, as the plot drew them
// before it drew into the bitmap's pixels.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include "bench/gui/gui_bench.h"
#include "ui/model_list.h"
#include "views/time_graph_control.h"

namespace vantora {
namespace {

constexpr int width = 1280;
constexpr int height = 720;

// Waits until the display has done the drawing asked of it so far: reading a pixel back from the
// window is a round trip that follows every earlier request.
void finish_drawing(wxWindow* window) {
    wxBitmap pixel(1, 1);
    wxMemoryDC memory(pixel);
    wxClientDC screen(window);
    memory.Blit(0, 0, 1, 1, &screen, 0, 0);
}

// A frame with the plot over its client area, shown.
class PlotWindow {
public:
    PlotWindow() : frame_(bench::bench_frame(width, height)) {
        frame_->Show();
        plot.create(frame_);
        plot.hwnd->SetSize(0, 0, width, height);
        plot.hwnd->Show();
        bench::pump_events(5);
    }
    ~PlotWindow() {
        frame_->Destroy();
        bench::pump_events(5);
    }
    PlotWindow(const PlotWindow&) = delete;
    PlotWindow& operator=(const PlotWindow&) = delete;

    TimeGraphControl plot;

private:
    wxFrame* frame_;
};

// Curves as a long game gives them: a slow wave with a quick wobble, a different one per player.
void fill_curves(TimeGraphControl& plot) {
    constexpr std::uint32_t colours[8] = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                          0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC08080};
    constexpr double seconds = 1800;
    for (int player = 0; player < 8; ++player) {
        for (int kind = 0; kind < 2; ++kind) {
            PlotSeries series{colours[player], PS_SOLID, kind + 1, true, {}};
            for (int i = 0; i < 1024; ++i) {
                const double x = seconds * i / 1023;
                const double y = 150 + 60 * kind + 80 * std::sin(x / 200 + player) + 25 * std::sin(x / 7 + 3 * player);
                series.points.push_back({x, y});
            }
            plot.series.push_back(std::move(series));
        }
    }
    plot.set_range({0, seconds, 0, 400}, false);
}

void BM_GraphPaint(benchmark::State& state) {
    PlotWindow window;
    fill_curves(window.plot);
    for (auto _ : state) {
        wxClientDC dc(window.plot.hwnd);
        window.plot.paint(&dc);
        finish_drawing(window.plot.hwnd);
    }
    state.SetLabel("8 players x 2 curves x 1024 points, 1280 x 720");
}
BENCHMARK(BM_GraphPaint)->Unit(benchmark::kMillisecond);

void BM_GraphPaintStrokedByToolkit(benchmark::State& state) {
    PlotWindow window;
    fill_curves(window.plot);
    std::vector<PlotSeries> curves = std::move(window.plot.series);
    window.plot.series.clear();
    std::vector<wxPoint> pixels;
    for (auto _ : state) {
        wxClientDC dc(window.plot.hwnd);
        wxBitmap bitmap(width, height, dc);
        {
            wxMemoryDC memory(bitmap);
            window.plot.render(memory, wxSize(width, height));
            if (wxGraphicsContext* context = memory.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
            const PlotRect& r = window.plot.plot_rect;
            memory.SetClippingRegion(r.left, r.top, r.right + 1 - r.left, r.bottom + 1 - r.top);
            for (const PlotSeries& one : curves) {
                pixels.clear();
                for (const PlotPoint& p : one.points) {
                    pixels.emplace_back(to_pixel(window.plot.transform.pixel_x(p.x)), to_pixel(window.plot.transform.pixel_y(p.y)));
                }
                wxPen pen(colour_from_ref(one.colour), one.pen_width);
                pen.SetCap(wxCAP_BUTT);
                pen.SetJoin(wxJOIN_BEVEL);
                memory.SetPen(pen);
                memory.DrawLines(static_cast<int>(pixels.size()), pixels.data());
            }
            memory.DestroyClippingRegion();
            dc.Blit(0, 0, width, height, &memory, 0, 0);
        }
        finish_drawing(window.plot.hwnd);
    }
    state.SetLabel("8 players x 2 curves x 1024 points, 1280 x 720");
}
BENCHMARK(BM_GraphPaintStrokedByToolkit)->Unit(benchmark::kMillisecond);

// The least any double-buffered paint of the window costs: a bitmap filled black and copied.
void BM_BareFillAndCopy(benchmark::State& state) {
    PlotWindow window;
    for (auto _ : state) {
        wxClientDC dc(window.plot.hwnd);
        wxBitmap bitmap(width, height, dc);
        wxMemoryDC memory(bitmap);
        memory.SetPen(*wxTRANSPARENT_PEN);
        memory.SetBrush(*wxBLACK_BRUSH);
        memory.DrawRectangle(0, 0, width, height);
        dc.Blit(0, 0, width, height, &memory, 0, 0);
        finish_drawing(window.plot.hwnd);
    }
    state.SetLabel("1280 x 720");
}
BENCHMARK(BM_BareFillAndCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora
