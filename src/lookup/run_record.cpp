#include "lookup/run_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/checksum.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "platform/line_ends.h"
#include "platform/run_error.h"
#include "textio/file_names.h"

namespace lokator {
namespace {

constexpr std::string_view kHeading = "LOKATOR-Ergebnisse 1";
constexpr std::string_view kMapKind = "Lauf: Karte";
constexpr std::string_view kLookupKind = "Lauf: Liste";
constexpr std::string_view kCall = "Aufruf: ";
constexpr std::string_view kDone = "Stand: fertig";
constexpr std::string_view kUnderWay =
    "Stand: \x9A"
    "bergabe";  // Ü in code page 437
constexpr std::string_view kKeptMark = ".ALT";
constexpr std::string_view kList = " Liste ";
// The longest path of a list the record names, so that its line stays short.
constexpr std::size_t kLongestListPath = 400;

// Every result a run may write; a map run writes all of them.
constexpr std::string_view kResults[] = {files::kCoordinates, files::kSymbols,  files::kMarkerPlaces,
                                         files::kLookupLog,   files::kImageMap, files::kHalfImageMap,
                                         files::kBitmap};

std::string keptName(std::string_view name) { return std::string(name) + std::string(kKeptMark); }

void writeRecord(const RunRecord& record)
{
    FileWriter file(files::kRunRecord, OutputKind::kReplacing);
    file.print(recordText(record));
    file.commit();
}

bool matches(const RecordedFile& file)
{
    std::uint64_t size = 0;
    std::string checksum;
    return fileExists(file.name) && checksumOfFile(hostPath(file.name), size, checksum) && size == file.size &&
           checksum == file.checksum;
}

void removeKept()
{
    for (const std::string_view name : kResults) removeFile(keptName(name));
    removeFile(keptName(files::kRunRecord));
}

// The record of before back in place, or none where there was none.
void putBackRecord()
{
    if (!renameFile(keptName(files::kRunRecord), files::kRunRecord)) removeFile(files::kRunRecord);
}

std::string shownText(const std::string& cp437)
{
    std::string shown = cp437ToUtf8(cp437);
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }, '?');
    return shown;
}

// The call as a shell takes it again: a marker argument "{4,2}" quoted, as
// the shell would otherwise expand it, and no quote of a planted record's
// own that could end the quoting.
std::string shownCall(const std::string& call)
{
    std::string shown = shownText(call);
    std::replace(shown.begin(), shown.end(), '\'', '?');
    const std::size_t brace = shown.rfind('{');
    if (shown.ends_with('}') && brace != std::string::npos && (brace == 0 || shown[brace - 1] == ' '))
        shown = shown.substr(0, brace) + "'" + shown.substr(brace) + "'";
    return shown;
}

// The list on the line of the run's kind, after it: " Liste SIZE CHECKSUM
// Liste|Tabelle PATH".
std::string listText(const std::optional<ListSeal>& list)
{
    if (!list) return {};
    return std::string(kList) + std::to_string(list->size) + " " + list->checksum +
           (list->table ? " Tabelle " : " Liste ") + list->path;
}

std::optional<ListSeal> parseListText(std::string_view line, bool& valid)
{
    valid = line.empty() || line.starts_with(kList);
    if (line.empty() || !valid) return std::nullopt;
    char checksum[32], kind[8];
    unsigned long long size = 0;
    int end = 0;
    const std::string text(line.substr(kList.size()));
    valid = std::sscanf(text.c_str(), "%llu %31s %7s %n", &size, checksum, kind, &end) == 3 && end != 0 &&
            (std::string_view(kind) == "Liste" || std::string_view(kind) == "Tabelle") &&
            static_cast<std::size_t>(end) < text.size();
    if (!valid) return std::nullopt;
    return ListSeal{size, checksum, std::string_view(kind) == "Tabelle", text.substr(static_cast<std::size_t>(end))};
}

// In a sticky folder only the file's owner, the folder's and root may
// replace a file: one that this run may not replace ends it before any file
// changes, as the rename would fail half-way through the commit.
void checkReplaceable(std::string_view name)
{
    struct stat folder, file;
    if (::stat(".", &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return;
    if (::lstat(outputPath(name).c_str(), &file) != 0) return;
    const uid_t user = ::geteuid();
    if (user != 0 && file.st_uid != user && folder.st_uid != user)
        throw RunError(ErrorCode::AccessDenied, std::string(name));
}

}  // namespace

std::string recordText(const RunRecord& record)
{
    std::string text(kHeading);
    text += "\r\n";
    text += record.kind == RunKind::kMap ? kMapKind : kLookupKind;
    text += listText(record.list) + "\r\n";
    text += std::string(kCall) + record.call + "\r\n";
    text += record.handedOver ? kDone : kUnderWay;
    text += "\r\n";
    for (const RecordedFile& file : record.files)
        text += file.name + " " + std::to_string(file.size) + " " + file.checksum + " " + file.before + "\r\n";
    return text;
}

std::optional<RunRecord> parseRunRecord(std::string_view bytes)
{
    const std::vector<std::string_view> lines = splitLines(bytes);
    if (lines.size() < 4 || lines[0] != kHeading || !lines[2].starts_with(kCall)) return std::nullopt;
    RunRecord record;
    if (lines[1].starts_with(kMapKind))
        record.kind = RunKind::kMap;
    else if (!lines[1].starts_with(kLookupKind))
        return std::nullopt;
    bool valid = false;
    record.list = parseListText(lines[1].substr((record.kind == RunKind::kMap ? kMapKind : kLookupKind).size()), valid);
    if (!valid) return std::nullopt;
    record.call = std::string(lines[2].substr(kCall.size()));
    if (lines[3] != kDone && lines[3] != kUnderWay) return std::nullopt;
    record.handedOver = lines[3] == kDone;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        char name[32], checksum[32], before[8];
        unsigned long long size = 0;
        const std::string line(lines[i]);
        if (line.size() > 80 || std::sscanf(line.c_str(), "%31s %llu %31s %7s", name, &size, checksum, before) != 4)
            return std::nullopt;
        if (std::find(std::begin(kResults), std::end(kResults), std::string_view(name)) == std::end(kResults))
            return std::nullopt;
        record.files.push_back({name, size, checksum, before});
    }
    return record;
}

std::optional<RunRecord> readRunRecord()
{
    if (!fileExists(files::kRunRecord)) return std::nullopt;
    std::string bytes;
    try {
        FileReader file(files::kRunRecord, InputKind::kOwn);
        for (int lines = 0; !file.atEnd() && lines < 64; ++lines) bytes += file.lineRead() + "\r\n";
    } catch (const RunError&) {
        return std::nullopt;
    }
    return parseRunRecord(bytes);
}

std::optional<ListSeal> sealOf(const std::string& path, bool table)
{
    struct stat st;
    if (path.empty() || path.size() > kLongestListPath || path.find_first_of("\r\n") != std::string::npos ||
        ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    ListSeal seal;
    seal.table = table;
    seal.path = path;
    if (!checksumOfFile(path, seal.size, seal.checksum)) return std::nullopt;
    return seal;
}

void commitResults(const std::vector<RunResult>& results, RunKind kind, const std::string& call,
                   const std::optional<ListSeal>& list)
{
    RunRecord record{kind, call, false, {}, list};
    std::vector<FileWriter*> writers;
    for (const RunResult& result : results) checkReplaceable(result.name);
    checkReplaceable(files::kRunRecord);
    for (const RunResult& result : results) {
        result.writer->close();
        const bool there = fileExists(result.name);
        const std::string before = !there ? "neu" : linkFile(result.name, keptName(result.name)) ? "alt" : "-";
        record.files.push_back({std::string(result.name), result.writer->size(), result.writer->checksum(), before});
        writers.push_back(result.writer);
    }
    if (fileExists(files::kRunRecord)) linkFile(files::kRunRecord, keptName(files::kRunRecord));
    writeRecord(record);
    try {
        FileWriter::commitAll(writers);
    } catch (...) {
        putBackRecord();
        removeKept();
        throw;
    }
    record.handedOver = true;
    writeRecord(record);
    removeKept();
}

std::string finishOrUndoLeftCommit()
{
    const std::optional<RunRecord> record = readRunRecord();
    if (!record || record->handedOver) {
        removeKept();  // left by a run killed before its renames or after them
        return {};
    }
    if (std::all_of(record->files.begin(), record->files.end(), matches)) {
        RunRecord done = *record;
        done.handedOver = true;
        writeRecord(done);
        removeKept();
        return "Die abgebrochene \x9A"
               "bergabe des letzten Laufs ist zu Ende gef\x81hrt.";
    }
    for (const RecordedFile& file : record->files) {
        if (file.before == "alt")
            renameFile(keptName(file.name), file.name);
        else if (file.before == "neu")
            removeFile(file.name);
    }
    putBackRecord();
    removeKept();
    return "Die abgebrochene \x9A"
           "bergabe des letzten Laufs ist r\x81"
           "ckg\x84ngig gemacht.";
}

namespace {

// The marker argument of a call, quoted, or KARTE alone.
std::string markerArgument(const std::string& call)
{
    const std::size_t brace = call.rfind('{');
    if (!call.ends_with('}') || brace == std::string::npos) return "KARTE";
    const std::string marker = call.substr(brace);
    const bool shaped = std::all_of(marker.begin() + 1, marker.end() - 1,
                                    [](char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-'; });
    return shaped ? "KARTE '" + marker + "'" : "KARTE";
}

// A path as a shell takes it back: as it is when it holds only letters,
// digits and ". _ / -", quoted else; none with a quote or a control
// character, which a planted record could use for a command of its own.
std::optional<std::string> shellPath(const std::string& path)
{
    if (std::any_of(path.begin(), path.end(),
                    [](char c) { return c == '\'' || static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }))
        return std::nullopt;
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '/' || c == '-';
    });
    return plain ? path : "'" + path + "'";
}

// A record of a map run that names its list: the list must not look like a
// table (the page would show every field of every row) and must be as the
// run read it. A list gone since is not looked at.
std::string listProblem(const RunRecord& record, const std::string& repeat)
{
    if (!record.list) return {};
    const ListSeal& seal = *record.list;
    const std::optional<std::string> path = shellPath(seal.path);
    const std::string name = path ? *path : "Die Liste";
    if (seal.table) {
        const std::string list = seal.path == "LISTE.TXT" ? "LISTE2.TXT" : "LISTE.TXT";
        return name + " sieht wie eine Tabelle aus: die Seite zeigte jedes Feld jeder Zeile, auch was nicht " +
               "ver\xC3\xB6"
               "ffentlicht werden soll. Bitte erst eine Liste daraus machen und den Kartenlauf mit ihr " +
               "wiederholen: lokator-liste " + (path ? *path : "<Tabelle>") + " -o " + list + ", dann lokator " + list +
               " " + markerArgument(record.call);
    }
    struct stat st;
    if (::stat(seal.path.c_str(), &st) != 0) return {};
    const std::optional<ListSeal> now = sealOf(seal.path, seal.table);
    if (now && now->size == seal.size && now->checksum == seal.checksum) return {};
    return name + " hat sich seit dem Kartenlauf ge\xC3\xA4ndert: die Karte zeigt die Liste von vorher. " + repeat;
}

}  // namespace

std::string mapRunProblem()
{
    // What is missing or not a file is left to the reader's own checks,
    // which name it; so is a folder without any result.
    const auto regularFile = [](std::string_view name, std::uint64_t& size) {
        struct stat st;
        if (::stat(hostPath(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size = static_cast<std::uint64_t>(st.st_size);
        return true;
    };
    std::uint64_t size = 0;
    if (std::none_of(std::begin(kResults), std::end(kResults),
                     [&](std::string_view name) { return regularFile(name, size); }))
        return {};
    const std::optional<RunRecord> record = readRunRecord();
    const bool namesItsMapRun = record && record->kind == RunKind::kMap && !record->call.empty();
    const std::string repeat = namesItsMapRun
                                   ? "Bitte den Kartenlauf wiederholen: lokator " + shownCall(record->call)
                                   : std::string("Bitte einen Kartenlauf wiederholen: lokator <Liste> KARTE");
    if (!record)
        return "LOKATOR.ERG fehlt oder ist unlesbar: die Dateien stammen von keinem vollst\xC3\xA4ndigen Kartenlauf. " +
               repeat;
    if (!record->handedOver)
        return "Der letzte Lauf von lokator hat seine Ergebnisse nicht zu Ende geschrieben. " + repeat;
    if (record->kind != RunKind::kMap)
        return "Der letzte Lauf von lokator (lokator " + shownCall(record->call) +
               ") war ohne KARTE: die Karte stammt von einem fr\xC3\xBCheren Lauf. " + repeat;
    for (const std::string_view name : kResults) {
        if (!regularFile(name, size)) continue;
        const auto recorded = std::find_if(record->files.begin(), record->files.end(),
                                           [&](const RecordedFile& file) { return file.name == name; });
        if (recorded == record->files.end() || recorded->size != size || !matches(*recorded))
            return std::string(name) + " geh\xC3\xB6rt nicht zum Kartenlauf, den LOKATOR.ERG nennt. " + repeat;
    }
    return listProblem(*record, repeat);
}

}  // namespace lokator
