// Starts the toolkit once, then runs the GUI benchmarks. They need a display: run them under
// xvfb-run (scripts/bench-gui does).

#include <cstdio>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "ui/placeholder_windows.h"
#include "ui/resources.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vantora::register_window_classes();
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "GUI benchmarks: no display (run them under xvfb-run)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr());
    if (!vantora::load_resources()) {
        std::fprintf(stderr, "GUI benchmarks: the embedded dialog templates cannot be read\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
