// The list of URIs that a file manager drops, read into the files' names as the file system's
// bytes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/replay_drop_target.h"

namespace vantora {
namespace {

// One dropped list and the paths expected from it, in the list's order; name labels the case in a
// failure.
struct UriListCase {
    const char* name;
    std::string list;
    std::vector<std::string> paths;
};

// Paths are compared byte for byte: %E9 has to become the single byte 0xE9, although that is not
// valid UTF-8.
TEST(DroppedFilePaths, KeepEveryByteOfLocalFilesAndLeaveOutTheRest) {
    // An entry that cannot be used is left out whole while those after it are still read: of the
    // four with broken escapes, only /d.rep remains. The list ended by a zero byte gives its
    // length, 13 characters of URI, two of line end and the zero, because a plain literal would
    // stop before the zero.
    const UriListCase cases[] = {
        {"one file", "file:///home/ann/game.rep\r\n", {"/home/ann/game.rep"}},
        {"escapes", "file:///home/ann/my%20game%23%25.rep\r\n", {"/home/ann/my game#%.rep"}},
        {"Latin-1 bytes", "file:///r/caf%E9.rep\r\n", {"/r/caf\xE9.rep"}},
        {"UTF-8 bytes", "file:///r/%C3%A9t%C3%A9.rep\r\n", {"/r/\xC3\xA9t\xC3\xA9.rep"}},
        {"lower-case escapes", "file:///r/%c3%a9.rep\r\n", {"/r/\xC3\xA9.rep"}},
        {"several, in order", "file:///a.rep\r\nfile:///b.rep\r\n", {"/a.rep", "/b.rep"}},
        {"line feeds only, last line unended", "file:///a.rep\nfile:///b.rep", {"/a.rep", "/b.rep"}},
        {"ended by a zero byte", std::string("file:///a.rep\r\n\0", 16), {"/a.rep"}},
        {"comments and empty lines", "# from a file manager\r\n\r\nfile:///a.rep\r\n", {"/a.rep"}},
        {"this machine by name", "file://localhost/a.rep\r\nFILE://LocalHost/b.rep\r\n", {"/a.rep", "/b.rep"}},
        {"no authority", "file:/a.rep\r\n", {"/a.rep"}},
        {"another machine", "file://server/share/a.rep\r\nfile:///b.rep\r\n", {"/b.rep"}},
        {"other schemes", "http://example.org/a.rep\r\nsmb://server/a.rep\r\nfile:///b.rep\r\n", {"/b.rep"}},
        {"broken escapes", "file:///a%2.rep\r\nfile:///b%zz.rep\r\nfile:///c.rep%4\r\nfile:///d.rep\r\n", {"/d.rep"}},
        {"an escaped zero byte", "file:///a%00.rep\r\n", {}},
        {"a relative path", "file://\r\nfile:a.rep\r\n", {}},
        {"nothing", "", {}},
    };
    // EXPECT_EQ lets the remaining cases run after a failure.
    for (const UriListCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dropped_file_paths(c.list), c.paths);
    }
}

}  // namespace
}  // namespace vantora
