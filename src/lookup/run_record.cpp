#include "lookup/run_record.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "platform/checksum.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "textio/file_names.h"

namespace lokator {
namespace {

constexpr std::string_view kHeading = "LOKATOR-Ergebnisse 1";
constexpr std::string_view kMapKind = "Lauf: Karte";
constexpr std::string_view kLookupKind = "Lauf: Liste";
constexpr std::string_view kCall = "Aufruf: ";
constexpr std::size_t kHeadingLines = 3;

std::vector<std::string_view> resultNames() { return {std::begin(files::kRunResults), std::end(files::kRunResults)}; }

std::string headingOf(RunKind kind, const std::string& call)
{
    // A call is one line of the record, whatever the list was named.
    std::string line = call;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }, '?');
    return std::string(kHeading) + "\r\n" + std::string(kind == RunKind::kMap ? kMapKind : kLookupKind) + "\r\n" +
           std::string(kCall) + line + "\r\n";
}

bool matches(const RecordedFile& file)
{
    std::uint64_t size = 0;
    std::string checksum;
    return checksumOfFile(hostPath(file.name), size, checksum) && size == file.size && checksum == file.checksum;
}

// A word of a call as a shell takes it back: quoted where it holds more
// than letters, digits and ". _ / -".
std::string shellWord(const std::string& word)
{
    const bool plain = std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '/' || c == '-';
    });
    return plain ? word : "'" + word + "'";
}

bool sameWord(std::string_view word, std::string_view keyword)
{
    return word.size() == keyword.size() && std::equal(word.begin(), word.end(), keyword.begin(),
                                                       [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// The call of a record as a command to paste: only a call of lokator's own
// form (a list, KARTE, perhaps create, perhaps a marker specification), so
// that a planted record cannot put a command of its own in the hint.
std::optional<std::string> shownCall(const std::string& call, bool map)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < call.size();) {
        const std::size_t end = std::min(call.find(' ', at), call.size());
        if (end > at) words.push_back(call.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty() || words.size() > 4) return std::nullopt;
    std::size_t next = 1;
    if (next < words.size() && sameWord(words[next], "KARTE"))
        ++next;
    else if (map)
        return std::nullopt;
    if (next < words.size() && sameWord(words[next], "create")) ++next;
    if (next < words.size()) {
        const std::string& marker = words[next++];
        const bool shaped = marker.size() >= 3 && marker.front() == '{' && marker.back() == '}' &&
                            std::all_of(marker.begin() + 1, marker.end() - 1, [](char c) {
                                return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-';
                            });
        if (!shaped) return std::nullopt;
    }
    if (next != words.size()) return std::nullopt;
    const std::string list = cp437ToUtf8(words[0]);
    if (std::any_of(list.begin(), list.end(),
                    [](char c) { return c == '\'' || static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }))
        return std::nullopt;
    std::string shown = "lokator";
    for (std::size_t i = 0; i < words.size(); ++i) shown += " " + shellWord(i == 0 ? list : words[i]);
    return shown;
}

}  // namespace

std::string recordText(const RunRecord& record)
{
    Journal journal;
    journal.heading = headingOf(record.kind, record.call);
    journal.done = record.handedOver;
    journal.entries = record.files;
    return journalText(journal);
}

std::optional<RunRecord> parseRunRecord(std::string_view bytes)
{
    const std::optional<Journal> journal = parseJournal(bytes, kHeadingLines, resultNames());
    if (!journal) return std::nullopt;
    std::vector<std::string_view> heading;
    for (std::string_view rest = journal->heading; !rest.empty();) {
        const std::size_t end = rest.find("\r\n");
        heading.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 2);
    }
    if (heading[0] != kHeading || !heading[2].starts_with(kCall)) return std::nullopt;
    RunRecord record;
    if (heading[1] == kMapKind)
        record.kind = RunKind::kMap;
    else if (heading[1] != kLookupKind)
        return std::nullopt;
    record.call = std::string(heading[2].substr(kCall.size()));
    record.handedOver = journal->done;
    record.files = journal->entries;
    return record;
}

JournalKind runRecordJournal() { return {files::kRunRecord, kHeadingLines, resultNames()}; }

bool commitResults(const std::vector<RunResult>& results, RunKind kind, const std::string& call)
{
    std::vector<FileWriter*> writers;
    std::vector<std::string_view> names;
    for (const RunResult& result : results) {
        writers.push_back(result.writer);
        names.push_back(result.name);
    }
    return FileWriter::commitJournaled(writers, names, files::kRunRecord, headingOf(kind, call));
}

std::string mapRunProblem(std::uint64_t largest)
{
    // What is missing or not a file is left to the reader's own checks,
    // which name it; so is a folder without any result.
    const auto regularFile = [largest](std::string_view name, std::uint64_t& size) {
        struct stat st;
        if (::stat(hostPath(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        if (static_cast<std::uint64_t>(st.st_size) > largest) return false;
        size = static_cast<std::uint64_t>(st.st_size);
        return true;
    };
    std::uint64_t size = 0;
    if (std::none_of(std::begin(files::kRunResults), std::end(files::kRunResults),
                     [&](std::string_view name) { return regularFile(name, size); }))
        return {};
    std::string bytes, why;
    const bool read = readJournalFile(outputPath(files::kRunRecord), kJournalLimit, bytes, why);
    const std::optional<RunRecord> record = read ? parseRunRecord(bytes) : std::nullopt;
    const std::optional<std::string> call =
        record && record->kind == RunKind::kMap ? shownCall(record->call, true) : std::nullopt;
    const std::string repeat = call ? "Bitte den Kartenlauf wiederholen: " + *call
                                    : std::string("Bitte einen Kartenlauf wiederholen: lokator <Liste> KARTE '{4,2}'");
    if (!read)
        return "LOKATOR.ERG ist " + why + ": die Dateien stammen von keinem vollst\xC3\xA4ndigen Kartenlauf. " + repeat;
    if (!record)
        return "LOKATOR.ERG fehlt oder ist unlesbar: die Dateien stammen von keinem vollst\xC3\xA4ndigen Kartenlauf. " +
               repeat;
    if (!record->handedOver)
        return "Der letzte Lauf von lokator hat seine Ergebnisse nicht zu Ende geschrieben. " + repeat;
    if (record->kind != RunKind::kMap) {
        const std::optional<std::string> lookup = shownCall(record->call, false);
        return "Der letzte Lauf von lokator" + (lookup ? " (" + *lookup + ")" : std::string()) +
               " war ohne KARTE: die Karte stammt von einem fr\xC3\xBCheren Lauf. " + repeat;
    }
    for (const std::string_view name : files::kRunResults) {
        if (!regularFile(name, size)) continue;
        const auto recorded = std::find_if(record->files.begin(), record->files.end(),
                                           [&](const RecordedFile& file) { return file.name == name; });
        if (recorded == record->files.end() || recorded->size != size || !matches(*recorded))
            return std::string(name) + " geh\xC3\xB6rt nicht zum Kartenlauf, den LOKATOR.ERG nennt. " + repeat;
    }
    return {};
}

}  // namespace lokator
