/*
 * Turns a table into map pages and puts them into the folder for upload. The run checks the paths,
 * moves into a work folder, reads the table into one list or one per group, and for each list
 * makes the map and then its pages. The finished files are handed to one UploadFolder, whose
 * single commit comes after the last group, so a failure on the way ends the run without a commit.
 * Steps share files by fixed names in the current folder, so they must run in order and one group
 * at a time. Errors travel as Refusal or Failure, which become the exit status at the very end.
 */
#include "karte.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/closing_summary.h"
#include "app/run.h"
#include "browser.h"
#include "common/category_file.h"
#include "common/same_file.h"
#include "common/title.h"
#include "common/word_list.h"
#include "failures.h"
#include "group_index.h"
#include "karte_host.h"
#include "liste/liste.h"
#include "liste/write/categories.h"
#include "liste/write/groups.h"
#include "liste/write/list_bound.h"
#include "liste/write/report.h"
#include "platform/ascii_case.h"
#include "platform/checksum.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics_screen.h"
#include "platform/host_system.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "platform/shell.h"
#include "platform/transaction.h"
#include "seite/index_page.h"
#include "seite/site.h"
#include "upload_folder.h"
#include "work_folder.h"

namespace karte {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kListName = "LISTE.TXT";

// The map's random moves come from the list, not from the clock: the same
// sheet gives the same map.
class SeededClock : public lokator::Clock {
public:
    // The caller keeps the value within one day; both readings return it unchanged, however often
    // they are asked.
    explicit SeededClock(std::int32_t hundredths) : hundredths_(hundredths) {}
    std::int32_t hundredthsSinceMidnight() override { return hundredths_; }
    std::optional<std::int32_t> fixedReading() const override { return hundredths_; }

private:
    std::int32_t hundredths_;
};

class CollectedLines : public liste::LineWriter {
public:
    void write(std::string_view line) override { lines += line; }
    std::string lines;
};

// A line on a terminal that says which step runs, erased when it is done.
class StepLine {
public:
    // A null err_ switches the whole class off: show() returns at once, standing_ stays false and
    // clear() has nothing to erase. So escape codes never reach a file or a pipe.
    StepLine(std::FILE* err, bool quiet) : err_(!quiet && lokator::host::isTerminal(::fileno(err)) ? err : nullptr) {}
    // When run() ends by an exception, this erases the line before runKarte prints the message,
    // which then starts on an empty line.
    ~StepLine() { clear(); }
    void show(const std::string& text)
    {
        if (err_ == nullptr) return;
        // The carriage return goes back to the start and the escape code erases the rest, so a
        // short text leaves no tail of a longer one.
        std::fprintf(err_, "\r%s\x1b[K", text.c_str());
        std::fflush(err_);
        standing_ = true;
    }
    void clear()
    {
        if (!standing_) return;
        std::fprintf(err_, "\r\x1b[K");
        std::fflush(err_);
        standing_ = false;
    }

private:
    std::FILE* err_;
    bool standing_ = false;
};

// The time each step took, for the benchmark (LOKATOR_ZEITEN set).
class StepTimes {
public:
    void start(std::string step)
    {
        // Starting a step ends the one before, so steps never overlap and callers need stop() only
        // after the last.
        stop();
        current_ = std::move(step);
        started_ = std::chrono::steady_clock::now();
    }
    void stop()
    {
        if (current_.empty()) return;
        // Times are added up, since "Karte", "Seiten" and "Ordner" start anew for every group. The
        // map sorts by name, so order_ keeps the sequence in which the steps first ran.
        seconds_[current_] += std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        if (std::find(order_.begin(), order_.end(), current_) == order_.end()) order_.push_back(current_);
        current_.clear();
    }
    std::string text() const
    {
        std::string line = "Zeiten:";
        for (const std::string& step : order_) {
            char number[32];
            std::snprintf(number, sizeof number, " %s %.3f s", step.c_str(), seconds_.at(step));
            line += number;
        }
        return line;
    }

private:
    std::string current_;
    std::chrono::steady_clock::time_point started_;
    std::map<std::string, double> seconds_;
    std::vector<std::string> order_;
};

// Where the core's console text goes: its ordinary output nowhere, its
// messages captured, for the run to word when they tell of a failure.
class CoreConsole {
public:
    explicit CoreConsole(const std::string& workFolder)
        : out_(lokator::host::openStream(lokator::host::nullDevice(), "w")), err_(workFolder)
    {
        if (out_ == nullptr || err_.stream() == nullptr) throw Failure("Der Kartenlauf bekommt keine Konsole.");
        console_ = std::make_unique<lokator::Console>(out_, err_.stream(), false, false);
    }
    ~CoreConsole()
    {
        // The console writes to both streams, so it goes first. err_ is a member and is destroyed
        // only after this body.
        console_.reset();
        std::fclose(out_);
    }
    CoreConsole(const CoreConsole&) = delete;
    CoreConsole& operator=(const CoreConsole&) = delete;
    lokator::Console& console() { return *console_; }
    // What it said since the last time.
    std::string said() { return err_.since(); }

private:
    std::FILE* out_;
    host::CapturedText err_;
    std::unique_ptr<lokator::Console> console_;
};

// What one list yields: the numbers for the summary and the finished pages, held in memory until
// addSite hands them on.
struct MapResult {
    lokator::RunTally tally;
    MarkerSize marker;
    std::size_t codes = 0;  // distinct codes among the lines
    seite::Site site;
    // The keys are views, so the names that buildSite passes must outlive this result.
    std::map<std::string_view, std::string> files;  // the site's bytes by name
};

// The paths as the run uses them. Typed ones are made absolute, because run() later changes the
// working folder and a relative path would then point elsewhere.
struct Paths {
    std::string table, folder, baseData;
    std::optional<std::string> slides, report;
};

std::string absolute(const std::string& typed)
{
    // Resolved against the current folder, so this must be called before the run enters its work
    // folder. In /a/b, "../t.csv" becomes "/a/t.csv".
    return host::utf8Of(fs::absolute(host::fsPath(typed)).lexically_normal());
}

bool within(const std::string& path, const std::string& folder)
{
    // Links are resolved as far as the path exists, so a link into the folder counts as inside it.
    // A path that cannot be resolved counts as outside.
    std::error_code first, second;
    const fs::path a = fs::weakly_canonical(host::fsPath(path), first),
                   b = fs::weakly_canonical(host::fsPath(folder), second);
    if (first || second) return false;
    // The comparison goes part by part, not by characters: /a/b/t.csv is within /a/b, because all
    // parts of the folder are matched, but /a/bc is not. A folder is within itself.
    const auto [end, at] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

std::string countText(std::size_t count) { return liste::countText(count); }

std::string rowsText(std::size_t count) { return countText(count) + (count == 1 ? " Zeile" : " Zeilen"); }

std::string bytesText(std::uint64_t bytes) { return countText(bytes) + " Bytes"; }

std::string markerText(const MarkerSize& size)
{
    // Radius 6 with 2 rings gives "{6,2}". The same text serves as the argument for the map run
    // and in the summary.
    return "{" + std::to_string(size.radius) + "," + std::to_string(size.rings) + "}";
}

std::size_t lineCount(std::string_view lines)
{
    // Counts line ends, so a last line without one would not be counted.
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

std::size_t distinctCodes(std::string_view lines)
{
    std::set<std::string_view> codes;
    while (!lines.empty()) {
        const auto end = lines.find('\n');
        // A line's code is its first five characters, or the whole line if it is shorter. Without
        // a line end, find gives npos, so min yields 5 and substr stops at the end of the text.
        // "10115 A", "10115 B" and "80331 C" give 2. The views point into lines, which spares a
        // copy of each code.
        codes.insert(lines.substr(0, std::min<std::size_t>(5, end)));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
    return codes.size();
}

void writeWorkFile(std::string_view name, std::string_view bytes)
{
    try {
        // The name is relative, so the working folder must already be the run's work folder.
        lokator::Replacement file{std::string(name)};
        file.write(bytes);
        file.commit();
    } catch (const lokator::FileSystemError& error) {
        throw Failure(error.what());
    }
}

// Step 1: the table into the list, or the lists of the groups, with the
// report of lokator-liste.
struct TableRead {
    liste::Counts counts;
    std::vector<liste::GroupList> groups;  // one without --gruppe: all lines
};

TableRead readTable(const Options& options, const Paths& paths, std::FILE* report)
{
    // A copy, so that the absolute paths can be set while the typed ones stay in options for the
    // messages.
    liste::Options list = options.list;
    list.table = paths.table;
    list.reportFile = paths.report;
    const auto shown = [&](std::string message) {
        // Messages name the table as the user typed it, not by its absolute path. The search goes
        // on behind the inserted text; otherwise a table typed with its absolute path would be
        // found again at the same place without end.
        for (std::size_t at = message.find(paths.table); at != std::string::npos;
             at = message.find(paths.table, at + options.table.size()))
            message.replace(at, paths.table.size(), options.table);
        return message;
    };
    TableRead read;
    try {
        const liste::Limits limits;
        if (list.groupColumn) {
            read.groups = liste::splitIntoGroups(list, limits, report, read.counts);
        } else {
            CollectedLines lines;
            // Each writer is built on the one before: makeList writes to bounded, which sits on
            // categories, which sits on lines. So they must be declared in this order.
            liste::CategoryCollector categories(lines);
            liste::BoundedLines bounded(categories, limits.listBytes);
            read.counts = liste::makeList(list, limits, bounded, report, list.categoryColumn ? &categories : nullptr);
            const tools::CategoryFile file = categories.file(list.categoryColumn.value_or(""));
            // Without a group column the whole list becomes one group with an empty value, so
            // run() needs only one loop for both cases.
            read.groups.push_back({"", std::move(lines.lines), read.counts.written, file.values, file.column});
        }
    } catch (const liste::TableError& e) {
        // A fault in the table or the options is a Refusal, a file that cannot be used is a
        // Failure; the two lead to different exit statuses.
        throw Refusal(shown(e.what()));
    } catch (const liste::UsageError& e) {
        throw Refusal(shown(e.what()));
    } catch (const liste::FileError& e) {
        throw Failure(shown(e.what()));
    }
    if (read.counts.written == 0)
        throw Refusal("Keine brauchbare Zeile in " + options.table + ": " + options.folder + " bleibt, wie er war.");
    return read;
}

// Step 2: the lookup and the map of one list, as lokator runs them, in the
// work folder; then step 3, its pages, as lokator-seite makes them.
MapResult mapAndPages(const Options& options, const std::string& lines, const std::vector<std::string>& categories,
                      const std::string& column, const std::optional<std::string>& group, bool slides,
                      CoreConsole& core, StepTimes& times)
{
    MapResult result;
    // Without a size from the options, each list gets its own by its line count, so groups of one
    // run can differ.
    result.marker = options.marker ? *options.marker : markerFor(lineCount(lines));
    result.codes = distinctCodes(lines);
    times.start("Karte");
    writeWorkFile(kListName, lines);
    lokator::Checksum sum;
    // The checksum serves twice: it goes into the category file together with the size, and it
    // seeds the clock below.
    sum.add(lines);
    // The categories beside the list, as lokator-liste writes them: the
    // pages find them through the map run's record of its list.
    if (options.list.categoryColumn)
        writeWorkFile(tools::categoryFileName(std::string(kListName)),
                      tools::categoryFileText({column.empty() ? *options.list.categoryColumn : column, sum.size(),
                                               sum.text(), categories}));
    // The remainder brings the checksum into the range of a clock reading. Equal lists give equal
    // readings, and a changed line usually gives another.
    SeededClock seeded(static_cast<std::int32_t>(sum.value() % lokator::Clock::kHundredthsPerDay));
    std::optional<lokator::SystemClock> system;
    // With LOKATOR_TIME set, to whatever value, the run takes the SystemClock in place of the
    // seeded one.
    if (std::getenv("LOKATOR_TIME") != nullptr) system.emplace();
    lokator::SystemShell shell;
    lokator::GraphicsScreen screen;
    lokator::Io io{core.console(), shell, screen, system ? static_cast<lokator::Clock&>(*system) : seeded};
    const int status =
        lokator::runLokator({std::string(kListName), "KARTE", markerText(result.marker)}, io, &result.tally);
    // Fetched after a successful run too: core serves all groups, and text left standing would
    // otherwise turn up in the failure message of a later group.
    const std::string said = core.said();
    if (status != 0) {
        // What the core said last is what ended it.
        std::string last = said;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        // Only the last line goes into the message. "a\nb\n" loses its final line end above, the
        // last remaining one is at 1, and the text from 2 on is "b".
        last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
        const std::string text = "Der Kartenlauf ist gescheitert: " + last;
        // A refusal by the core stays a refusal of this run; any other status but 0 becomes a
        // Failure.
        if (status == kExitRefused) throw Refusal(text);
        throw Failure(text);
    }
    times.start("Seiten");
    seite::Publishing publishing = options.page.publishing;
    // A group's page is drawn around its places and named by its title and
    // the group's value.
    publishing.cropToPlaces = publishing.cropToPlaces || group.has_value();
    seite::PageStyle style = options.page.style;
    // Title "Vertrieb" and group "Nord" give "Vertrieb: Nord". A group without a value is called
    // "ohne". The change is made on a copy, so the titles do not pile up from group to group.
    if (group)
        style.title = std::string(tools::titleOr(style.title)) + ": " + (group->empty() ? std::string("ohne") : *group);
    publishing.slides = slides;
    try {
        // The next group uses the same file names again, so the pages have to be built from this
        // map run before another one starts.
        seite::RunFiles run = seite::readRunFiles();
        result.site = seite::buildSite(
            run, options.page.layout, style, publishing,
            [&](std::string_view name, std::string bytes) { result.files.emplace(name, std::move(bytes)); });
    } catch (const std::exception& e) {
        throw Failure(std::string("Die Seiten sind gescheitert: ") + e.what());
    }
    return result;
}

bool isSlide(std::string_view name)
{
    // Decides by the exact name, so a group's prefix must not be in front of it yet.
    return std::find(seite::kSlideFiles.begin(), seite::kSlideFiles.end(), name) != seite::kSlideFiles.end();
}

// The site's files for the server into the folder (under `prefix`), those
// for slides beside the others in their folder.
void addSite(UploadFolder& upload, const MapResult& map, const std::string& prefix,
             const std::optional<std::string>& slides)
{
    for (const seite::OutputFile& file : map.site.files) {
        // A file listed in the site without bytes makes at() throw, which ends the run as failed.
        const std::string& bytes = map.files.at(file.name);
        if (isSlide(file.name)) {
            if (!slides) continue;
            std::error_code error;
            // The prefix is a group's folder, such as "Nord/". Only this one level is made here;
            // checkedPaths has already seen to the slides folder itself.
            if (!prefix.empty() && !fs::is_directory(host::fsPath(host::inFolder(*slides, prefix))))
                fs::create_directory(host::fsPath(host::inFolder(*slides, prefix)), error);
            upload.addElsewhere(host::inFolder(*slides, prefix + std::string(file.name)), bytes);
            continue;
        }
        upload.add(prefix + std::string(file.name), bytes);
    }
}

std::string namesText(const std::vector<std::string>& names)
{
    return tools::wordList(std::vector<std::string_view>(names.begin(), names.end()));
}

// Whether Windows takes the name for a device (NUL, CON, COM1, ...),
// whatever follows a dot: a folder of that name cannot be made there, nor
// copied there from the server.
bool isWindowsDevice(const std::string& name)
{
    // Only the part before the first dot counts, without trailing blanks and whatever its case:
    // "NUL.txt" and "Con .a" both come down to device names.
    std::string base = lokator::asciiLowered(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
    // Matches com1 to com9 and lpt1 to lpt9; "com0" and "com10" are ordinary names.
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' && base[3] <= '9';
}

// A group's folder never takes a name the folder itself uses, nor one that
// Windows keeps for a device.
std::string groupFolder(const std::string& part)
{
    // Built once, at the first call. The part is lowered before the lookup, so an entry can match
    // only if it is in lower case itself.
    static const std::set<std::string> kTaken = [] {
        std::set<std::string> taken(seite::kOutputs.begin(), seite::kOutputs.end());
        taken.emplace(kRecordName);
        return taken;
    }();
    // "NUL" becomes "gruppe-NUL", which is no device name any more; other names stay as they are.
    return kTaken.count(lokator::asciiLowered(part)) != 0 || isWindowsDevice(part) ? "gruppe-" + part : part;
}

// Sums over all groups for the summary. codes adds up the distinct codes of each group, so a code
// found in two groups counts twice.
struct Totals {
    std::uint64_t guessed = 0, outside = 0, lines = 0;
    std::size_t codes = 0;
    // A size is added when it differs from the one before. Exactly one entry therefore means that
    // all groups share it, and only then does the summary name it.
    std::vector<MarkerSize> markers;
};

void printSummary(std::FILE* err, const Options& options, const Totals& totals, std::size_t groups,
                  const UploadFolder& upload, const std::vector<std::string>& removed,
                  const std::vector<std::string>& strangers)
{
    // groups is 0 for a run without groups, which decides between naming every file and giving
    // only their number and total size.
    const auto line = [&](const std::string& text) { std::fprintf(err, "%s\n", text.c_str()); };
    line("PLZ geschätzt: " + countText(totals.guessed) + (totals.guessed == 1 ? " Zeile" : " Zeilen") +
         (totals.guessed == 0 ? "" : " (zwischen ihre Nachbarn gesetzt)") + ".");
    std::string map = "Auf der Karte: " + rowsText(totals.lines) + " an " + countText(totals.codes) + " PLZ";
    if (groups > 0) map += " in " + countText(groups) + (groups == 1 ? " Gruppe" : " Gruppen");
    if (totals.markers.size() == 1) map += ", Marker '" + markerText(totals.markers.front()) + "'";
    if (options.page.publishing.minimum > 0)
        map += "; Orte mit weniger als " + countText(options.page.publishing.minimum) +
               " Zeilen mit ihrer Region zusammengefasst";
    line(map + ".");
    // Left out when places are combined by a minimum count, even if markers lie outside.
    if (totals.outside != 0 && options.page.publishing.minimum == 0)
        line("Hinweis: " + countText(totals.outside) +
             " Marker liegen außerhalb des Bildes der gezeichneten Karte; --marker '{1,1}' hilft.");
    const auto& written = upload.written();
    std::uint64_t bytes = 0;
    for (const WrittenFile& file : written) bytes += file.size;
    if (groups == 0) {
        std::vector<std::string> each;
        for (const WrittenFile& file : written) each.push_back(file.name + " (" + bytesText(file.size) + ")");
        line("Geschrieben in " + options.folder + ": " + namesText(each) + ".");
    } else {
        line("Geschrieben in " + options.folder + ": " + countText(written.size()) + " Dateien, " + bytesText(bytes) +
             ", index.html und je Gruppe ein Ordner.");
    }
    if (!removed.empty()) line("Entfernt (von einem früheren Lauf): " + namesText(removed) + ".");
    if (!strangers.empty())
        line("Achtung: " + namesText(strangers) + " in " + options.folder +
             " stammt nicht von lokator-karte und bleibt; vor dem Hochladen prüfen.");
    line(options.page.publishing.minimum > 0 ? "Veröffentlicht: je Ort die Anzahl, keine Namen"
                                             : "Veröffentlicht: je Zeile Beschriftung und Link");
}

Paths checkedPaths(const Options& options)
{
    Paths paths;
    paths.table = absolute(options.table);
    paths.folder = absolute(options.folder);
    if (options.baseData) {
        paths.baseData = absolute(*options.baseData);
    } else {
        paths.baseData = installedBaseData();
        // Caught here, before anything is read or made, since the lookup cannot do without its
        // base data.
        if (paths.baseData.empty())
            throw Refusal(
                "Keine installierten Basisdaten gefunden: --basisdaten ORDNER nennt den Ordner mit "
                "LOKATOR.PLZ und LOKATOR.PLG.");
    }
    if (options.slides) paths.slides = absolute(*options.slides);
    if (options.report) paths.report = absolute(*options.report);
    if (within(paths.table, paths.folder))
        throw Refusal("Die Tabelle " + options.table + " liegt in " + options.folder +
                      ", dem Ordner zum Hochladen: sie hält die ganze Liste und gehört nicht dorthin.");
    if (options.report && within(*paths.report, paths.folder))
        throw Refusal("--bericht " + *options.report + " liegt in " + options.folder +
                      ", dem Ordner zum Hochladen: der Bericht nennt jede Zeile und gehört nicht dorthin.");
    // Tested both ways round: slides inside the upload folder would be uploaded with it, and an
    // upload folder inside the slides folder is refused as well.
    if (options.slides && (within(*paths.slides, paths.folder) || within(paths.folder, *paths.slides)))
        throw Refusal("--folien " + *options.slides + " und " + options.folder +
                      " müssen getrennte Ordner sein: die Folien kommen nicht auf den Webserver.");
    if (within(paths.baseData, paths.folder))
        throw Refusal("--basisdaten " + paths.baseData + " liegt in " + options.folder + ", dem Ordner zum Hochladen.");
    if (options.report && tools::isSameFile(*paths.report, paths.table))
        throw Refusal("--bericht " + *options.report +
                      " ist die Tabelle selbst; der Bericht braucht einen anderen Namen.");
    // The only step here that changes the disk, so it comes last: a run refused by a check above
    // leaves no new folder behind.
    if (options.slides) {
        std::error_code error;
        // The error is not looked at, because is_directory decides: a folder that already exists
        // is fine. Only the last level is made, so the parent must exist.
        fs::create_directory(host::fsPath(*paths.slides), error);
        if (!fs::is_directory(host::fsPath(*paths.slides)))
            throw Failure("Der Ordner " + *options.slides + " (--folien) kann nicht angelegt werden.");
    }
    return paths;
}

// An environment variable set while it lives, then as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        // Copied before the change, since setting the variable can invalidate the pointer from
        // getenv. No value in before_ means the variable was not set and will be removed again,
        // which differs from one set to empty text.
        if (const char* before = std::getenv(name)) before_ = before;
        lokator::host::setEnvironment(name, value);
    }
    ~ScopedVariable()
    {
        if (before_)
            lokator::host::setEnvironment(name_, *before_);
        else
            lokator::host::removeEnvironment(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* name_;
    std::optional<std::string> before_;
};

// The run from the folder's lock to its commit.
int run(const Options& options, std::FILE* err)
{
    StepTimes times;
    StepLine step(err, options.quiet);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> silent(lokator::host::openStream(lokator::host::nullDevice(), "w"),
                                                           std::fclose);
    // Quiet runs still need a stream for the report, so it goes to the null device. Otherwise it
    // goes to err, and a null device that did not open does no harm here.
    std::FILE* report = options.quiet ? silent.get() : err;
    if (report == nullptr) throw Failure(std::string(lokator::host::nullDevice()) + " kann nicht geöffnet werden.");

    // Must come before the working folder changes, since relative paths are resolved here.
    const Paths paths = checkedPaths(options);
    UploadFolder upload(paths.folder, options.folder, options.replace);
    WorkFolder work(paths.baseData);
    // What the libraries make for themselves (the workbook writer's scratch
    // files) goes into the work folder too, and goes with it on a signal.
    const ScopedVariable libraryScratch("TMPDIR", work.path());
    // Declared after work and so destroyed before it: the process is done with the folder as its
    // working folder before that is removed.
    lokator::host::WorkingFolderChange inWork;
    if (!inWork.enter(work.path())) throw Failure("Der Arbeitsordner ist nicht zugänglich.");

    step.show("lokator-karte: Tabelle wird gelesen …");
    times.start("Tabelle");
    TableRead table = readTable(options, paths, report);
    step.clear();

    // One console for all groups; mapAndPages empties its messages after each map run.
    CoreConsole core(work.path());
    Totals totals;
    std::vector<GroupEntry> entries;
    const bool grouped = options.list.groupColumn.has_value();
    // The names run parallel to table.groups, so folders[i] belongs to groups[i]. groupNames gets
    // groupFolder to keep reserved names out.
    const std::vector<std::string> folders =
        grouped ? liste::groupNames(table.groups, groupFolder) : std::vector<std::string>{""};
    for (std::size_t i = 0; i < table.groups.size(); ++i) {
        liste::GroupList& group = table.groups[i];
        step.show(grouped ? "lokator-karte: Gruppe " + countText(i + 1) + " von " + countText(table.groups.size()) +
                                ": " + group.value + " …"
                          : "lokator-karte: Karte und Seiten von " + rowsText(group.rows) + " …");
        MapResult map =
            mapAndPages(options, group.lines, group.categories, group.categoryHeading,
                        grouped ? std::optional(group.value) : std::nullopt, paths.slides.has_value(), core, times);
        times.start("Ordner");
        // A group's files go under "folder/"; without groups the prefix is empty and the files lie
        // at the top.
        addSite(upload, map, grouped ? folders[i] + "/" : std::string(), paths.slides);
        totals.guessed += map.tally.loggedCount;
        totals.outside += map.tally.outsideCount;
        totals.lines += map.tally.lineCount;
        totals.codes += map.codes;
        // Compared with the last size only, which is enough to tell whether all are the same.
        if (totals.markers.empty() || totals.markers.back().radius != map.marker.radius ||
            totals.markers.back().rings != map.marker.rings)
            totals.markers.push_back(map.marker);
        if (grouped) entries.push_back({group.value, folders[i], group.rows});
        group.lines = std::string();
    }
    times.start("Ordner");
    // With groups, each site's index page lies in its own folder, so the top needs one that leads
    // to them.
    if (grouped) upload.add(std::string(seite::kIndexPage), groupIndexPage(entries, options.page.style));
    step.show("lokator-karte: " + options.folder + " wird geschrieben …");
    // The one point where the collected files take effect. Steps that can spoil the result belong
    // before it, since a throw up to here skips the commit.
    const std::vector<std::string> removed = upload.commit();
    step.clear();
    times.stop();

    // Looked for after the commit, when the files of this run and the removals are settled.
    const std::vector<std::string> strangers =
        upload.strangersLeft(std::vector<std::string_view>(seite::kOutputs.begin(), seite::kOutputs.end()));
    if (!options.quiet)
        printSummary(err, options, totals, grouped ? table.groups.size() : 0, upload, removed, strangers);
    if (std::getenv("LOKATOR_ZEITEN") != nullptr) std::fprintf(err, "%s\n", times.text().c_str());
    if (options.open) {
        // The absolute path is needed, as the working folder is still the work folder. A browser
        // that does not open is worth a warning but leaves the exit status alone.
        const std::string problem = openInBrowser(host::inFolder(paths.folder, std::string(seite::kIndexPage)));
        if (!problem.empty() && !options.quiet) std::fprintf(err, "lokator-karte: Warnung: %s\n", problem.c_str());
    }
    // Rows left out or codes guessed change the status only under strict, and the pages are
    // written by then in either case.
    const bool doubtful = table.counts.leftOut != 0 || totals.guessed != 0;
    return options.strict && doubtful ? kExitStrict : kExitOk;
}

}  // namespace

MarkerSize markerFor(std::size_t lines)
{
    // What the picture has room for, about 125,000 / (r + 2)^2 markers
    // spread over the country, rounded as the manual names them.
    struct Fit {
        std::size_t most;
        MarkerSize size;
    };
    // Radius 6 gives 125,000 / 64 = 1953, rounded to 2000; radius 4 gives 3472, so 3500; radius 3
    // gives 5000; radius 2 gives 7812, so 8000. The first fit wins, so the limits must rise: 2000
    // lines get {6,2}, 2001 get {4,2}, and more than 8000 get {1,1}.
    constexpr Fit kFits[] = {{2000, {6, 2}}, {3500, {4, 2}}, {5000, {3, 1}}, {8000, {2, 1}}};
    for (const Fit& fit : kFits)
        if (lines <= fit.most) return fit.size;
    return {1, 1};
}

int runKarte(const Options& options, std::FILE* err)
{
    // The locals of run() are gone before a handler prints, so the work folder has been dealt with
    // and the step line erased. The handler for std::exception must stay last, or it would take
    // the cases that need their own status or text.
    try {
        return run(options, err);
    } catch (const Refusal& e) {
        std::fprintf(err, "lokator-karte: %s\n", e.what());
        return kExitRefused;
    } catch (const Failure& e) {
        std::fprintf(err, "lokator-karte: %s\n", e.what());
        return kExitFailed;
    } catch (const lokator::FileSystemError& e) {
        std::fprintf(err, "lokator-karte: %s\n", e.what());
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "lokator-karte: nicht genug Speicher\n");
        return kExitFailed;
    } catch (const std::exception& e) {
        std::fprintf(err, "lokator-karte: %s\n", e.what());
        return kExitFailed;
    }
}

}  // namespace karte
