// The program's message box as the toolkit shows it: its text, its answer, and a width that leaves
// its caption whole in a window manager's title bar.

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "tests/gui/gui_test_support.h"
#include "ui/dialog_seams.h"

namespace vantora {
namespace {

// Looks at the first modal dialog once it runs, then ends it with `answer`.
class DialogInspector : public wxModalDialogHook {
public:
    DialogInspector(std::function<void(wxDialog&)> look, int answer) : look_(std::move(look)), answer_(answer) {
        Register();
    }
    ~DialogInspector() override { Unregister(); }

    bool seen = false;

protected:
    int Enter(wxDialog* dialog) override {
        if (seen || dialog == nullptr) return wxID_NONE;
        seen = true;
        wxTheApp->CallAfter([this, dialog] {
            look_(*dialog);
            dialog->EndModal(answer_);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog&)> look_;
    int answer_;
};

struct BoxCase {
    const char* name;
    std::string text;
    std::string caption;
    long style;
    int button;  // the button the user presses
    int answer;  // what the box gives back
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

const BoxCase boxes[] = {
    {"ShortErrorWithItsFile", "Corrupted file\nx.rep", "Vantora: error", wxICON_WARNING | wxOK, wxID_OK, wxOK},
    {"OneWord", "!", "Vantora: error", wxICON_WARNING | wxOK, wxID_OK, wxOK},
    {"LongCaption", "Done", "A caption that is a good deal longer than the text below it", wxOK, wxID_OK, wxOK},
    {"QuestionAnsweredNo", "Are you sure to reset replay list contents?", "Vantora", wxYES_NO | wxICON_QUESTION, wxID_NO,
     wxNO},
};

class MessageBoxTest : public test::FrameTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsItsLinesAndIsWideEnoughForItsCaption) {
    const BoxCase& c = GetParam();
    test::ScopedDialogs toolkit(toolkit_dialogs());
    test::ShownModalDialogs shown;
    int width = 0;
    int caption = 0;
    std::string title, text;
    DialogInspector inspector(
        [&](wxDialog& dialog) {
            title = dialog.GetTitle().utf8_string();
            width = dialog.GetSize().x;
            // The caption as a title bar writes it, in the bold face of the desktop's font.
            const wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
            int height = 0;
            dialog.GetTextExtent(dialog.GetTitle(), &caption, &height, nullptr, nullptr, &bold);
            // With room for the bar's close button and its margins.
            caption += 3 * height;
            for (wxWindow* child : dialog.GetChildren()) {
                if (auto* label = dynamic_cast<wxStaticText*>(child)) text += label->GetLabel().utf8_string() + "|";
            }
        },
        c.button);
    const int answer = message_box(frame_, c.text, c.caption, c.style);
    ASSERT_TRUE(inspector.seen);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(title, c.caption);
    // One label a line.
    std::string lines = c.text + "|";
    std::replace(lines.begin(), lines.end(), '\n', '|');
    EXPECT_NE(text.find(lines), std::string::npos) << text;
    EXPECT_GE(width, caption) << "a title bar would cut \"" << c.caption << "\"";
}

INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxTest, testing::ValuesIn(boxes),
                         [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
