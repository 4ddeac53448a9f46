/*
 * Scans one folder into a catalogue, prints what the scan found and saves the catalogue.
 * parse_options gathers the command line in a ScanOptions, run_scan checks the folder, and the
 * scan fills the counts, the problems and the catalogue in memory. Damaged replays and unreadable
 * folders are named afterwards and do not change the exit status. The listings read the catalogue
 * in memory and saving comes last, so they are printed even when the file cannot be written.
 */
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "store/catalog_text.h"
#include "store/replay_catalog.h"
#include "store/scan_report.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/replay_file.h"
#include "cli/scan_progress.h"

namespace vantora::cli {

namespace {

// The blank line sets the options apart.
constexpr const char* description =
    "Catalogues the replays of FOLDER as the Browser page's Refresh does, writes the catalogue file\n"
    "and prints the counts of the scan. Each damaged replay and each folder that cannot be read is\n"
    "named on standard error with the reason.\n\n";

// The defaults describe a refresh with subfolders on one thread and no listing. catalog has no
// default here: parse_options fills it once the command line has been read.
struct ScanOptions {
    bool update = false;
    bool recurse = true;
    bool list = false;
    bool json = false;
    unsigned jobs = 1;
    std::filesystem::path catalog;
    std::string folder;
};

// The options, or the exit status when there is nothing to scan.
std::optional<ScanOptions> parse_options(Arguments args, int& status)
{
    CommandLine command("scan", description);
    ScanOptions options;
    bool no_subfolders = false;
    std::string catalog;
    command.flag("--update", options.update,
                 "keep catalogued files that still exist and read only new ones (Update)");
    command.flag("--no-subfolders", no_subfolders, "do not look into the folders below FOLDER");
    // Kept so that its count can be asked after parsing, which tells an option that was given from
    // one that was left out.
    const CLI::Option& catalog_option =
        command.text("--catalog", "FILE", catalog, "the catalogue file (default: rodevedo.dat beside the program, or in\n"
                     "~/.local/share/rodevedo when the program's folder cannot be written)");
    command.flag("--list", options.list, "then print every entry as the Browser's columns, tab-separated");
    command.flag("--json", options.json, "then print every entry as one JSON object per line");
    command.jobs(options.jobs, "read the replays on N threads (default 1); the result is the same");
    command.operand(options.folder, "FOLDER", "expects exactly one FOLDER");
    if (const auto done = command.parse(args)) {
        // status is written only on this path. When options come back it is left alone, so
        // run_scan reads it only when there are none.
        status = *done;
        return std::nullopt;
    }
    // The option is worded as a negative and the scan takes a positive, hence the local flag and
    // the turn here.
    options.recurse = !no_subfolders;
    // The default is looked for only when it is used: that tries a file in the program's folder.
    options.catalog = catalog_option.count() > 0 ? std::filesystem::path(catalog) : default_catalog_path();
    return options;
}

void print_list(const ReplayCatalog& catalog)
{
    std::puts("File\tPlayers\tNames & Races\tMap\tDate");
    for (const CatalogEntry& entry : catalog) {
        // Empty before the first column and a tab before the later ones, so the five columns have
        // four tabs between them and none at the end of the line.
        const char* separator = "";
        for (const CatalogColumn column : {CatalogColumn::file, CatalogColumn::players, CatalogColumn::names_and_races,
                                           CatalogColumn::map, CatalogColumn::date}) {
            std::fputs(separator, stdout);
            std::fputs(column_text(entry, column, true).c_str(), stdout);
            separator = "\t";
        }
        std::fputc('\n', stdout);
    }
}

void print_json(const ReplayCatalog& catalog)
{
    for (const CatalogEntry& entry : catalog) {
        // An array from the start, so that an entry without players shows [] and not null.
        nlohmann::ordered_json players = nlohmann::ordered_json::array();
        for (const CatalogPlayer& player : entry.players)
            players.push_back({{"name", std::string(player.name_text())}, {"race", std::string(1, player.race_letter)}});
        const nlohmann::ordered_json object = {
            {"path", entry.path},
            {"map", entry.map_name},
            {"creation_time", entry.creation_time},
            {"players", std::move(players)},
        };
        // Paths are the file system's bytes; bytes that are not UTF-8 are shown as U+FFFD.
        write_stdout(json_line(object));
    }
}

}  // namespace

int run_scan(Arguments args)
{
    int status = 0;
    const std::optional<ScanOptions> options = parse_options(args, status);
    if (!options)
        return status;

    // A refresh of a mistyped folder would empty the catalogue, so nothing is touched then.
    std::error_code error;
    if (!std::filesystem::is_directory(options->folder, error)) {
        std::fprintf(stderr, "vantora-cli scan: '%s' is not a folder\n", options->folder.c_str());
        return 1;
    }

    // A refresh replaces the whole content, so the old file is not read.
    ReplayCatalog catalog(options->catalog,
                          options->update ? ReplayCatalog::Start::read_file : ReplayCatalog::Start::empty);
    ScanProgress progress(stderr);
    // Both are filled by the scan below and read after it: counts for the report, problems, passed
    // by address, for the messages.
    ScanCounts counts;
    ScanProblems problems;
    catalog.scan(counts, options->folder, options->recurse, options->update, progress.callback(), progress.context(),
                 options->jobs, &problems);
    // The progress uses standard error, as do the messages about problems, so it is finished
    // before the first of them.
    progress.finish();
    for (const UnreadableFolder& folder : problems.unreadable_folders)
        report_failure(folder.path, folder.reason.message());
    for (const ScanProblems::DamagedFile& file : problems.damaged_files)
        report_failure(file.path, file.error);

    // The counts come before a listing, with --json too. Nothing keeps --list and --json apart;
    // given together, the tab-separated list is printed first.
    write_stdout(scan_report_text(counts) + "\n");
    if (options->list)
        print_list(catalog);
    if (options->json)
        print_json(catalog);

    const FileReplaceResult saved = catalog.save_file();
    // A read-only file is tested for first because it is treated more mildly: it gets a message,
    // but the run still ends with 0. Another failure to save ends it with 1.
    if (saved.read_only()) {
        std::fprintf(stderr, "vantora-cli scan: the catalogue file '%s' is read-only: it was left as it is\n",
                     options->catalog.string().c_str());
    } else if (!saved) {
        std::fprintf(stderr, "vantora-cli scan: cannot write the catalogue file '%s': %s\n",
                     options->catalog.string().c_str(), saved.reason().c_str());
        return 1;
    }
    return 0;
}

}  // namespace vantora::cli
