#pragma once
// LOKATOR.ERG: which results belong to one run. A run writes it in the same
// commit as its results, as the journal of that commit (platform/
// transaction.h), naming each with its size and checksum, so that a reader of
// the results (lokator-seite) can tell one run's files from a mix of two
// runs, and the next run can finish or undo a commit that was cut off.
//
// Its lines (CR LF, code page 437): the journal's, below this head:
//   "LOKATOR-Ergebnisse 1"
//   "Lauf: Karte" or "Lauf: Liste"        a map run, or one without the map
//   "Aufruf: " and the run's command tail
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/transaction.h"

namespace lokator {

class FileWriter;

enum class RunKind { kLookup, kMap };

// A result as the record names it (its file of before as Before says).
using RecordedFile = JournalEntry;

struct RunRecord {
    RunKind kind = RunKind::kLookup;
    std::string call;         // code page 437
    bool handedOver = false;  // "Stand: fertig"
    std::vector<RecordedFile> files;
};

std::string recordText(const RunRecord& record);
std::optional<RunRecord> parseRunRecord(std::string_view bytes);

// The journal kind of LOKATOR.ERG, for the recovery of a run.
JournalKind runRecordJournal();

// One result of a run: its fixed name and its writer, written and not yet
// committed.
struct RunResult {
    std::string_view name;
    FileWriter* writer;
};

// Puts the results in place of those of before, all or none, with the
// record. False when they are in place but the record could not be marked
// done (the next run does it). Call it with the signals held.
bool commitResults(const std::vector<RunResult>& results, RunKind kind, const std::string& call);

// Whether the working folder's results are those of one complete map run:
// empty, or a German message (UTF-8) that says which run to repeat. A
// result of more than `largest` bytes is left to the reader's own checks,
// as one that is missing or no file is: it is not read for its checksum.
std::string mapRunProblem(std::uint64_t largest);

}  // namespace lokator
