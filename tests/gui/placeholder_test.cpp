// The placeholder classes of the templates: the first child fills the placeholder, and the list
// host's rows are painted in each row's own colour.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/model_list.h"
#include "ui/placeholder_windows.h"
#include "ui/resources.h"
#include "tests/gui/gui_test_support.h"

namespace vantora {
namespace {

using PlaceholderTest = test::FrameTest;

TEST_F(PlaceholderTest, OnlyTheFirstChildFillsThePlaceholder) {
    for (int dialog_id : {103, 108, 110}) {
        SCOPED_TRACE(dialog_id);
        wxWindow* dialog = load_dialog_template(dialog_id, frame_);
        ASSERT_NE(dialog, nullptr);
        // Pairs each template with its placeholder: 103 with 1006, 108 with 1018 and 110 with
        // 1034.
        const int id = dialog_id == 103 ? 1006 : dialog_id == 108 ? 1018 : 1034;
        wxWindow* placeholder = dialog->FindWindow(id);
        ASSERT_NE(placeholder, nullptr);
        // Both children start with a small rectangle of their own, so that a child that was
        // resized can be told from one left alone.
        auto* first = new wxWindow(placeholder, wxID_ANY, wxPoint(3, 3), wxSize(20, 20));
        auto* second = new wxWindow(placeholder, wxID_ANY, wxPoint(5, 5), wxSize(30, 25));
        placeholder->SetSize(wxSize(210, 130));
        test::pump_events();
        EXPECT_EQ(first->GetRect(), wxRect(placeholder->GetClientSize()));
        EXPECT_EQ(second->GetRect(), wxRect(5, 5, 30, 25));
        // A second, smaller size shows that the first child follows later resizes too, and that
        // the second still keeps its place.
        placeholder->SetSize(wxSize(180, 90));
        test::pump_events();
        EXPECT_EQ(first->GetRect(), wxRect(placeholder->GetClientSize()));
        EXPECT_EQ(second->GetRect(), wxRect(5, 5, 30, 25));
        dialog->Destroy();
    }
}

// Rows of one cell of letters, each with its colour.
class ColouredRows : public ListModel {
public:
    std::vector<std::uint32_t> colours;
    std::size_t row_count() const override { return colours.size(); }
    // Wide, dense letters give each row enough ink for the pixel counts below.
    std::string text(std::size_t row, int column) const override {
        return column == 0 ? "MWMWMWMWMW row " + std::to_string(row) : "";
    }
    // Indexes without a check, so row has to be below row_count().
    std::optional<std::uint32_t> colour(std::size_t row) const override { return colours[row]; }
};

TEST_F(PlaceholderTest, EachRowIsPaintedInItsOwnColour) {
    wxWindow* dialog = load_dialog_template(110, frame_);
    ASSERT_NE(dialog, nullptr);
    auto* host = dynamic_cast<ColoredListHost*>(dialog->FindWindow(1034));
    ASSERT_NE(host, nullptr);
    ModelListCtrl* list = host->create_list(4096, wxLC_REPORT | wxLC_SINGLE_SEL);
    ASSERT_EQ(host->list(), list);
    list->AppendColumn("Action", wxLIST_FORMAT_LEFT, 250);
    // The list gets the address of this model, and the test later edits the colours in place, so
    // rows has to live as long as the list paints from it.
    ColouredRows rows;
    // 255 is counted below as red ink and 0 as dark. Alternating them makes a colour carried over
    // from the row before show up as a failure.
    rows.colours = {255, 0, 255, 0};
    list->set_model(&rows);
    host->SetSize(wxSize(400, 200));
    test::pump_events();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(2).utf8_string(), "MWMWMWMWMW row 2");

    const wxImage image = test::capture(list).ConvertToImage();
    for (long row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        wxRect area;
        ASSERT_TRUE(list->GetItemRect(row, area));
        // 200 pixels stay within the 250 of the column, and the intersection keeps the count
        // inside the captured image.
        const test::Ink ink = test::ink_in(image, wxRect(area.x, area.y, 200, area.height)
                                          .Intersect(wxRect(image.GetSize())));
        // Each row needs more than 20 pixels of its own colour and none of the other, so a single
        // stray pixel fails.
        if (rows.colours[row] == 255) {
            EXPECT_GT(ink.red, 20);
            EXPECT_EQ(ink.dark, 0);
        } else {
            EXPECT_GT(ink.dark, 20);
            EXPECT_EQ(ink.red, 0);
        }
    }
    // A changed colour shows once the list is told.
    rows.colours = {0, 0, 0, 255};
    list->refresh_rows();
    test::pump_events();
    const wxImage changed = test::capture(list).ConvertToImage();
    // Row 0 went from 255 to 0, so red found here would be left from the earlier painting.
    wxRect first;
    ASSERT_TRUE(list->GetItemRect(0, first));
    EXPECT_EQ(test::ink_in(changed, wxRect(first.x, first.y, 200, first.height)
                                  .Intersect(wxRect(changed.GetSize())))
                  .red,
              0);
    dialog->Destroy();
}

}  // namespace
}  // namespace vantora
