#pragma once
// LOKATOR.ERG: which results belong to one run. A run writes it in the same
// commit as its results, naming each with its size and checksum, so that a
// reader of the results (lokator-seite) can tell one run's files from a mix
// of two runs, and the next run can tell a commit that was cut off between
// its renames.
//
// Its lines (CR LF, code page 437):
//   "LOKATOR-Ergebnisse 1"
//   "Lauf: Karte" or "Lauf: Liste"        a map run, or one without the map,
//       when the input list is an ordinary file followed by " Liste ", its
//       size, checksum, "Liste" or "Tabelle" (a table given as the list)
//       and path
//   "Aufruf: " and the run's command tail
//   "Stand: fertig" or "Stand: Übergabe"  all results in place, or renames under way
//   for each result: name, size, checksum, and how its file of before is
//   kept while the renames are under way: "alt" (as NAME.ALT), "neu" (there
//   was none) or "-" (the file system keeps no second name)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lokator {

class FileWriter;

enum class RunKind { kLookup, kMap };

struct RecordedFile {
    std::string name;
    std::uint64_t size = 0;
    std::string checksum;
    std::string before = "-";  // "alt", "neu" or "-"
};

// The input list as the run read it, so that a page is made only from the
// list its map was drawn from.
struct ListSeal {
    std::uint64_t size = 0;
    std::string checksum;
    bool table = false;  // it looks like a table given as a list
    std::string path;    // as the run opened it
};

struct RunRecord {
    RunKind kind = RunKind::kLookup;
    std::string call;         // code page 437
    bool handedOver = false;  // "Stand: fertig"
    std::vector<RecordedFile> files;
    std::optional<ListSeal> list;  // none in a record of before, too
};

// The seal of the list at `path` as it is now: none for a file that is not
// an ordinary one (a pipe is read once), cannot be read, or whose path has
// a line end or more than 400 bytes.
std::optional<ListSeal> sealOf(const std::string& path, bool table);

std::string recordText(const RunRecord& record);
std::optional<RunRecord> parseRunRecord(std::string_view bytes);
// The working folder's record; none when it is missing or not one.
std::optional<RunRecord> readRunRecord();

// One result of a run: its fixed name and its writer, written and not yet
// committed.
struct RunResult {
    std::string_view name;
    FileWriter* writer;
};

// Puts the results in place of those of before, all or none, with the
// record: each file of before is kept aside under a second name, the record
// says the renames are under way, the results are renamed (a failed rename
// puts every file back), the record says they are done, and the files kept
// aside go. Call it with the signals held.
void commitResults(const std::vector<RunResult>& results, RunKind kind, const std::string& call,
                   const std::optional<ListSeal>& list = std::nullopt);

// For a run under the folder's lock, before anything else: a commit killed
// between its renames is finished when all its results are in place, and
// undone when not. The console line that says which, or empty.
std::string finishOrUndoLeftCommit();

// Whether the working folder's results are those of one complete map run,
// drawn from the list as it is now and from no table: empty, or a German
// message (UTF-8) that says which run to repeat.
std::string mapRunProblem();

}  // namespace lokator
