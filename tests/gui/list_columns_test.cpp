// The columns of every report list follow the font in use: each header shows whole, the widths
// grow with the font, and the last column reaches the list's right edge.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/listctrl.h>

#include "store/settings.h"
#include "tests/gui/gui_test_support.h"
#include "views/actions_view.h"
#include "views/browser_view.h"

namespace vantora {
namespace {

// One column as the control reports it: the header's text and the width in pixels.
struct Column {
    std::string title;
    int width;
};

std::vector<Column> columns_of(wxListCtrl& list) {
    std::vector<Column> columns;
    for (int i = 0; i < list.GetColumnCount(); ++i) {
        wxListItem item;
        // GetColumn fills in just the fields named in the mask, so both must be asked for.
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        // A failed read is recorded but an entry is still added, which keeps the indexes in step
        // with the list's columns.
        if (!list.GetColumn(i, item)) ADD_FAILURE() << "no column " << i;
        columns.push_back({item.GetText().utf8_string(), item.GetWidth()});
    }
    return columns;
}

// One page with lists, made in a frame whose font sets the scale, as the main window's does.
class Lists {
public:
    // The pages are deleted through a unique_ptr to this base, so the destructor must be virtual.
    virtual ~Lists() = default;
    virtual std::vector<wxListCtrl*> lists() = 0;
};

class ActionsLists : public Lists {
public:
    explicit ActionsLists(wxWindow* parent) { page_.create(parent); }
    std::vector<wxListCtrl*> lists() override {
        return {page_.action_list.get(), page_.reason_list.get(), page_.command_list.get()};
    }

private:
    ActionsView page_;
};

class BrowserLists : public Lists {
public:
    // The page gets its catalogue path when constructed, before its windows are created.
    explicit BrowserLists(wxWindow* parent, const std::filesystem::path& catalogue) : page_(catalogue) {
        page_.create(parent);
    }
    std::vector<wxListCtrl*> lists() override { return {page_.list}; }

private:
    BrowserView page_;
};

struct PageCase {
    const char* name;
    // Builds the page inside parent. The folder is the test's own; the Actions case ignores it.
    std::function<std::unique_ptr<Lists>(wxWindow* parent, const std::filesystem::path& folder)> make;
};

// GoogleTest finds this by argument type and prints the page's name for the parameter instead of
// its raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class ListColumnsTest : public testing::TestWithParam<PageCase> {
protected:
    // settings is global and a page may change it, so the fixture copies it here. Restoring it in
    // the destructor also covers a test that an ASSERT ended early.
    ListColumnsTest() : saved_settings_(settings) {}
    ~ListColumnsTest() override { settings = saved_settings_; }

    // The page's lists in a frame of `points`-point font, `width` pixels wide.
    struct Made {
        wxFrame* frame;
        std::unique_ptr<Lists> page;
    };
    Made make(int points, int width) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "columns", wxPoint(0, 0), wxSize(width, 700));
        // The font must be set before the page is made, because child windows take their parent's
        // font when they are created.
        frame->SetFont(wxFontInfo(points));
        frame->Show();
        std::unique_ptr<Lists> page = GetParam().make(frame, home_.path());
        // The page was added after the frame got its size, so a size event is sent to lay it out;
        // the pumping then lets the lists adjust their columns.
        frame->SendSizeEvent();
        test::pump_events();
        return {frame, std::move(page)};
    }
    // The page object goes first, while its windows still exist, and then the frame with the
    // windows. Pumping completes the deferred destruction before the test goes on.
    static void destroy(Made& made) {
        made.page.reset();
        made.frame->Destroy();
        test::pump_events();
    }

    test::TemporaryHome home_;
    Settings saved_settings_;
};

// Makes the same page at 8 and 16 points, both alive together, and compares list with list and
// column with column.
TEST_P(ListColumnsTest, HeadersShowWholeAndTheWidthsFollowTheFont) {
    Made small = make(8, 1200);
    Made large = make(16, 1200);
    const std::vector<wxListCtrl*> small_lists = small.page->lists();
    const std::vector<wxListCtrl*> large_lists = large.page->lists();
    ASSERT_EQ(small_lists.size(), large_lists.size());
    for (std::size_t l = 0; l < small_lists.size(); ++l) {
        ASSERT_NE(small_lists[l], nullptr);
        ASSERT_NE(large_lists[l], nullptr);
        SCOPED_TRACE(testing::Message() << "list " << small_lists[l]->GetId());
        const std::vector<Column> small_columns = columns_of(*small_lists[l]);
        const std::vector<Column> large_columns = columns_of(*large_lists[l]);
        ASSERT_EQ(small_columns.size(), large_columns.size());
        ASSERT_FALSE(small_columns.empty());
        // The last column is left out because its width comes from the space left over, not from
        // the font. Writing c + 1 < size avoids subtracting from an unsigned size.
        for (std::size_t c = 0; c + 1 < small_columns.size(); ++c) {
            SCOPED_TRACE(small_columns[c].title);
            for (const auto& [list, column] : {std::pair{small_lists[l], small_columns[c]}, std::pair{large_lists[l], large_columns[c]}}) {
                // The header's text, with room for the header's margins.
                const int text = list->GetTextExtent(wxString::FromUTF8(column.title)).x;
                // The text is measured in the list's own font, and 8 pixels are the least accepted
                // extra: a header 40 pixels wide needs a column of at least 48.
                EXPECT_GE(column.width, text + 8) << "at " << list->GetFont().GetPointSize() << " points";
            }
            // Twice the font, about twice the width.
            EXPECT_GE(large_columns[c].width * 10, small_columns[c].width * 15);
            // Together with the line above, this accepts 1.5 to 2.5 times the width in whole
            // numbers: a small column of 60 pixels allows 90 to 150. The slack leaves room for
            // margins that do not scale and for rounding.
            EXPECT_LE(large_columns[c].width * 10, small_columns[c].width * 25);
        }
    }
    destroy(small);
    destroy(large);
}

TEST_P(ListColumnsTest, TheLastColumnTakesTheWidthTheOthersLeave) {
    Made made = make(9, 900);
    // One page is resized in turn, so the last column has to grow from the first layout, shrink
    // again, and finally meet a frame that may be too narrow for the columns.
    for (const int width : {1400, 1000, 300}) {
        SCOPED_TRACE(testing::Message() << "frame " << width << " wide");
        made.frame->SetSize(wxSize(width, 700));
        test::pump_events();
        for (wxListCtrl* list : made.page->lists()) {
            ASSERT_NE(list, nullptr);
            SCOPED_TRACE(testing::Message() << "list " << list->GetId());
            const std::vector<Column> columns = columns_of(*list);
            int others = 0;
            for (std::size_t c = 0; c + 1 < columns.size(); ++c) others += columns[c].width;
            const int last = columns.back().width;
            const int client = list->GetClientSize().x;
            // The least width the last column may have, with the same 8 pixels of room as in the
            // test above.
            const int header = list->GetTextExtent(wxString::FromUTF8(columns.back().title)).x + 8;
            // With a client width of 980, other columns of 600 and a header of 60, the 380 left
            // exceed 60, so the last column must be exactly 380. With a client width of 280
            // nothing is left, and it must be at least 60.
            if (client - others > header) {
                EXPECT_EQ(others + last, client) << "space left unused, or a scroll bar";
            } else {
                // Too narrow a list: the last header still shows whole, and the list scrolls.
                EXPECT_GE(last, header);
            }
        }
    }
    destroy(made);
}

// Each entry runs both tests above; a further page needs a Lists class and an entry here.
const PageCase pages[] = {
    {"Actions", [](wxWindow* parent, const std::filesystem::path&) { return std::make_unique<ActionsLists>(parent); }},
    {"Browser",
     [](wxWindow* parent, const std::filesystem::path& folder) {
         return std::make_unique<BrowserLists>(parent, folder / "rodevedo.dat");
     }},
};

// The page's name becomes the end of the test's name, as in "/Browser", so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pages, ListColumnsTest, testing::ValuesIn(pages),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
