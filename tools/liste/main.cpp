// lokator-liste: a spreadsheet export into an input list for lokator; see usageText().

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "options.h"
#include "platform/interruption.h"
#include "platform/run_error.h"
#include "write/groups.h"
#include "write/list_bound.h"
#include "write/output.h"
#include "write/table_back.h"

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

// True when both names lead to one file (through links, or as two names
// of it): the list would take the place of the table it is made from.
bool isSameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

int main(int argc, char** argv)
{
    // SIGINT, SIGTERM and SIGHUP take the unfinished list with them and
    // leave the file of before.
    lokator::undoOnInterruption();
    try {
        const liste::Options options = liste::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) return writeOut(liste::usageText());
        if (options.version) return writeOut("lokator-liste " LOKATOR_VERSION "\n");

        if (options.output && isSameFile(*options.output, options.table))
            throw liste::UsageError("-o " + *options.output +
                                    " ist die Tabelle selbst; die Liste braucht einen anderen Namen");
        if (options.reportFile && (isSameFile(*options.reportFile, options.table) ||
                                   (options.output && isSameFile(*options.reportFile, *options.output))))
            throw liste::UsageError("--bericht " + *options.reportFile +
                                    " ist die Tabelle oder die Liste; der Bericht braucht einen anderen Namen");
        const liste::Limits limits;
        if (options.coordinates || options.groupColumn) {
            const liste::Counts counts = options.coordinates ? liste::writeTableBack(options, limits, stderr)
                                                             : liste::writeGroupLists(options, limits, stderr);
            return counts.written == 0 ? kExitNotUsable : kExitOk;
        }
        liste::ListOutput out(options.output);
        liste::BoundedLines bounded(out, limits.listBytes);
        const liste::Counts counts = liste::makeList(options, limits, bounded, stderr);
        if (counts.written == 0) return kExitNotUsable;
        out.commit();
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
