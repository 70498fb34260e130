#include "textio/external_sort.h"

#include <string>

#include "platform/host_system.h"
#include "platform/io.h"
#include "platform/run_error.h"

namespace lokator {

void externalSort(Io& io, std::string_view in, std::string_view out)
{
    // Only fixed file names ever reach the command text.
    const std::string command = "msort <" + std::string(in) + " >" + std::string(out);
    // Our files end every line with CR LF and may hold a lone CR inside a
    // line; left to the first line end it meets, the sorter would take such
    // a CR in the first line for the line end of the whole file. Its LF rule
    // is the program's for every file that holds a LF.
    host::setEnvironment("MSORT_LINE_END", "LF");
    io.console.flush();
    const int status = io.shell.run(command);
    // A sorter that fails half-way leaves a truncated but non-empty file that
    // the next step would take for the whole data: stop here instead.
    if (status != 0) throw RunError(ErrorCode::SortFailed, command);
}

}  // namespace lokator
