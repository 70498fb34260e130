/*
 * Turns a GeoNames export into base data, runs create on it in a scratch folder, reports the
 * differences from the data in use and replaces that data only on request. runDaten leads the run:
 * it picks the target, converts the export, reads the old files, builds, compares and then adopts.
 * The new files travel as bytes in Built, so the scratch folder is gone before anything in the
 * target is touched. Old files are read before the build, because the build changes the working
 * folder on which relative names depend. Errors end the run through fail() or as exceptions.
 */
#include "daten.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "builder/base_data.h"
#include "export_data.h"
#include "export_file.h"
#include "lookup/place_names.h"
#include "platform/cp437.h"
#include "platform/folder_lock.h"
#include "platform/host_paths.h"
#include "platform/host_system.h"
#include "platform/installed_data.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "platform/transaction.h"
#include "replace_files.h"
#include "table_changes.h"
#include "textio/file_names.h"

namespace daten {
namespace {

namespace fs = std::filesystem;
namespace files = lokator::files;

// Messages are composed in UTF-8 and turned into code page 437 only here and in fail().
void say(lokator::Io& io, const std::string& utf8) { io.console.printLine(lokator::utf8ToCp437(utf8)); }

// Ends the run by throwing, so that destructors on the way out still run: a failure during the
// build also removes the scratch folder.
[[noreturn]] void fail(lokator::Io& io, const std::string& utf8, int status)
{
    io.console.printEnding(lokator::utf8ToCp437("lokator-daten: " + utf8));
    io.console.newLineEnding();
    throw lokator::RunEnd(status);
}

// nullopt means that the file could not be opened; an empty file gives an empty string. Callers
// rely on the difference to tell missing base data from empty data.
std::optional<std::string> readBytes(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(lokator::host::openStream(path, "rb"), std::fclose);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) bytes.append(buffer, got);
    return bytes;
}

// The base data a run reads: the folder's own files or the installed copy.
struct Target {
    std::string folder;  // host path, with a closing "/" ("" for the working folder)
    std::string shown;   // for messages (UTF-8)
    bool installed = false;
};

// The installed folder is found through its postal table: the path is cut after its last "/", so
// "/a/b/LOKATOR.PLZ" gives "/a/b/". The closing "/" stays because file names are appended
// directly.
Target targetOf(lokator::Io& io, const Options& options)
{
    if (!options.installed) return {"", "im Arbeitsordner", false};
    const std::string table = lokator::installedDataFile(files::kPostalTable);
    if (table.empty())
        fail(io, "Neben diesem Programm sind keine Basisdaten installiert (../share/lokator/LOKATOR.PLZ).",
             kExitNotUsable);
    const std::string folder = table.substr(0, table.rfind('/') + 1);
    return {folder, "in " + folder, true};
}

// A base file in use for `target`, and its name for messages: the
// installed copy's own, or the working folder's, else the installed one as
// every program finds it.
struct InUse {
    std::optional<std::string> bytes;
    std::string shown;       // UTF-8
    bool installed = false;  // the installed copy stands in for the working folder's
};

// For an installed target only that folder counts. For the working folder findBaseFile may fall
// back to the installed copy, and then `installed` is set and the full path is shown. A file that
// is not found comes back without bytes but with a name, so that the caller can still word its
// message.
InUse inUse(const Target& target, std::string_view name)
{
    if (target.installed) return {readBytes(target.folder + std::string(name)), target.folder + std::string(name)};
    const lokator::BaseFile file = lokator::findBaseFile(name);
    if (!file.found) return {std::nullopt, std::string(name) + " im Arbeitsordner"};
    if (!file.installed) return {readBytes(file.name.inputPath()), std::string(name) + " im Arbeitsordner"};
    return {readBytes(file.name.inputPath()), file.name.inputPath(), true};
}

// The base data as "create" leaves them, read from the folder it ran in.
struct Built {
    std::vector<std::pair<std::string_view, std::string>> files;
    // A linear search over the few built files. Asking for a name that is not in kBuiltFiles is a
    // programming error and throws, instead of passing for an empty file.
    const std::string& of(std::string_view name) const
    {
        for (const auto& [fileName, bytes] : files)
            if (fileName == name) return bytes;
        throw std::logic_error("not built: " + std::string(name));
    }
};

// Each of these must exist after create, or the run ends. Their order carries through Built to the
// list of replacements and to the closing message.
constexpr std::string_view kBuiltFiles[] = {files::kRawData,     files::kStateTable, files::kBorderSource,
                                            files::kPostalTable, files::kBorder,     files::kSortedPlaceNames,
                                            files::kStates};

// Every file that "create" reads or writes there.
constexpr std::string_view kScratchFiles[] = {files::kRawData,     files::kStateTable,       files::kBorderSource,
                                              files::kCorrections, files::kPostalTable,      files::kStates,
                                              files::kPlaceNames,  files::kSortedPlaceNames, files::kSorted,
                                              files::kGroup,       files::kBorderStaging,    files::kBorder};

// "create" works in the working folder under fixed names: it runs in a
// folder of its own, which goes when it is done.
class ScratchFolder {
public:
    // The order matters: the folder is made, the removals are registered before the first file is
    // written, and only then is the folder entered. From then on plain file names mean files in
    // here, until cleanUp() goes back.
    ScratchFolder()
    {
        const lokator::host::NewFolder folder = lokator::host::makeTemporaryFolder("lokator-daten");
        if (!folder.made) throw lokator::FileSystemError(lokator::FileSystemError::Step::kNewFile, errno, folder.path);
        path_ = folder.path;
        for (const auto name : kScratchFiles)
            removals_.push_back(std::make_unique<lokator::RemovalOnInterruption>(path_ + "/" + std::string(name)));
        if (!back_.enter(path_)) {
            // Kept first because cleaning up may change errno. The call is made by hand since the
            // destructor does not run for a constructor that throws.
            const int error = errno;
            cleanUp();
            throw lokator::FileSystemError(lokator::FileSystemError::Step::kOpen, error, ".");
        }
    }
    ~ScratchFolder() { cleanUp(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The name is relative and lands in the scratch folder only because the constructor has
    // entered it.
    void write(std::string_view name, const std::string& bytes) const
    {
        std::ofstream out(std::string(name), std::ios::binary);
        out << bytes;
        // Flushing here brings out write errors that buffering would hide until the stream closes,
        // and puts the bytes in the file before create opens it.
        if (!out.flush()) throw lokator::FileSystemError(lokator::FileSystemError::Step::kWrite, errno, path_);
    }

private:
    // Goes back first, since some systems refuse to remove a folder that is the working folder.
    // Errors are ignored because this also runs in the destructor, perhaps while an exception is
    // under way.
    void cleanUp() noexcept
    {
        back_.back();
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string path_;
    // A signal takes the files with it; only the empty folder may stay.
    std::vector<std::unique_ptr<lokator::RemovalOnInterruption>> removals_;
    lokator::host::WorkingFolderChange back_;
};

// Takes all its inputs as bytes, because the caller's relative paths would no longer lead to the
// same files once the scratch folder is entered. The results are read into memory while it still
// exists; leaving the function removes it, by return or by exception.
Built buildInScratch(lokator::Io& io, const BaseData& data, const std::string& border,
                     const std::optional<std::string>& corrections)
{
    const ScratchFolder scratch;
    scratch.write(files::kRawData, data.rawData);
    scratch.write(files::kStateTable, data.stateTable);
    scratch.write(files::kBorderSource, border);
    // Left out when there are none, so that create sees a missing file and not an empty one.
    if (corrections) scratch.write(files::kCorrections, *corrections);
    lokator::buildBaseData(io);
    Built built;
    for (const auto name : kBuiltFiles) {
        std::optional<std::string> bytes = readBytes(std::string(name));
        // A missing result stops the run here, before the comparison and long before anything is
        // replaced.
        if (!bytes) fail(io, "create hat " + std::string(name) + " nicht geschrieben.", kExitFileError);
        built.files.emplace_back(name, std::move(*bytes));
    }
    return built;
}

// Compares the postal tables for the codes and uses the sorted place names of both sides to
// describe them. Without an old table only the number of new codes is told.
void showChanges(lokator::Io& io, const InUse& oldTable, const InUse& oldNames, const Built& built)
{
    // A missing old table is compared as an empty one, so every code of the new table counts as
    // added and the number below is the full count.
    const TableChanges changes = compareTables(oldTable.bytes.value_or(""), built.of(files::kPostalTable));
    if (!oldTable.bytes) {
        // Every code is new: a list of all of them would say nothing.
        say(io,
            "Bisher gibt es kein " + oldTable.shown + "; neu sind " + std::to_string(changes.added.size()) + " PLZ.");
        return;
    }
    say(io, "Gegen\u00FCber " + oldTable.shown + ":");
    const lokator::PlaceNames before = lokator::parsePlaceNames(oldNames.bytes.value_or(""));
    const lokator::PlaceNames after = lokator::parsePlaceNames(built.of(files::kSortedPlaceNames));
    // These lines go to the console as they come, without the conversion that say() makes.
    for (const auto& line : describeChanges(changes, before, after)) io.console.printLine(line);
}

// Puts the built files in place. For the working folder the order is lock, recovery of an
// interrupted create, then replacement; recovering after the replacement could bring old files
// back over the new ones.
void adopt(lokator::Io& io, const Target& target, const Built& built)
{
    // Declared outside the branch so that the lock lasts until the function ends, past the
    // replacement. An installed target takes no lock.
    std::optional<lokator::FolderLock> lock;
    if (!target.installed) {
        lock.emplace();
        if (lock->busy()) fail(io, "LOKATOR l\u00E4uft gerade in diesem Ordner; nichts ersetzt.", kExitFileError);
    }
    std::vector<NewFile> replaced;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : built.files) {
        // The state names by code are made for outside use in the working
        // folder; an install carries none.
        if (target.installed && name == files::kStates) continue;
        // Installed files are addressed by the target's folder, those of the working folder
        // through outputPath(). `names` is filled in step with `replaced`, one name for each file.
        replaced.push_back({target.installed ? target.folder + std::string(name) : lokator::outputPath(name), bytes});
        names.emplace_back(name);
    }
    // A create killed outright is undone first, under the lock, so that
    // nothing of it comes back over the new base data later.
    if (!target.installed) {
        const lokator::JournalKind journal = lokator::buildJournal();
        std::vector<std::string_view> left = journal.files;
        // The journal's own file is added to the names handed to the recovery, beside the files it
        // lists.
        left.push_back(files::kBuildJournal);
        lokator::recoverFolder({journal}, left);
    }
    // Only the working folder is replaced with a journal, the kind of record that the recovery
    // above deals with.
    if (target.installed)
        replaceAll(replaced);
    else
        replaceAllJournaled(replaced, names);
    // Skips the same file as the loop above, so that the message names just what was replaced.
    std::string shownNames;
    for (const auto& file : built.files)
        if (!target.installed || file.first != files::kStates)
            shownNames += (shownNames.empty() ? "" : ", ") + std::string(file.first);
    say(io, "Ersetzt " + target.shown + ": " + shownNames + ".");
}

}  // namespace

// Options and export may come in any order. A lone "-" is too short for an option and is taken as
// the export's path. An unknown option is refused even beside --help, while a missing export is
// accepted with --help or --version.
Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--uebernehmen") {
            options.adopt = true;
        } else if (argument == "--installiert") {
            options.installed = true;
        } else if (argument.size() > 1 && argument.front() == '-') {
            throw UsageError("unbekannte Option " + argument);
        } else if (!options.exportPath.empty()) {
            throw UsageError("nur ein Export: " + options.exportPath + " und " + argument);
        } else {
            options.exportPath = argument;
        }
    }
    if (!options.help && !options.version && options.exportPath.empty())
        throw UsageError("der Export fehlt (DE.zip oder DE.txt von GeoNames)");
    return options;
}

std::string usageText()
{
    return "Aufruf: lokator-daten [--uebernehmen] [--installiert] EXPORT\n"
           "Macht aus dem Postleitzahlen-Export von GeoNames (DE.zip oder DE.txt)\n"
           "LOKATOR.DAT und LOKATOR.BUL, f\u00FChrt create damit aus und zeigt, was sich\n"
           "gegen\u00FCber den Basisdaten in Gebrauch \u00E4ndert: neue PLZ, weggefallene PLZ\n"
           "und PLZ, deren Mitte sich um mehr als 2 km verschiebt. LOKATOR.KORR wird\n"
           "dabei angewandt. Ersetzt wird nichts ohne --uebernehmen.\n"
           "\n"
           "  --uebernehmen  die Basisdaten ersetzen, alle oder keine\n"
           "  --installiert  die installierte Kopie statt des Arbeitsordners\n"
           "  -h, --help     diese Hilfe\n"
           "  --version      die Version\n";
}

// Nothing in the target changes before adopt(), so each earlier failure leaves the base data as it
// was.
int runDaten(const Options& options, lokator::Io& io)
{
    const Target target = targetOf(io, options);
    BaseData data;
    // ExportReadError derives from ExportError and so has to be caught first; otherwise an
    // unreadable file would end with status 1 instead of 2.
    try {
        const ExportFile file = readExport(options.exportPath);
        data = makeBaseData(file.text, file.date);
    } catch (const ExportReadError& error) {
        fail(io, error.what(), kExitFileError);
    } catch (const ExportError& error) {
        fail(io, error.what(), kExitNotUsable);
    }
    for (const auto& note : data.notes) say(io, "Hinweis: " + note);
    // The border source is the one old file the build cannot do without. The old table, names and
    // corrections may be missing.
    const InUse border = inUse(target, files::kBorderSource);
    if (!border.bytes) fail(io, border.shown + " fehlt.", kExitFileError);
    const InUse oldTable = inUse(target, files::kPostalTable);
    const InUse oldNames = inUse(target, files::kSortedPlaceNames);
    const InUse corrections = inUse(target, files::kCorrections);
    // create finds them in its own folder: the line it would print is said here.
    if (corrections.installed)
        say(io, std::string(files::kCorrections) + " fehlt im Arbeitsordner, gelesen wird " + corrections.shown);
    const Built built = buildInScratch(io, data, *border.bytes, corrections.bytes);
    showChanges(io, oldTable, oldNames, built);
    if (!options.adopt) {
        say(io, "Nichts ersetzt; mit --uebernehmen treten die neuen Basisdaten an die Stelle der alten.");
        return kExitOk;
    }
    // Changes that did not reach standard output were not shown: nothing is replaced then.
    io.console.flush();
    adopt(io, target, built);
    return kExitOk;
}

}  // namespace daten
