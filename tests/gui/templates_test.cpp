// Every dialog template loads, and each of its controls has the id, kind, text, position and
// size in dialog units of its page's description.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/model_list.h"
#include "ui/placeholder_windows.h"
#include "ui/resources.h"
#include "tests/gui/gui_test_support.h"

namespace vantora {
namespace {

// Compares each dialog template, once loaded into real windows, with a table of expected controls.
// The table gives one test per template: it loads the dialog under the test frame, looks up each
// described control by id, kind and text, and checks its place and size after turning dialog units
// into pixels. Because the number of children is compared too, a control added to a template needs
// a row here. Two further tests cover the picture and icon resources and the answer to an unknown
// template number.
enum class Kind { static_text, picture, button, check_box, drop_down, model_list, gauge, placeholder, list_host, text_box };

// Position and size are in dialog units, which depend on the dialog's font, so they are compared
// only after conversion by the dialog itself.
struct Control {
    int id;              // wxID_STATIC for a control without an id of its own
    Kind kind;
    const char* text;    // nullptr: the kind has no text of its own
    int x, y, width, height;
};

// The title is read only for popups and is nullptr for pages. The width and height are compared
// only for pages.
struct Template {
    int dialog_id;
    bool popup;  // a top-level dialog rather than a child page
    const char* title;
    int width, height;
    std::vector<Control> controls;
};

// GoogleTest finds this by the argument's namespace and prints a short name for a failing
// parameter instead of its raw bytes.
void PrintTo(const Template& t, std::ostream* out) { *out << "template " << t.dialog_id; }

const char* const filler = "123456789012345678901234567890";

// Each row holds the dialog's id, whether it is a popup, its title, width and height, and then its
// controls. The order of the controls does not matter, as they are looked up. Controls that share
// wxID_STATIC in one dialog must differ in kind or text, as "Player:" and "Up to:" do in 112.
std::vector<Template> templates() {
    return {
        {102, false, nullptr, 266, 206,
         {{wxID_STATIC, Kind::picture, nullptr, 10, 10, 213, 148},
          {wxID_STATIC, Kind::static_text, "Vantora v1.01a", 95, 165, 60, 8}}},
        {103, false, nullptr, 361, 215,
         {{1017, Kind::button, "Players...", 5, 5, 50, 14},
          {1011, Kind::check_box, "Show APM", 65, 10, 51, 10},
          {1012, Kind::check_box, "Show EAPM", 120, 10, 56, 10},
          {1006, Kind::placeholder, "Custom3", 10, 25, 335, 180}}},
        {104, true, "Players", 142, 90,
         {{1002, Kind::check_box, filler, 5, 5, 136, 10},
          {1003, Kind::check_box, filler, 5, 15, 136, 10},
          {1004, Kind::check_box, filler, 5, 25, 136, 10},
          {1005, Kind::check_box, filler, 5, 35, 136, 10},
          {1007, Kind::check_box, filler, 5, 45, 136, 10},
          {1008, Kind::check_box, filler, 5, 55, 136, 10},
          {1009, Kind::check_box, filler, 5, 65, 136, 10},
          {1010, Kind::check_box, filler, 5, 75, 136, 10}}},
        {106, false, nullptr, 436, 221,
         {{1028, Kind::drop_down, nullptr, 10, 10, 275, 120},
          {1027, Kind::button, "...", 285, 10, 25, 15},
          {1036, Kind::button, "&Open replay...", 325, 10, 55, 15},
          {1022, Kind::button, "&Refresh", 10, 30, 50, 14},
          {1023, Kind::button, "&Update", 65, 30, 50, 14},
          {1025, Kind::gauge, nullptr, 120, 30, 70, 14},
          {1029, Kind::check_box, "&Scan subfolders", 195, 35, 67, 10},
          {1024, Kind::check_box, "Show r&ace", 265, 35, 50, 10},
          {1021, Kind::model_list, nullptr, 10, 50, 375, 150}}},
        {108, false, nullptr, 301, 181, {{1018, Kind::placeholder, "Custom3", 10, 10, 155, 60}}},
        {110, false, nullptr, 336, 206,
         {{wxID_STATIC, Kind::static_text, "Player:", 10, 5, 22, 8},
          {1033, Kind::drop_down, nullptr, 35, 5, 230, 105},
          {1040, Kind::model_list, nullptr, 10, 30, 125, 50},
          {1039, Kind::model_list, nullptr, 145, 30, 185, 50},
          {1034, Kind::list_host, "Custom1", 10, 90, 220, 60}}},
        {112, false, nullptr, 336, 206,
         {{wxID_STATIC, Kind::static_text, "Player:", 10, 5, 22, 8},
          {1041, Kind::drop_down, nullptr, 35, 5, 230, 105},
          {1042, Kind::check_box, "Hide ineffective", 10, 33, 70, 12},
          {wxID_STATIC, Kind::static_text, "Up to:", 90, 35, 22, 8},
          {1043, Kind::drop_down, nullptr, 115, 29, 60, 60},
          {1044, Kind::model_list, nullptr, 10, 50, 180, 150},
          {1045, Kind::model_list, nullptr, 200, 50, 126, 70},
          {1046, Kind::model_list, nullptr, 200, 130, 126, 70}}},
        {114, false, nullptr, 436, 221,
         {{1201, Kind::text_box, nullptr, 10, 8, 90, 13},
          {1211, Kind::static_text, "Matchup", 106, 11, 30, 10},
          {1202, Kind::drop_down, nullptr, 138, 8, 60, 80},
          {1212, Kind::static_text, "Period", 204, 11, 25, 10},
          {1203, Kind::drop_down, nullptr, 231, 8, 65, 80},
          {1204, Kind::check_box, "Only games of at least 5 minutes", 302, 10, 130, 10},
          {1205, Kind::model_list, nullptr, 10, 26, 150, 110},
          {1206, Kind::placeholder, "Trend", 165, 26, 261, 70},
          {1207, Kind::model_list, nullptr, 165, 100, 130, 36},
          {1208, Kind::model_list, nullptr, 300, 100, 126, 36},
          {1209, Kind::model_list, nullptr, 10, 140, 416, 65},
          {1210, Kind::static_text, "", 10, 208, 416, 10}}},
    };
}

bool is_kind(wxWindow* window, Kind kind) {
    switch (kind) {
        case Kind::static_text: return dynamic_cast<wxStaticText*>(window) != nullptr;
        case Kind::picture: return dynamic_cast<wxStaticBitmap*>(window) != nullptr;
        case Kind::button: return dynamic_cast<wxButton*>(window) != nullptr;
        case Kind::check_box: return dynamic_cast<wxCheckBox*>(window) != nullptr;
        case Kind::drop_down: return dynamic_cast<wxChoice*>(window) != nullptr;
        case Kind::model_list:
            // The class alone is not enough: the list must also be in report style, the one with
            // columns.
            return dynamic_cast<ModelListCtrl*>(window) != nullptr && (window->GetWindowStyle() & wxLC_REPORT);
        case Kind::gauge: return dynamic_cast<wxGauge*>(window) != nullptr;
        case Kind::placeholder:
            // The second cast keeps a ColoredListHost from passing as a plain placeholder; it has
            // a kind of its own.
            return dynamic_cast<PlaceholderWindow*>(window) != nullptr && dynamic_cast<ColoredListHost*>(window) == nullptr;
        case Kind::list_host: return dynamic_cast<ColoredListHost*>(window) != nullptr;
        case Kind::text_box: return dynamic_cast<wxTextCtrl*>(window) != nullptr;
    }
    // Reached only for a value outside the enumeration. The switch has no default label, so the
    // compiler can warn when a kind is added without a case.
    return false;
}

// The child of `dialog` with the control's id, kind and text: controls without an id of their own
// share wxID_STATIC, so the id alone does not tell them apart, nor two labels of one page the kind.
wxWindow* find_control(wxWindow* dialog, const Control& control) {
    // Looks at direct children only and returns the first match.
    for (wxWindow* child : dialog->GetChildren()) {
        if (child->GetId() == control.id && is_kind(child, control.kind) &&
            (control.text == nullptr || child->GetLabel().utf8_string() == control.text)) {
            return child;
        }
    }
    return nullptr;
}

class TemplatesTest : public test::FrameTest, public testing::WithParamInterface<Template> {
public:
    TemplatesTest() : FrameTest(wxSize(1000, 800)) {}
};

TEST_P(TemplatesTest, EveryControlAsDescribed) {
    const Template& expected = GetParam();
    wxWindow* dialog = load_dialog_template(expected.dialog_id, frame_);
    ASSERT_NE(dialog, nullptr) << "template " << expected.dialog_id;
    // A popup is a top-level window that the test must destroy itself, also when an assertion
    // leaves early. For a page the pointer is null and the deleter does not run, since the page is
    // a child of the frame and goes with it.
    std::unique_ptr<wxWindow, void (*)(wxWindow*)> owner(expected.popup ? dialog : nullptr,
                                                         [](wxWindow* w) { w->Destroy(); });
    if (expected.popup) {
        ASSERT_NE(dynamic_cast<wxDialog*>(dialog), nullptr);
        EXPECT_EQ(dialog->GetLabel().utf8_string(), expected.title);
        // Loading must not show the dialog; that is left to the caller.
        EXPECT_FALSE(dialog->IsShown());
    } else {
        ASSERT_NE(dynamic_cast<wxPanel*>(dialog), nullptr);
        EXPECT_EQ(dialog->GetSize(), dialog->ConvertDialogToPixels(wxSize(expected.width, expected.height)));
    }
    // The loop below finds missing controls but would not notice surplus ones.
    EXPECT_EQ(dialog->GetChildren().size(), expected.controls.size());
    for (const Control& control : expected.controls) {
        SCOPED_TRACE(testing::Message() << "template " << expected.dialog_id << ", control " << control.id);
        wxWindow* window = find_control(dialog, control);
        // The search takes id, kind and text together, so a wrong label or kind shows up here as a
        // missing control and not in the comparisons below.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetParent(), dialog);
        EXPECT_TRUE(is_kind(window, control.kind)) << window->GetClassInfo()->GetClassName();
        if (control.text != nullptr) {
            EXPECT_EQ(window->GetLabel().utf8_string(), control.text);
        }
        // A picture control takes the size of its picture, whatever its place in the template.
        const wxSize size = control.kind == Kind::picture
                                ? wxSize(320, 234)
                                : dialog->ConvertDialogToPixels(wxSize(control.width, control.height));
        const wxPoint position = dialog->ConvertDialogToPixels(wxPoint(control.x, control.y));
        EXPECT_EQ(window->GetSize().x, size.x);
        if (control.kind == Kind::check_box) {
            // A check box is never lower than the toolkit's own, and keeps the template's middle.
            const int height = std::max(size.y, window->GetBestSize().y);
            EXPECT_EQ(window->GetSize().y, height);
            // Half of the extra height goes above the template's position. If the template's
            // height came to 16 pixels and the toolkit needed 20, the box would start (20 - 16) /
            // 2 = 2 pixels higher.
            EXPECT_EQ(window->GetPosition(), wxPoint(position.x, position.y - (height - size.y) / 2));
            // The checks below expect the template's own position and height, which do not hold
            // for a check box that was made taller.
            continue;
        }
        EXPECT_EQ(window->GetPosition(), position);
        // A drop-down list's height is that of its open list; closed, the box has the toolkit's height.
        EXPECT_EQ(window->GetSize().y, control.kind == Kind::drop_down ? window->GetBestSize().y : size.y);
        if (control.kind == Kind::drop_down) {
            // Shows that the two heights really differ. For control 1028 the template's 120 units
            // describe the open list, and the closed box must be lower than that.
            EXPECT_LT(window->GetSize().y, size.y);
        }
    }
}

// Test names must be unique and made of letters, digits and underscores; the dialog id gives names
// such as "Template102".
INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplatesTest, testing::ValuesIn(templates()),
                         [](const testing::TestParamInfo<Template>& info) {
                             return "Template" + std::to_string(info.param.dialog_id);
                         });

TEST(Resources, ThePictureAndTheIconAreOurs) {
    const wxBitmap picture = resource_bitmap(105);
    ASSERT_TRUE(picture.IsOk());
    // The same size that the picture control of template 102 is expected to take.
    EXPECT_EQ(picture.GetSize(), wxSize(320, 234));
    const wxIconBundle icons = resource_icons(109);
    ASSERT_FALSE(icons.IsEmpty());
    // Without a fallback the bundle answers only with an icon of exactly this size. Otherwise an
    // icon of another size could stand in, and a missing one would go unnoticed.
    EXPECT_TRUE(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).IsOk());
    EXPECT_TRUE(icons.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE).IsOk());
    // An unknown number must give an invalid bitmap, which callers can test with IsOk().
    EXPECT_FALSE(resource_bitmap(999).IsOk());
}

TEST(Resources, AnUnknownTemplateMakesNoWindow) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "none");
    EXPECT_EQ(load_dialog_template(999, frame), nullptr);
    // A load that fails must not leave a half-made child in the parent.
    EXPECT_TRUE(frame->GetChildren().empty());
    // Top-level windows are taken down with Destroy() and not with delete, so that the toolkit can
    // free them once their pending events are done.
    frame->Destroy();
}

}  // namespace
}  // namespace vantora
