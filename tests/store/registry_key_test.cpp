/*
 * Checks RegistryKey and the RegistryStore below it, which keep keys and values in a text file of
 * the REGEDIT4 export format. The fixture points XDG_CONFIG_HOME at a temporary folder, so a test
 * can write, damage or cut off its own store and look at it both through a key and as raw text. A
 * key holds its writes until it is closed, destroyed or opened again, so the tests let it go
 * before they look for new values in the file. What cannot be read as the type asked for comes
 * back as the caller's default.
 */
#include "platform/registry_key.h"

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"

namespace vantora {
namespace {

using test::read_file;
using test::write_file;

constexpr std::string_view program_key = "Software\\rodevedo";
constexpr std::string_view game_key = "Software\\Blizzard Entertainment\\Starcraft";

// Every test gets a store of its own below a temporary folder.
class RegistryKeyTest : public ::testing::Test {
protected:
    // Declared first because config and store are initialised from its path. Members are destroyed
    // in reverse order, so the folder also outlives the environment setting that names it.
    test::TempFolder home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
    std::filesystem::path store = home.path() / "rodevedo" / "registry.reg";

    void write_store(std::string_view text) { write_file(store, text); }
};

TEST_F(RegistryKeyTest, StoreLiesBelowTheConfigFolder)
{
    EXPECT_EQ(registry_store_path(), store);
    // Only an absolute folder counts; the paths are only computed, nothing is opened there.
    const struct {
        // An unset variable is a different case from one set to an empty text, hence the optional.
        // Both make the path fall back to .config below HOME, and when neither variable gives an
        // absolute folder the path is empty.
        std::optional<std::string> config;
        std::optional<std::string> home;
        const char* expected;
    } cases[] = {
        {std::nullopt, "/home/someone", "/home/someone/.config/rodevedo/registry.reg"},
        {"/etc/xdg-here", "/home/someone", "/etc/xdg-here/rodevedo/registry.reg"},
        {"", "/home/someone", "/home/someone/.config/rodevedo/registry.reg"},
        {"relative/config", "/home/someone", "/home/someone/.config/rodevedo/registry.reg"},
        {std::nullopt, "relative/home", ""},
        {"relative/config", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.config.value_or("(unset)") << " / " << c.home.value_or("(unset)"));
        // Set inside the loop, over the fixture's own XDG_CONFIG_HOME, so that the values last for
        // one case.
        test::ScopedEnv config_env("XDG_CONFIG_HOME", c.config);
        test::ScopedEnv home_env("HOME", c.home);
        EXPECT_EQ(registry_store_path(), std::filesystem::path(c.expected));
    }
}

TEST_F(RegistryKeyTest, AbsentStoreGivesDefaultsAndOpeningWritesNothing)
{
    {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        EXPECT_EQ(key.read_text("folder", "fallback"), "fallback");
        // Asked with both defaults, since a single answer could also come from a fixed value for
        // absent names.
        EXPECT_TRUE(key.read_bool("show_apm", true));
        EXPECT_FALSE(key.read_bool("show_apm", false));
        EXPECT_EQ(key.read_dword("browser_sort_mode", 3), 3u);
        EXPECT_TRUE(key.close());
    }
    // A key without writes has nothing to save, so its close succeeds and still creates no file.
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST_F(RegistryKeyTest, ValuesRoundTripInTheExportFormat)
{
    {
        // No close is called here: leaving the block destroys the key, and that has to save the
        // four values.
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        // The hard part is the backslash at the end. Written unescaped, it would turn the closing
        // quote of the stored text into an escaped one and the line would have no end.
        EXPECT_TRUE(key.write_text("folder", R"(C:\Games\"quoted"\)"));
        EXPECT_TRUE(key.write_dword("browser_sort_mode", 10));
        EXPECT_TRUE(key.write_bool("show_apm", false));
        EXPECT_TRUE(key.write_text("recent_file", ""));
    }
    // Compared as a whole to pin the format: values stand in the order they were written, a dword
    // has eight lower-case hex digits (10 is 0000000a), a boolean is the text false rather than a
    // number, and a blank line ends the key.
    EXPECT_EQ(read_file(store), "REGEDIT4\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n"
                                R"("folder"="C:\\Games\\\"quoted\"\\")" "\n"
                                "\"browser_sort_mode\"=dword:0000000a\n"
                                "\"show_apm\"=\"false\"\n"
                                "\"recent_file\"=\"\"\n"
                                "\n");
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    EXPECT_EQ(key.read_text("folder", ""), R"(C:\Games\"quoted"\)");
    EXPECT_EQ(key.read_dword("browser_sort_mode", 0), 10u);
    EXPECT_FALSE(key.read_bool("show_apm", true));
    EXPECT_EQ(key.read_text("recent_file", "x"), "");
}

TEST_F(RegistryKeyTest, ValueOfAnotherTypeReadsAsDefault)
{
    // The binary value goes on over a second line after its backslash. The last value shows that
    // the parser takes up again at the right line after the types it does not hand out.
    write_store("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n"
                "\"number\"=dword:00000001\n"
                "\"text\"=\"5\"\n"
                "\"binary\"=hex:01,02,\\\n"
                "  03,04\n"
                "\"expand\"=hex(2):41,00\n"
                "\"after\"=\"still read\"\n");
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    // The stored number 1 is not converted to true: the answer follows the default, once false and
    // once true.
    EXPECT_FALSE(key.read_bool("number", false));
    EXPECT_TRUE(key.read_bool("number", true));
    EXPECT_EQ(key.read_text("number", "d"), "d");
    EXPECT_EQ(key.read_dword("text", 7), 7u);
    EXPECT_EQ(key.read_text("binary", "d"), "d");
    EXPECT_EQ(key.read_dword("binary", 7), 7u);
    EXPECT_EQ(key.read_text("expand", "d"), "d");
    EXPECT_EQ(key.read_text("after", ""), "still read");
}

TEST_F(RegistryKeyTest, BooleanIsTrueOnlyForExactlyTrue)
{
    const struct {
        const char* stored;
        bool expected;
    } cases[] = {{"true", true}, {"TRUE", false}, {"True", false}, {"1", false},
                 {"true ", false}, {"false", false}, {"", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        write_store(std::string("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n\"flag\"=\"") + c.stored + "\"\n");
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        // A text other than true is a stored false and not a missing value, so the default must
        // not matter, not even for the empty text. This differs from a value of another type,
        // which does give the default.
        EXPECT_EQ(key.read_bool("flag", true), c.expected);
        EXPECT_EQ(key.read_bool("flag", false), c.expected);
    }
}

TEST_F(RegistryKeyTest, TextsOfMoreThan512BytesWithTheirZeroReadAsDefault)
{
    // The limit of 512 counts the terminating zero: 511 letters and the zero just fit, 512 letters
    // make 513 and do not. It shows when the value is read back.
    const std::string longest(511, 'a');
    const std::string too_long(512, 'b');
    {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        key.write_text("longest", longest);
        key.write_text("too_long", too_long);
    }
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    EXPECT_EQ(key.read_text("longest", "d"), longest);
    EXPECT_EQ(key.read_text("too_long", "d"), "d");
}

TEST_F(RegistryKeyTest, DamagedLinesGiveDefaultsAndTheRestIsRead)
{
    // The lines mix both kinds of line end. A dword needs exactly eight hex digits, so those with
    // nine and with two are dropped, while DWORD in capitals is accepted. A backslash before the
    // letter n is no known escape, and text after the closing quote spoils the line. The last
    // value has neither a closing quote nor a line end.
    write_store("REGEDIT4\n"
                "garbage before any key\n"
                "[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\r\n"
                "\"unterminated\"=\"abc\r\n"
                "\"bad_escape\"=\"a\\nb\"\n"
                "\"bad_dword\"=dword:xyz\n"
                "\"long_dword\"=dword:123456789\n"
                "\"short_dword\"=dword:0a\n"
                "\"trailing\"=\"a\" junk\n"
                "no name at all\n"
                "\"good\"=\"yes\"\r\n"
                "\"count\"=DWORD:0000FFFF\n"
                "[broken section\n"
                "\"cut\"=\"tr");
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    // Read both as a text and as a number, so that a damaged line may not turn up under the other
    // type either.
    for (const char* name : {"unterminated", "bad_escape", "bad_dword", "long_dword", "short_dword", "trailing", "cut"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(key.read_text(name, "d"), "d");
        EXPECT_EQ(key.read_dword(name, 9), 9u);
    }
    EXPECT_EQ(key.read_text("good", ""), "yes");
    EXPECT_EQ(key.read_dword("count", 0), 0xFFFFu);
}

// Whatever the point at which a store file was cut off, every value reads as itself or as its
// default, never as anything else.
TEST_F(RegistryKeyTest, TruncatedStoreReadsEachValueOrItsDefault)
{
    // The values are chosen so that a part of one can be told from the whole. Cut after seven
    // digits, the sort mode would read as 0 if short numbers were accepted, and 0 is neither the
    // stored 2 nor the default 9. A cut path lacks its closing quote and must not come back
    // shortened.
    const std::string whole = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n"
                              "\"folder\"=\"/home/me/replays\"\n"
                              "\"browser_sort_mode\"=dword:00000002\n"
                              "\"show_apm\"=\"false\"\n\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Blizzard Entertainment\\Starcraft]\n"
                              "\"InstallPath\"=\"/games/sc\"\n";
    // Runs up to and including the full size, so the empty file and the complete one are both
    // tried.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        write_store(whole.substr(0, length));
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        const std::string folder = key.read_text("folder", "d");
        EXPECT_TRUE(folder == "/home/me/replays" || folder == "d") << folder;
        const std::uint32_t mode = key.read_dword("browser_sort_mode", 9);
        EXPECT_TRUE(mode == 2 || mode == 9) << mode;
        // Opened while the first key is still open on the same file; neither has writes, so
        // neither has anything to save.
        RegistryKey game;
        ASSERT_TRUE(game.open(RegistryRoot::local_machine, game_key));
        const std::string install = game.read_text("InstallPath", "d");
        EXPECT_TRUE(install == "/games/sc" || install == "d") << install;
        // The checks above would also pass if the defaults came back at each length, so the
        // complete file must give the stored values.
        if (length == whole.size()) {
            EXPECT_EQ(folder, "/home/me/replays");
            EXPECT_EQ(install, "/games/sc");
            EXPECT_FALSE(key.read_bool("show_apm", true));
        }
    }
}

TEST_F(RegistryKeyTest, BinaryGarbageNeverBreaksTheStore)
{
    std::string garbage;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245 + 12345;  // wraps on purpose: a plain pseudo-random sequence
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        garbage += static_cast<char>(seed >> 16);
    }
    write_store(garbage);
    {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        EXPECT_EQ(key.read_text("folder", "d"), "d");
        EXPECT_TRUE(key.write_text("folder", "/x"));
    }
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    // The rewrite has to leave a file that parses again, whatever it carried over from the
    // garbage.
    EXPECT_EQ(key.read_text("folder", "d"), "/x");
}

TEST_F(RegistryKeyTest, RewriteKeepsEveryOtherKeyAndValue)
{
    // Holds what a rewrite could easily lose: a comment, a binary value over two lines, an unnamed
    // default value and a line that means nothing. They have to come through as text, since the
    // key being written does not use them.
    const std::string foreign = "; written by hand\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Blizzard Entertainment\\Starcraft]\n"
                                "\"InstallPath\"=\"/games/sc\"\n"
                                "\"Program\"=hex:01,02,\\\n"
                                "  03\n"
                                "[HKEY_CURRENT_USER\\Other]\n"
                                "@=\"default value\"\n"
                                "what is this\n";
    write_store("REGEDIT4\n" + foreign +
                "[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n\"folder\"=\"stale\"\n\"mine\"=dword:00000001\n");
    {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        key.write_text("folder", "new");
        key.write_text("added", "1");
    }
    const std::string text = read_file(store);
    // The longer pieces also pin which lines stay next to each other. The last one shows that a
    // changed value keeps its place, an untouched one stays, and a new one is added at the end of
    // the key.
    for (const char* line : {"; written by hand\n", "\"InstallPath\"=\"/games/sc\"\n",
                             "\"Program\"=hex:01,02,\\\n  03\n", "[HKEY_CURRENT_USER\\Other]\n@=\"default value\"\nwhat is this\n",
                             "\"folder\"=\"new\"\n\"mine\"=dword:00000001\n\"added\"=\"1\"\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    // Rules out that the new folder was added while the old line stayed.
    EXPECT_EQ(text.find("stale"), std::string::npos);
    RegistryKey game;
    ASSERT_TRUE(game.open(RegistryRoot::local_machine, game_key));
    EXPECT_EQ(game.read_text("InstallPath", ""), "/games/sc");
}

TEST_F(RegistryKeyTest, KeyAndValueNamesIgnoreLetterCase)
{
    write_store("REGEDIT4\n[hkey_local_machine\\SOFTWARE\\Rodevedo]\n\"Folder\"=\"x\"\n");
    {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        EXPECT_EQ(key.read_text("folder", ""), "x");
        key.write_text("FOLDER", "y");
    }
    const std::string text = read_file(store);
    // A key keeps the spelling the file already has, while a value takes the spelling of its last
    // write. There is one line for the value, not two, because both spellings name the same one.
    EXPECT_EQ(text, "REGEDIT4\n\n[hkey_local_machine\\SOFTWARE\\Rodevedo]\n\"FOLDER\"=\"y\"\n\n");
}

TEST_F(RegistryKeyTest, WritesReachTheFileTogetherWhenTheKeyCloses)
{
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    key.write_text("a", "1");
    key.write_dword("b", 2);
    EXPECT_EQ(key.read_text("a", ""), "1");  // the key sees its own writes at once
    // Both writes are still held in the key, so there is no file yet.
    EXPECT_FALSE(std::filesystem::exists(store));

    // Another key object writing in between is not overwritten by this key's rewrite.
    {
        // This key saves when the block ends, at a moment when the outer key has a and b pending
        // and had opened before the file existed.
        RegistryKey game;
        ASSERT_TRUE(game.open(RegistryRoot::local_machine, game_key));
        game.write_text("InstallPath", "/games/sc");
    }
    // Closing saves a and b into the file as it is now. A rewrite from what the key saw at its own
    // opening would lose InstallPath, which came later.
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, game_key));  // opening another closes this one
    EXPECT_EQ(key.read_text("InstallPath", ""), "/games/sc");
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    // Read after a new opening, so the values come from the file and not from the pending writes.
    EXPECT_EQ(key.read_text("a", ""), "1");
    EXPECT_EQ(key.read_dword("b", 0), 2u);
}

TEST_F(RegistryKeyTest, FailedRewriteLeavesThePreviousStoreWhole)
{
    const std::string previous = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n\"folder\"=\"kept\"\n\n";
    write_store(previous);
    {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
        // Held in memory, so the size does not matter yet. It is far above the 4096 bytes that the
        // next line allows a file, so the failure comes in the middle of saving.
        key.write_text("folder", std::string(100000, 'x'));
        test::FileSizeLimit limit(4096);
        // Closed by hand because a destructor could not report the failure.
        EXPECT_FALSE(key.close());
    }
    EXPECT_EQ(read_file(store), previous);
    // A failed save must not leave a half-written second file behind in the folder.
    EXPECT_EQ(test::folder_names(store.parent_path()), std::vector<std::string>{"registry.reg"});
}

// A store file made read-only is left as it is, mode and owner too, and the close says so.
TEST_F(RegistryKeyTest, ReadOnlyStoreIsLeftAsItIs)
{
    const std::string previous = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n\"folder\"=\"kept\"\n\n";
    write_store(previous);
    std::filesystem::permissions(store, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    // Read-only bars the save, not the reading.
    EXPECT_EQ(key.read_text("folder", ""), "kept");
    key.write_text("folder", "changed");
    // The write itself gives no sign of the problem; the result of the close tells a read-only
    // file apart from other failures.
    const FileReplaceResult closed = key.close();
    EXPECT_TRUE(closed.read_only());
    EXPECT_EQ(read_file(store), previous);
    // Replacing the file by a new one could keep the text and still change the mode, so the mode
    // is compared as well.
    EXPECT_EQ(std::filesystem::status(store).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_EQ(test::folder_names(store.parent_path()), std::vector<std::string>{"registry.reg"});
}

TEST_F(RegistryKeyTest, UnusableStoreMeansNoKey)
{
    std::filesystem::create_directories(store);  // a folder where the file should be
    RegistryKey key;
    // After a failed open the key can still be used: reads give the default and writes are
    // refused, so callers need no branch of their own.
    EXPECT_FALSE(key.open(RegistryRoot::local_machine, program_key));
    EXPECT_FALSE(key.is_open());
    EXPECT_EQ(key.read_text("folder", "d"), "d");
    EXPECT_FALSE(key.write_text("folder", "x"));
    EXPECT_FALSE(key.write_dword("n", 1));

    // With both variables unset there is no folder to put a store in, so opening fails for lack of
    // a path, before the state of a file can matter.
    test::ScopedEnv no_config("XDG_CONFIG_HOME", std::nullopt);
    test::ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_FALSE(key.open(RegistryRoot::local_machine, program_key));
}

TEST_F(RegistryKeyTest, TextWithALineBreakIsNotWritten)
{
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    ASSERT_TRUE(key.write_text("folder", "before"));
    // A value takes one line of the file, so a line break in its text or name would split it into
    // lines that read as something else. The refused writes leave the pending text as it was, and
    // before is what gets saved.
    EXPECT_FALSE(key.write_text("folder", "two\nlines"));
    EXPECT_FALSE(key.write_text("folder", "carriage\rreturn"));
    EXPECT_FALSE(key.write_text("bad\nname", "x"));
    ASSERT_TRUE(key.close());
    ASSERT_TRUE(key.open(RegistryRoot::local_machine, program_key));
    EXPECT_EQ(key.read_text("folder", ""), "before");
}

// A key read on its own (as an open reads it, passing over the other keys) holds exactly what it
// holds when the whole store is read (as a rewrite reads it), whatever the other keys hold.
TEST(RegistryStore, AKeyReadAloneIsTheKeyOfTheWholeStore)
{
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\rodevedo";
    // The hard cases are about where a key begins. After hex:01 and a backslash, a line that looks
    // like the key's header still belongs to the other value, and so does the folder below it to
    // the other key. A backslash inside a closed text does not continue the line. A key that
    // occurs twice, in two spellings, counts as one.
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"keys before and after", "REGEDIT4\n[A]\n\"x\"=\"1\"\n[" + key + "]\n\"folder\"=\"f\"\n[B]\n\"y\"=dword:00000001\n"},
        {"the key twice, its name in another case", "REGEDIT4\n[" + key + "]\n\"a\"=\"1\"\n[Other]\n\"a\"=\"2\"\n"
                                                     "[hkey_local_machine\\SOFTWARE\\rodevedo]\n\"A\"=\"3\"\n\"b\"=dword:00000002\n"},
        {"a value of another key goes on over a line that looks like the key's",
         "REGEDIT4\n[Other]\n\"bin\"=hex:01,\\\n[" + key + "]\n\"folder\"=\"other's\"\n[" + key +
             "]\n\"mode\"=dword:00000003\n"},
        {"a text ending in an escaped backslash does not go on",
         "REGEDIT4\n[Other]\n\"t\"=\"c:\\\\\"\n[" + key + "]\n\"folder\"=\"mine\"\n"},
        {"a value continued to the end of the file", "REGEDIT4\n[" + key + "]\n\"f\"=\"1\"\n[Other]\n\"bin\"=hex:01,\\"},
        {"no such key", "REGEDIT4\n[Other]\n\"folder\"=\"x\"\n"},
    };
    // Makes the values comparable as plain texts, with the raw line included. A missing key is a
    // null section and gives an empty list, so the case without the key runs through the same
    // comparison.
    const auto lines_of = [](const RegistrySection* section) {
        std::vector<std::string> lines;
        for (const RegistryValue& value : section ? section->values() : std::vector<RegistryValue>{})
            lines.push_back(value.name + "|" + value.text + "|" + std::to_string(value.dword) + "|" + value.line);
        return lines;
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        const RegistryStore whole = RegistryStore::parse(test.text);
        const RegistryStore alone = RegistryStore::parse(test.text, key);
        EXPECT_EQ(lines_of(alone.find(key)), lines_of(whole.find(key)));
        // Shows that the other keys were passed over, and that a key found twice became one
        // section.
        EXPECT_LE(alone.sections().size(), 1u);
    }
}

}  // namespace
}  // namespace vantora
