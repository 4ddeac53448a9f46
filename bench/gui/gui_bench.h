#pragma once

// What the GUI benchmarks share: handing the toolkit what is pending, and a frame of a chosen
// client size for a page or a control to be measured in.

#include <wx/app.h>
#include <wx/frame.h>

namespace vantora::bench {

// Handles pending events and redraws `rounds` times, since handling some queues more.
inline void pump_events(int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// A frame at the screen's top left with a client area of `width` x `height`, not shown yet.
inline wxFrame* bench_frame(int width, int height)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(width, height);
    return frame;
}

}  // namespace vantora::bench
