#pragma once
// A workbook written with libxlsxwriter as the tools write theirs.
#include <xlsxwriter.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace tools {

// Where making a workbook failed; each tool words it for its own output.
// `error` is the errno where the system gave one, else 0; `library` is
// what libxlsxwriter said of its part.
class WorkbookError : public std::runtime_error {
public:
    enum class Step {
        kScratchFile,  // the file beside the output could not be made
        kOpen,         // libxlsxwriter could not begin the book
        kClose,        // nor write it out
        kReadBack,     // the written book could not be read
    };
    WorkbookError(Step step, int error, lxw_error library = LXW_NO_ERROR);
    Step step() const { return step_; }
    int error() const { return error_; }
    lxw_error library() const { return library_; }

private:
    Step step_;
    int error_;
    lxw_error library_;
};

// The bytes of a workbook whose sheets `fill` adds. libxlsxwriter writes to
// a file of its own, here a scratch file beside `output`, and tells its
// errors on standard error in English and with its source lines: that is
// silenced, the tool says them once in German. The book is written row by
// row in constant memory and without a table of shared strings (the rows
// come in their order; a long list's book takes a third of the time), and
// it carries 1980-01-01, as its zip entries do, instead of the clock, so
// that a run repeats its bytes. What `fill` throws goes on, the book
// closed first; a step of the book's own that fails throws WorkbookError.
std::string workbookBytes(const std::string& output, const std::function<void(lxw_workbook*)>& fill);

}  // namespace tools
