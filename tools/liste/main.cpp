// lokator-liste: a spreadsheet export into an input list for lokator; see usageText().

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/same_file.h"
#include "liste.h"
#include "options.h"
#include "platform/host_system.h"
#include "platform/interruption.h"
#include "platform/run_error.h"
#include "write/categories.h"
#include "write/list_bound.h"
#include "write/output.h"

namespace {

constexpr int kExitOk = 0;         // at least one row is in the list
constexpr int kExitNotUsable = 1;  // the command line, a missing column, no table, no usable row
constexpr int kExitFileError = 2;  // a file that cannot be read or written

int say(const std::string& text, int status)
{
    std::fprintf(stderr, "lokator-liste: %s\n", text.c_str());
    return status;
}

int writeOut(const std::string& text)
{
    const bool done = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return done ? kExitOk : say("Die Standardausgabe kann nicht geschrieben werden.", kExitFileError);
}

}  // namespace

int main(int argc, char** argv)
{
    // SIGINT, SIGTERM and SIGHUP take the unfinished list with them and
    // leave the file of before.
    lokator::undoOnInterruption();
    try {
        const liste::Options options = liste::parseOptions(lokator::host::toolArguments(argc, argv));
        if (options.help) return writeOut(liste::usageText());
        if (options.version) return writeOut("lokator-liste " LOKATOR_VERSION "\n");

        if (options.output && tools::isSameFile(*options.output, options.table))
            throw liste::UsageError("-o " + *options.output +
                                    " ist die Tabelle selbst; die Liste braucht einen anderen Namen");
        if (options.reportFile && (tools::isSameFile(*options.reportFile, options.table) ||
                                   (options.output && tools::isSameFile(*options.reportFile, *options.output))))
            throw liste::UsageError("--bericht " + *options.reportFile +
                                    " ist die Tabelle oder die Liste; der Bericht braucht einen anderen Namen");
        const liste::Limits limits;
        if (options.coordinates || options.groupColumn) {
            const liste::Counts counts = options.coordinates ? liste::writeTableBack(options, limits, stderr)
                                                             : liste::writeGroupLists(options, limits, stderr);
            return counts.written == 0 ? kExitNotUsable : kExitOk;
        }
        liste::ListOutput out(options.output);
        liste::CategoryCollector categories(out);
        liste::BoundedLines bounded(categories, limits.listBytes);
        const liste::Counts counts =
            liste::makeList(options, limits, bounded, stderr, options.categoryColumn ? &categories : nullptr);
        if (counts.written == 0) return kExitNotUsable;
        if (!options.output) {
            out.commit();
            return kExitOk;
        }
        const tools::CategoryFile file = categories.file(options.categoryColumn.value_or(""));
        const auto beside = liste::categoryReplacement(*options.output, options.categoryColumn ? &file : nullptr);
        out.commit(beside.get());
        return kExitOk;
    } catch (const liste::UsageError& e) {
        std::fprintf(stderr, "lokator-liste: %s\n„lokator-liste --help“ zeigt den Aufruf.\n", e.what());
        return kExitNotUsable;
    } catch (const liste::TableError& e) {
        return say(e.what(), kExitNotUsable);
    } catch (const liste::FileError& e) {
        return say(e.what(), kExitFileError);
    } catch (const std::bad_alloc&) {
        return say(lokator::kOutOfMemory, kExitFileError);
    } catch (const std::exception& e) {
        return say(e.what(), kExitFileError);
    }
}
