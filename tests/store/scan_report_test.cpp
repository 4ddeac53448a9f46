/*
 * Compares the two messages about a scan with whole expected strings. One is the summary made from
 * a ScanCounts; the other reports a catalogue that could not be written and is made from its path
 * and an error code. Each test walks a table of cases, and SCOPED_TRACE adds the expected text to
 * a failure to tell which case it was.
 */
#include "store/scan_report.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

TEST(ScanReport, CountsAndTheLineOfAFullCatalogue)
{
    // The last line depends only on left_out being non-zero: 1 and 3956 give the same words, as
    // the number itself is not shown. 4294967295 is the largest 32-bit unsigned count, so a signed
    // conversion would show up here.
    const struct {
        ScanCounts counts;
        const char* text;
    } cases[] = {
        {{}, "0 file(s) was appended\n0 file(s) was removed\nFound 0 corrupted file(s)"},
        {{.appended = 12, .removed = 3, .corrupted = 4294967295u},
         "12 file(s) was appended\n3 file(s) was removed\nFound 4294967295 corrupted file(s)"},
        {{.appended = 1, .removed = 0, .corrupted = 2, .left_out = 1},
         "1 file(s) was appended\n0 file(s) was removed\nFound 2 corrupted file(s)\n"
         "Only the first 65535 replays could be kept in the catalogue"},
        {{.appended = 0, .removed = 0, .corrupted = 0, .left_out = 3956},
         "0 file(s) was appended\n0 file(s) was removed\nFound 0 corrupted file(s)\n"
         "Only the first 65535 replays could be kept in the catalogue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan_report_text(c.counts), c.text);
    }
}

TEST(ScanReport, SaveFailureNamesTheFileAndTheSystemsReason)
{
    const struct {
        std::errc reason;
        const char* text;
    } cases[] = {
        {std::errc::no_space_on_device,
         "The catalogue could not be saved to /home/p/.local/share/rodevedo/rodevedo.dat: No space left on device"},
        {std::errc::read_only_file_system,
         "The catalogue could not be saved to /home/p/.local/share/rodevedo/rodevedo.dat: Read-only file system"},
        {std::errc::permission_denied,
         "The catalogue could not be saved to /home/p/.local/share/rodevedo/rodevedo.dat: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(catalog_save_failure_text("/home/p/.local/share/rodevedo/rodevedo.dat", std::make_error_code(c.reason)),
                  c.text);
    }
}

}  // namespace
}  // namespace vantora
