/*
 * Pins the catalogue's data file byte by byte, with the rules for reading and writing it. Bytes
 * assembles files without using the catalogue's own writer, and they are compared with what
 * saved() gives or fed to load(). A ReplayCatalog reads its file when it is constructed and writes
 * it when it is destroyed with unsaved changes, so several tests keep it in an inner scope and
 * look at the file afterwards. A damaged file leaves the catalogue empty instead of partly filled.
 * Further tests cover the order of paths, the limits on sizes and counts, failed saves and the
 * texts of classic replays.
 */
#include "store/replay_catalog.h"

#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/classic_texts.h"
#include "tests/support/file_fixtures.h"
#include "tests/store/catalog_test_support.h"

namespace vantora {
namespace {

using test::make_entry;
using test::paths;
using test::saved;

// Data file bytes built field by field, as the format lays them out.
struct Bytes {
    std::string data;
    // Writes the low byte first and drops what lies above 16 bits, so 261 becomes 05 01.
    Bytes& u16(unsigned v)
    {
        data += static_cast<char>(v & 0xFF);
        data += static_cast<char>(v >> 8 & 0xFF);
        return *this;
    }
    Bytes& u32(std::uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            data += static_cast<char>(v >> shift & 0xFF);
        return *this;
    }
    Bytes& raw(std::string_view bytes)
    {
        data += bytes;
        return *this;
    }
    // The stored size counts the closing zero: "Lost Temple" has 11 characters and gets size 12.
    // No limit is applied, so this can also write texts that the catalogue refuses.
    Bytes& text(std::string_view t) { return u16(static_cast<unsigned>(t.size() + 1)).raw(t).raw(std::string(1, '\0')); }
    // A record has 26 bytes: the name filled up with zeros, then the race letter in the last one.
    // The name may have at most 25 bytes, or the letter would overwrite part of it.
    Bytes& player(std::string_view name, char race)
    {
        std::string record(26, '\0');
        // Replaces as many zeros as the name has bytes, so the record keeps its length.
        record.replace(0, name.size(), name);
        record[25] = race;
        return raw(record);
    }
    // An entry without players; the last field is their count.
    Bytes& entry(std::string_view path, std::string_view map, std::uint32_t time)
    {
        return text(path).text(map).u32(time).u16(0);
    }
};

bool load_bytes(ReplayCatalog& catalog, const std::string& bytes)
{
    // Goes through a stream, so the catalogue's own data file is neither read nor changed by this
    // load.
    std::istringstream in(bytes);
    return catalog.load(in);
}

// Catalogues for format tests live in a temporary folder; their data file is never the program's.
class CatalogFileTest : public ::testing::Test {
protected:
    // Must be declared before data_file, whose initialiser uses it. A catalogue in a test body is
    // destroyed before the fixture, so its last save still finds the folder.
    test::TempFolder folder;
    std::filesystem::path data_file = folder.path() / "rodevedo.dat";
};

TEST_F(CatalogFileTest, EmptyCatalogIsTwoZeroBytes)
{
    ReplayCatalog catalog(data_file);
    // Just the count of entries, 0, in 16 bits.
    EXPECT_EQ(saved(catalog), std::string(2, '\0'));
}

TEST_F(CatalogFileTest, EntryRecordIsLaidOutFieldByField)
{
    ReplayCatalog catalog(data_file);
    catalog.insert(make_entry("/r/a.rep", "Lost Temple", 0x01020304,
                              {CatalogPlayer("Alpha", 'Z'), CatalogPlayer("Bravo", 'P')}));
    catalog.insert(make_entry("/r/B.rep", "", 0xFFFFFFFF));
    // Entries lie in key order with letter case folded, so a.rep comes before B.rep although 'B'
    // is the smaller byte. The time 0x01020304 is stored as 04 03 02 01.
    const std::string expected = Bytes{}
                                     .u16(2)
                                     .text("/r/a.rep")
                                     .text("Lost Temple")
                                     .raw("\x04\x03\x02\x01")
                                     .u16(2)
                                     .player("Alpha", 'Z')
                                     .player("Bravo", 'P')
                                     .text("/r/B.rep")
                                     .text("")
                                     .u32(0xFFFFFFFF)
                                     .u16(0)
                                     .data;
    EXPECT_EQ(saved(catalog), expected);
}

TEST_F(CatalogFileTest, RoundTripKeepsEveryField)
{
    ReplayCatalog catalog(data_file);
    // Sizes near or at the limits: the path has 258 characters, the map name 259, which makes 260
    // bytes with its zero, and the player name has 24.
    catalog.insert(make_entry("/r/" + std::string(255, 'p'), std::string(259, 'm'), 1108761883,
                              {CatalogPlayer(std::string(24, 'n'), 'T'), CatalogPlayer("", 'R')}));
    catalog.insert(make_entry("/r/empty.rep", "", 0));
    std::vector<CatalogPlayer> eight;
    // Runs from 'a' to 'h', eight players. The letter follows from the character code: 'a' is 97,
    // 97 % 4 = 1, which gives 'T'.
    for (char c = 'a'; c < 'i'; ++c)
        eight.emplace_back(std::string(3, c), "ZTPR"[c % 4]);
    catalog.insert(make_entry("/r/eight.rep", "Eight", 42, eight));
    const std::string bytes = saved(catalog);

    // Uses another data file, because both catalogues write when they are destroyed and would
    // otherwise overwrite each other's file.
    ReplayCatalog again(folder.path() / "other.dat");
    ASSERT_TRUE(load_bytes(again, bytes));
    // The loop below ends with the first catalogue only, so sizes that differ must stop the test
    // here.
    ASSERT_EQ(again.size(), catalog.size());
    for (auto a = catalog.begin(), b = again.begin(); a != catalog.end(); ++a, ++b)
        EXPECT_EQ(*a, *b);
    EXPECT_EQ(saved(again), bytes);
}

// Letter case decides only between paths that are equal but for it; there the first byte that
// differs in case comes first in byte order, so that both stay, side by side.
TEST_F(CatalogFileTest, KeyOrderFoldsLetterCaseAndPutsTheShorterFirst)
{
    // Each pair is asked in both directions. An order may never say yes to both, and no to both
    // means the same key, which holds here only for identical paths.
    const CatalogPathLess less;
    const struct {
        const char* a;
        const char* b;
        bool a_first;
        bool b_first;
    } cases[] = {
        {"a", "B", true, false},
        {"A", "b", true, false},
        {"abc", "ABC", false, true},
        {"abc", "abc", false, false},
        {"ab", "abc", true, false},
        {"AB", "abc", true, false},  // the shorter first, whatever the case
        {"_", "Z", true, false},  // 'Z' counts as 'z', which comes after '_'
        {"z", "\xe9", true, false},  // bytes compare unsigned
        {"/r/Game.rep", "/R/gAME.REP", false, true},  // the first case difference decides: 'R' < 'r'
        {"/r/GAME.rep", "/r/game.REP", true, false},  // 'G' < 'g', though 'R' > 'r' comes later
        {"/r/Game_b.rep", "/r/GAME_a.rep", false, true},  // a letter that differs beyond case wins
        {"\xc3\xa9.rep", "\xc3\x89.rep", false, true},  // no case outside ASCII: bytes alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(less(c.a, c.b), c.a_first);
        EXPECT_EQ(less(c.b, c.a), c.b_first);
    }
}

TEST_F(CatalogFileTest, LoadKeepsTheFirstOfEntriesWithTheSameKey)
{
    const std::string bytes = Bytes{}
                                  .u16(4)
                                  .entry("/r/b.rep", "first b", 1)
                                  .entry("/r/a.rep", "first a", 2)
                                  .entry("/r/A.rep", "capital a", 3)
                                  .entry("/r/a.rep", "second a", 4)
                                  .data;
    ReplayCatalog catalog(data_file);
    ASSERT_TRUE(load_bytes(catalog, bytes));
    // Of four stored entries three remain: the second "/r/a.rep" is dropped, while "/r/A.rep" is a
    // key of its own and sorts before it.
    EXPECT_EQ(paths(catalog), (std::vector<std::string>{"/r/A.rep", "/r/a.rep", "/r/b.rep"}));
    EXPECT_EQ(catalog.find("/r/a.rep")->map_name, "first a");
    EXPECT_EQ(catalog.find("/r/A.rep")->map_name, "capital a");
    // A search needs the exact letter case; folding is for the order only.
    EXPECT_EQ(catalog.find("/R/A.REP"), nullptr);
    // A refused insert leaves the entry that is there unchanged, as the map name below confirms.
    EXPECT_FALSE(catalog.insert(make_entry("/r/b.rep", "later")));
    EXPECT_TRUE(catalog.insert(make_entry("/r/B.rep", "other b")));
    EXPECT_EQ(catalog.find("/r/b.rep")->map_name, "first b");
    EXPECT_EQ(paths(catalog), (std::vector<std::string>{"/r/A.rep", "/r/a.rep", "/r/B.rep", "/r/b.rep"}));
}

TEST_F(CatalogFileTest, TextsEndAtTheirFirstZero)
{
    // Built in steps because a string made from a plain literal would end at the zero inside it.
    std::string name_with_tail = "Bob";
    name_with_tail += '\0';
    name_with_tail += "tail";
    // The path is stored with size 7: four characters, a zero and two more bytes. The size tells
    // where the next field starts, while the text itself ends at the zero. The second player's
    // name has no zero at all in its 25 bytes.
    const std::string bytes = Bytes{}
                                  .u16(1)
                                  .u16(7)
                                  .raw(std::string("/r/a\0xy", 7))
                                  .u16(6)
                                  .raw(std::string("Map\0\0\0", 6))
                                  .u32(5)
                                  .u16(2)
                                  .player(name_with_tail, 'Z')
                                  .raw(std::string(25, 'x') + "T")
                                  .data;
    ReplayCatalog catalog(data_file);
    ASSERT_TRUE(load_bytes(catalog, bytes));
    ASSERT_EQ(catalog.size(), 1u);
    const CatalogEntry& entry = *catalog.begin();
    EXPECT_EQ(entry.path, "/r/a");
    EXPECT_EQ(entry.map_name, "Map");
    ASSERT_EQ(entry.players.size(), 2u);
    EXPECT_EQ(entry.players[0].name_text(), "Bob");
    EXPECT_EQ(entry.players[1].name_text(), std::string(24, 'x'));  // never more than 24
    EXPECT_EQ(entry.players[1].race_letter, 'T');
}

TEST_F(CatalogFileTest, DamagedFilesLeaveTheCatalogEmpty)
{
    const std::string good = Bytes{}
                                 .u16(2)
                                 .entry("/r/a.rep", "Map A", 1)
                                 .text("/r/b.rep")
                                 .text("Map B")
                                 .u32(2)
                                 .u16(1)
                                 .player("P", 'Z')
                                 .data;
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Tries each length from 0 to one byte less than the 78 of the whole file. A cut after 27
    // bytes leaves the first entry complete, and the load must fail all the same because the count
    // says 2.
    for (std::size_t length = 0; length < good.size(); ++length)
        cases.push_back({"cut after " + std::to_string(length) + " bytes", good.substr(0, length)});
    // The 261 bytes are really there and the fields after them are intact, so it is the size
    // itself that is refused.
    cases.push_back({"path size 261", Bytes{}.u16(1).u16(261).raw(std::string(260, 'p') + '\0').text("m").u32(0).u16(0).data});
    cases.push_back({"map size 65535", Bytes{}.u16(1).text("/r/a.rep").u16(65535).raw(std::string(65535, 'm')).u32(0).u16(0).data});
    // Even an empty text has size 1 for its zero, so 0 cannot be a valid size.
    cases.push_back({"path size 0", Bytes{}.u16(1).u16(0).text("m").u32(0).u16(0).data});
    cases.push_back({"map size 0", Bytes{}.u16(1).text("/r/a.rep").u16(0).u32(0).u16(0).data});
    cases.push_back({"more entries counted than stored", Bytes{}.u16(3).entry("/r/a.rep", "m", 0).data});
    cases.push_back({"more players counted than stored", Bytes{}.u16(1).text("/r/a.rep").text("m").u32(0).u16(65535).player("P", 'Z').data});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayCatalog catalog(data_file);
        // An entry from before the load, to show that a failed load discards the old content as
        // well.
        catalog.insert(make_entry("/r/before.rep"));
        EXPECT_FALSE(load_bytes(catalog, c.bytes));
        EXPECT_TRUE(catalog.empty());
    }

    ReplayCatalog catalog(data_file);
    ASSERT_TRUE(load_bytes(catalog, good + "trailing bytes are not looked at"));
    EXPECT_EQ(catalog.size(), 2u);
    // The catalogue still holds the two entries of the load before, and a stream that has already
    // failed must remove them too.
    std::istringstream failed(good);
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(catalog.load(failed));
    EXPECT_TRUE(catalog.empty());
}

TEST_F(CatalogFileTest, TextOf260BytesWithItsZeroIsRead)
{
    // With its zero this is 260 bytes, the largest size accepted; 261 is refused in the test
    // above.
    const std::string path(259, 'p');
    ReplayCatalog catalog(data_file);
    ASSERT_TRUE(load_bytes(catalog, Bytes{}.u16(1).text(path).text("m").u32(0).u16(0).data));
    EXPECT_EQ(catalog.begin()->path, path);
}

TEST_F(CatalogFileTest, EntriesThatDoNotFitTheRecordAreLeftOutOfTheFile)
{
    ReplayCatalog catalog(data_file);
    catalog.insert(make_entry("/r/" + std::string(256, 'x')));  // 260 bytes with its zero: still fits
    catalog.insert(make_entry("/r/" + std::string(257, 'y')));  // 261
    catalog.insert(make_entry("/r/ok.rep"));
    // The entry stays in the catalogue and can be found there, although the file will not hold it.
    const CatalogEntry& too_long = *catalog.find("/r/" + std::string(257, 'y'));
    EXPECT_FALSE(too_long.storable());
    std::ostringstream record;
    EXPECT_FALSE(too_long.write(record));
    // The size is tested before the first byte goes out, so a refused entry leaves no partial
    // record in the file.
    EXPECT_TRUE(record.str().empty());

    ReplayCatalog again(folder.path() / "other.dat");
    // That this loads shows that the count in the file covers only the entries written, here 2 and
    // not 3.
    ASSERT_TRUE(load_bytes(again, saved(catalog)));
    EXPECT_EQ(paths(again), (std::vector<std::string>{"/r/ok.rep", "/r/" + std::string(256, 'x')}));
}

// The catalogue holds what its file can, so that what it shows is what the next run reads: the
// first 65535 entries that went in, whatever their key order.
TEST_F(CatalogFileTest, CatalogueAndFileHoldTheFirst65535Entries)
{
    ReplayCatalog catalog(data_file);
    constexpr int total = 65537;
    // Inserts from the highest number down, so the two refused entries, 1 and 0, are the last to
    // arrive and the first in key order. Entry 2 is number 65535, the largest count that 16 bits
    // hold; from then on full() is true.
    for (int i = total - 1; i >= 0; --i) {
        char path[32];
        // The zeros in front make the order of the paths the same as the order of the numbers.
        std::snprintf(path, sizeof path, "/r/%06d.rep", i);
        EXPECT_EQ(catalog.insert(make_entry(path, "", static_cast<std::uint32_t>(i))), i >= total - 65535) << i;
        EXPECT_EQ(catalog.full(), i <= total - 65535) << i;
    }
    EXPECT_EQ(catalog.size(), 65535u);
    const std::string bytes = saved(catalog);
    EXPECT_EQ(bytes.substr(0, 2), "\xff\xff");
    ReplayCatalog again(folder.path() / "other.dat");
    ASSERT_TRUE(load_bytes(again, bytes));
    ASSERT_EQ(again.size(), 65535u);
    EXPECT_EQ(again.begin()->path, "/r/000002.rep");
    EXPECT_EQ(std::prev(again.end())->path, "/r/065536.rep");
    EXPECT_EQ(again.find("/r/000001.rep"), nullptr);
    catalog.clear();
    // Emptying the catalogue makes room again, and the path refused before now goes in.
    EXPECT_FALSE(catalog.full());
    EXPECT_TRUE(catalog.insert(make_entry("/r/000001.rep")));
}

TEST_F(CatalogFileTest, ConstructionReadsAndDestructionWritesTheDataFile)
{
    test::write_file(data_file, Bytes{}.u16(1).entry("/r/a.rep", "A", 1).data);
    {
        // The inner scope ends the catalogue's life before the file is read again below.
        ReplayCatalog catalog(data_file);
        EXPECT_EQ(catalog.data_file(), data_file);
        EXPECT_EQ(paths(catalog), std::vector<std::string>{"/r/a.rep"});
        catalog.insert(make_entry("/r/b.rep", "B", 2));
    }
    EXPECT_EQ(test::read_file(data_file), Bytes{}.u16(2).entry("/r/a.rep", "A", 1).entry("/r/b.rep", "B", 2).data);
}

TEST_F(CatalogFileTest, MissingOrDamagedDataFileStartsEmptyAndIsOverwritten)
{
    // The empty string stands for no file at all. The other content counts five entries and then
    // breaks off; its length is given because it contains a zero.
    for (const std::string& content : {std::string(), std::string("\x05\x00\x01", 3)}) {
        SCOPED_TRACE(content.size());
        // The pass before has left a file behind, which would otherwise be read in this one.
        std::filesystem::remove(data_file);
        if (!content.empty())
            test::write_file(data_file, content);
        {
            ReplayCatalog catalog(data_file);
            EXPECT_TRUE(catalog.empty());
        }
        // Written although nothing was inserted, since an empty catalogue differs from a file that
        // is absent or damaged.
        EXPECT_EQ(test::read_file(data_file), std::string(2, '\0'));
    }
}

// The end of the run writes the file only when the catalogue differs from it: after a change not
// saved since, or when the file was missing or damaged. A catalogue made without reading the file
// differs from it from the start.
TEST_F(CatalogFileTest, DestructionWritesOnlyWhatIsNotSavedYet)
{
    // Trailing bytes, which a rewrite would not keep, show whether the file was written again.
    const std::string previous = Bytes{}.u16(1).entry("/r/a.rep", "A", 1).data + "tail";
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*use)(ReplayCatalog&);
        bool written;
    } cases[] = {
        {"read only", [](ReplayCatalog&) {}, false},
        {"insert", [](ReplayCatalog& c) { c.insert(make_entry("/r/b.rep")); }, true},
        {"refused insert", [](ReplayCatalog& c) { c.insert(make_entry("/r/a.rep")); }, false},
        {"clear", [](ReplayCatalog& c) { c.clear(); }, true},
        {"scan", [](ReplayCatalog& c) { ScanCounts counts; c.scan(counts, "/proc/self/no such folder", false, true, nullptr, nullptr); }, true},
        {"saved after the change",
         [](ReplayCatalog& c) {
             // After its own save the lambda adds the tail again, since the save has replaced the
             // file. If the destructor wrote once more, the tail would be gone.
             c.insert(make_entry("/r/b.rep"));
             ASSERT_TRUE(c.save_file());
             ASSERT_FALSE(c.unsaved());
             test::write_file(c.data_file(), test::read_file(c.data_file()) + "tail");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(data_file, previous);
        std::string before;
        {
            ReplayCatalog catalog(data_file);
            EXPECT_FALSE(catalog.unsaved());
            c.use(catalog);
            EXPECT_EQ(catalog.unsaved(), c.written);
            // Read after the change and before the destructor, because one case has saved by then
            // and its file no longer equals previous.
            before = test::read_file(data_file);
        }
        const std::string after = test::read_file(data_file);
        EXPECT_EQ(after.ends_with("tail"), !c.written);
        if (!c.written) {
            EXPECT_EQ(after, before);
        }
    }

    test::write_file(data_file, previous);
    {
        // The existing file is not read, yet the destructor still replaces it. Going out of scope
        // like this therefore discards the entries the file had.
        ReplayCatalog catalog(data_file, ReplayCatalog::Start::empty);
        EXPECT_TRUE(catalog.empty());
        EXPECT_TRUE(catalog.unsaved());
    }
    EXPECT_EQ(test::read_file(data_file), std::string(2, '\0'));
}

// A failed write says why, in the system's words (the reasons of a full disk are the atomic
// write's own).
TEST_F(CatalogFileTest, FailedSaveGivesTheReason)
{
    test::write_file(folder.path() / "a file", "x");
    const struct {
        const char* name;
        std::filesystem::path file;
        std::errc reason;
    } cases[] = {
        {"folder in the way", folder.path() / "a folder", std::errc::is_a_directory},
        {"file in place of the folder", folder.path() / "a file" / "rodevedo.dat", std::errc::not_a_directory},
    };
    std::filesystem::create_directory(folder.path() / "a folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty, so that no reading is tried on a path that cannot be read as a file.
        ReplayCatalog catalog(c.file, ReplayCatalog::Start::empty);
        catalog.insert(make_entry("/r/a.rep"));
        const FileReplaceResult saved = catalog.save_file();
        EXPECT_FALSE(saved);
        EXPECT_TRUE(catalog.unsaved());
        // Comparing two std::error_code values also compares their categories, so the error has to
        // be in the generic category and not just have the same number.
        EXPECT_EQ(saved.error, std::make_error_code(c.reason)) << saved.reason();
    }
    ReplayCatalog catalog(data_file);
    const FileReplaceResult saved = catalog.save_file();
    EXPECT_TRUE(saved);
    EXPECT_FALSE(saved.error);
}

TEST_F(CatalogFileTest, FailedSaveKeepsThePreviousFile)
{
    const std::string previous = Bytes{}.u16(1).entry("/r/a.rep", "A", 1).data;
    test::write_file(data_file, previous);
    {
        // Declared before the catalogue and so destroyed after it, which keeps the limit in force
        // during the destructor's save. A thousand entries with map names of 200 characters far
        // exceed 4096 bytes.
        test::FileSizeLimit limit(4096);
        ReplayCatalog catalog(data_file);
        for (int i = 0; i < 1000; ++i)
            catalog.insert(make_entry("/r/" + std::to_string(i) + ".rep", std::string(200, 'm')));
        EXPECT_FALSE(catalog.save_file());
        EXPECT_EQ(test::read_file(data_file), previous);
    }  // the destructor's save fails the same way
    EXPECT_EQ(test::read_file(data_file), previous);
    // Neither failed save may leave a temporary file in the folder.
    EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{"rodevedo.dat"});
}

// A catalogue file made read-only is left as it is by every save, the destructor's too.
TEST_F(CatalogFileTest, ReadOnlyDataFileIsLeftAsItIs)
{
    const std::string previous = Bytes{}.u16(1).entry("/r/a.rep", "A", 1).data;
    test::write_file(data_file, previous);
    // Replacing a file by renaming another over it needs write permission for the folder and not
    // for the file, so this mode would not stop such a write by itself.
    ASSERT_EQ(::chmod(data_file.c_str(), 0444), 0);
    {
        ReplayCatalog catalog(data_file);
        // Makes the catalogue differ from its file, so the destructor has something to save as
        // well.
        catalog.insert(make_entry("/r/b.rep", "B"));
        const FileReplaceResult saved = catalog.save_file();
        EXPECT_TRUE(saved.read_only());
        EXPECT_EQ(saved.reason(), "the file is read-only");
    }
    EXPECT_EQ(test::read_file(data_file), previous);
    EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{"rodevedo.dat"});
}

TEST(CatalogPlayer, NameIsCutAfter24Characters)
{
    const CatalogPlayer player(std::string(30, 'a'), 'P');
    EXPECT_EQ(player.name_text(), std::string(24, 'a'));
    // A zero always follows the 24 characters, so the name can be read as a C string.
    EXPECT_EQ(player.name[24], '\0');
    // The struct has no padding and takes exactly as many bytes as its record in the file.
    EXPECT_EQ(sizeof(CatalogPlayer), CatalogPlayer::record_size);
}

TEST(CatalogPlayer, CutNeverSplitsAUtf8Character)
{
    const std::string hangul = "\xEA\xB0\x80";  // three bytes
    // The limit is 24 bytes. Eight Hangul characters fill it exactly and the ninth goes. With an
    // "a" in front only seven fit, 1 + 21 = 22, because the next would end at 25. After 23 letters
    // there is room for one byte, so the whole character is dropped.
    const struct {
        std::string name;
        std::string kept;
    } cases[] = {
        {hangul + hangul + hangul + hangul + hangul + hangul + hangul + hangul + hangul, std::string() + hangul + hangul +
                                                                                           hangul + hangul + hangul +
                                                                                           hangul + hangul + hangul},
        {"a" + hangul + hangul + hangul + hangul + hangul + hangul + hangul + hangul, "a" + hangul + hangul + hangul +
                                                                                         hangul + hangul + hangul + hangul},
        {"abcdefghijklmnopqrstuvw" + hangul, "abcdefghijklmnopqrstuvw"},
        {"abcdefghijklmnopqrstuvwx" + hangul, "abcdefghijklmnopqrstuvwx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CatalogPlayer player(c.name, 'Z');
        EXPECT_EQ(player.name_text(), c.kept);
    }
}

// The names of a classic replay are stored as UTF-8, like those of newer files, and a name longer
// than the record keeps only the characters that fit whole; the file gives them back unchanged.
TEST_F(CatalogFileTest, ClassicCodePageTextsAreStoredAsUtf8)
{
    const std::filesystem::path replay_file = folder.path() / "names.rep";
    test::write_file(replay_file, test::classic_replay_with_code_page_texts().str());
    CatalogEntry entry;
    // Takes the texts from the replay file itself, where they are stored in code pages, and must
    // give them as UTF-8.
    ASSERT_TRUE(entry.from_replay(replay_file.string()));
    EXPECT_EQ(entry.map_name, test::korean_name.shown);
    // Takes exactly 24 bytes, the most that a name can keep.
    const std::string cut_name = "홍길동홍길동홍길";  // eight characters of three bytes
    const std::vector<std::string> expected = {test::korean_name.shown, test::western_name.shown,
                                               test::mixed_name.shown, cut_name};
    // Stops on a different number of players, because the loop below indexes players up to
    // expected.size().
    ASSERT_EQ(entry.players.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(entry.players[i].name_text(), expected[i]);

    ReplayCatalog catalog(data_file);
    ASSERT_TRUE(catalog.insert(entry));
    ASSERT_TRUE(catalog.save_file());
    // Opened while the first catalogue still exists. This works because save_file() has already
    // written the entry and there is nothing left for the first destructor to write.
    ReplayCatalog reread(data_file);
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(*reread.begin(), entry);
}

TEST(CatalogPath, DefaultDataFileLiesBesideTheProgram)
{
    // The link leads to the running executable, here the test program. The default path must
    // follow the program and not the working directory.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(default_catalog_path(), program.parent_path() / "rodevedo.dat");
}

}  // namespace
}  // namespace vantora
