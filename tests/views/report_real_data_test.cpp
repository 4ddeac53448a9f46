/*
 * Reads generated reports with a small tag checker and applies it to real replay files. The
 * checker walks the text once, keeps a stack of open elements, counts fonts apart from it and
 * stops at the first problem, so its row counts mean something only when no problem was found. One
 * test feeds it sound and broken snippets, since the corpus test relies on its verdict. The corpus
 * test loads each replay, runs both analysis steps before building the report, then compares the
 * row counts with the replay's player list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay.h"
#include "views/statistics_report.h"

namespace vantora {
namespace {

// What a tag-balance reading of the report finds: the structure is sound when every table, row
// and cell is opened inside its parent and closed in order, fonts open and close in equal number,
// and text holds no stray markup characters.
struct HtmlShape {
    std::string problem;             // empty when the structure is sound
    std::vector<int> rows_per_table;  // rows of each table, in order
};

// A numeric character reference: "&#x", one to six hexadecimal digits, ";".
bool is_character_reference(std::string_view text)
{
    // Past this check the text has at least three characters, so the digits can be read from index
    // 3.
    if (!text.starts_with("&#x"))
        return false;
    std::size_t digits = 0;
    // The cast matters because isxdigit is undefined for negative values, which a plain char above
    // 0x7F can have. The loop counts all the digits, so seven of them are seen and refused below.
    while (3 + digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[3 + digits])))
        ++digits;
    // The digits may run to the end of the text, so the position is checked before the ';' is
    // read. In "&#xAC00;" four digits are counted and the ';' stands at index 7.
    return digits >= 1 && digits <= 6 && 3 + digits < text.size() && text[3 + digits] == ';';
}

// Attributes are ignored and names are matched in lower case only. Any tag other than font and
// those in the parents table is a problem.
HtmlShape read_shape(std::string_view html)
{
    HtmlShape shape;
    std::vector<std::string> open;
    // Fonts stay off the stack because the report closes a cell before the font opened inside it,
    // as in "</td></font>". On the stack, that order would count as an error.
    int fonts = 0;
    // Each element may stand directly inside one parent only. The empty parent of html means that
    // nothing may be open yet.
    const std::vector<std::pair<std::string, std::string>> parents = {
        {"html", ""}, {"body", "html"}, {"p", "body"}, {"table", "p"}, {"tr", "table"}, {"td", "tr"}};
    std::size_t at = 0;
    while (at < html.size() && shape.problem.empty()) {
        const char c = html[at];
        // A tag's own '>' is skipped together with the tag, so one met here is part of the text.
        if (c == '>') {
            shape.problem = "stray '>' at " + std::to_string(at);
            break;
        }
        if (c == '&') {
            const std::string_view rest = html.substr(at);
            if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;") &&
                !is_character_reference(rest))
                shape.problem = "bare '&' at " + std::to_string(at);
            // Only the '&' is passed over; the rest of the reference is then read as ordinary
            // text.
            ++at;
            continue;
        }
        if (c != '<') {
            ++at;
            continue;
        }
        // A '<' in text swallows everything up to the next '>'. In "a<b</td>" the tag becomes
        // "b</td", which is no known name and is reported as unexpected.
        const std::size_t end = html.find('>', at);
        if (end == std::string_view::npos) {
            shape.problem = "unclosed tag at " + std::to_string(at);
            break;
        }
        std::string_view tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        const bool closing = tag.starts_with('/');
        if (closing)
            tag.remove_prefix(1);
        const std::string name(tag.substr(0, tag.find(' ')));
        if (name == "font") {
            fonts += closing ? -1 : 1;
            // Checked at each tag, so a closing font before its opening one is found even if the
            // totals match in the end.
            if (fonts < 0)
                shape.problem = "</font> without <font>";
            continue;
        }
        std::string parent = "?";
        for (const auto& [child, expected_parent] : parents)
            if (child == name)
                parent = expected_parent;
        if (parent == "?") {
            shape.problem = "unexpected tag " + name;
        } else if (closing) {
            if (open.empty() || open.back() != name)
                shape.problem = "</" + name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">");
            else
                open.pop_back();
        } else {
            // Leaving the loop here also protects the row count: a tr gets past this point only
            // inside an open table, so rows_per_table has an entry, and its last one belongs to
            // that table.
            if ((open.empty() ? "" : open.back()) != parent) {
                shape.problem = "<" + name + "> outside <" + parent + ">";
                break;
            }
            open.push_back(name);
            if (name == "table")
                shape.rows_per_table.push_back(0);
            if (name == "tr")
                ++shape.rows_per_table.back();
        }
    }
    // Elements still open count only if nothing went wrong earlier, so the first problem is the
    // one reported.
    if (shape.problem.empty() && !open.empty())
        shape.problem = "<" + open.back() + "> never closed";
    if (shape.problem.empty() && fonts != 0)
        shape.problem = "unbalanced font tags";
    return shape;
}

TEST(ReportShape, CheckerFindsBrokenStructure)
{
    EXPECT_EQ(read_shape("<html><body><p><table><tr><td>a</td></tr></table></p></body></html>").problem, "");
    EXPECT_NE(read_shape("<html><body><p><table><tr><td>a</tr></table></p></body></html>").problem, "");
    EXPECT_NE(read_shape("<html><body><p><table><td>a</td></table></p></body></html>").problem, "");
    EXPECT_NE(read_shape("<html><body><p><table><tr><td>a<b</td></tr></table></p></body></html>").problem, "");
    EXPECT_NE(read_shape("<html><body><p>a & b</p></body></html>").problem, "");
    EXPECT_EQ(read_shape("<html><body><p>&#xAC00;</p></body></html>").problem, "");
    EXPECT_NE(read_shape("<html><body><p>&#xAC00</p></body></html>").problem, "");
    EXPECT_NE(read_shape("<html><body><p><font>a</p></body></html>").problem, "");
}

// The parameter is the name of a folder below the replay directory set by the build.
class ReportShapeOf : public ::testing::TestWithParam<const char*> {};

TEST_P(ReportShapeOf, EveryReplayGivesASoundReport)
{
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / GetParam();
    // A machine without the corpus skips the test, whereas a folder that exists but holds no
    // replay fails at the end.
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no replay corpus at " << folder;

    int reports = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".rep")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        Replay replay;
        std::ifstream file(entry.path(), std::ios::binary);
        // A replay that throws ends the test for this folder, because the report needs a loaded
        // and analysed replay.
        ASSERT_NO_THROW({
            replay.load(file);
            replay.analyse_actions();
            replay.compute_local_rates(60);
        });
        const std::string report = build_statistics_report(replay);
        const HtmlShape shape = read_shape(report);
        EXPECT_EQ(shape.problem, "");
        // This must be an assertion that returns, since the next lines index both entries.
        ASSERT_EQ(shape.rows_per_table.size(), 2u);
        EXPECT_EQ(shape.rows_per_table[0], 4) << "map, game name, creator, duration";
        EXPECT_EQ(shape.rows_per_table[1], static_cast<int>(replay.players().size()) + 1)
            << "a header row and one row per listed player";
        // Where char is signed, a byte above 0x7F is negative and would pass the comparison
        // without the cast.
        EXPECT_TRUE(std::all_of(report.begin(), report.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        ++reports;
    }
    EXPECT_GT(reports, 0) << "no .rep file in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReportShapeOf, ::testing::Values("legacy", "modern"));

}  // namespace
}  // namespace vantora
