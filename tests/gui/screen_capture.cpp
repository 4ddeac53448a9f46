// screen_capture X Y WIDTH HEIGHT OUTPUT.png
// Writes a rectangle of the display's screen into a PNG file; scripts/screenshot uses it to take
// a picture of the running program's main window.

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: screen_capture X Y WIDTH HEIGHT OUTPUT.png\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (width <= 0 || height <= 0) {
        std::fputs("screen_capture: the rectangle is empty\n", stderr);
        return 2;
    }
    const char* output = argv[5];
    int toolkit_argc = 1;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkit_argc, argv)) {
        std::fputs("screen_capture: no display\n", stderr);
        return 1;
    }
    wxInitAllImageHandlers();
    wxBitmap bitmap(width, height);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        memory.Blit(0, 0, width, height, &screen, x, y);
    }
    const bool saved = bitmap.ConvertToImage().SaveFile(output, wxBITMAP_TYPE_PNG);
    wxEntryCleanup();
    if (!saved) {
        std::fprintf(stderr, "screen_capture: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
