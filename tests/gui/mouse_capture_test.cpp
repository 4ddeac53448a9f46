// The mouse held by a window for the length of a blocking job.

#include <stdexcept>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "tests/gui/gui_test_support.h"
#include "ui/mouse_capture.h"

namespace vantora {
namespace {

using MouseCaptureTest = test::FrameTest;

// The capture is taken twice, since leaving the block and unwinding from a throw are separate ways
// for the destructor to run. The window has to be on the screen first, because MouseCapture passes
// over one that is not.
TEST_F(MouseCaptureTest, AShownWindowHoldsTheMouseUntilTheJobEndsAlsoByAnException) {
    ASSERT_TRUE(test::pump_until([&] { return frame_->IsShownOnScreen(); }));
    {
        MouseCapture capture(frame_);
        EXPECT_TRUE(capture.captured());
        EXPECT_TRUE(frame_->HasCapture());
    }
    EXPECT_FALSE(frame_->HasCapture());
    try {
        // Destroyed by the unwinding before the handler is entered, so the check after the try
        // sees the mouse already released.
        MouseCapture capture(frame_);
        ASSERT_TRUE(frame_->HasCapture());
        throw std::runtime_error("the load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(frame_->HasCapture());
}

TEST_F(MouseCaptureTest, AWindowNotOnTheScreenOrAlreadyHoldingTheMouseIsLeftAlone) {
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "hidden");
    {
        MouseCapture capture(hidden);
        EXPECT_FALSE(capture.captured());
        EXPECT_FALSE(hidden->HasCapture());
    }
    hidden->Destroy();

    ASSERT_TRUE(test::pump_until([&] { return frame_->IsShownOnScreen(); }));
    frame_->CaptureMouse();
    {
        // Its destructor must not release what it did not take, or the outer capture would be lost
        // here.
        MouseCapture inner(frame_);
        EXPECT_FALSE(inner.captured());
    }
    // The earlier holder still has it.
    EXPECT_TRUE(frame_->HasCapture());
    // Balances the test's own CaptureMouse() call.
    frame_->ReleaseMouse();
}

}  // namespace
}  // namespace vantora
