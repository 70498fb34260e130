/*
 * Has a callback fill a libxlsxwriter book in a scratch file beside the output and returns the
 * finished file's bytes. The book is closed before it is read back, since closing writes the file
 * out. Failures of the book's own steps become WorkbookError with their step.
 */
#include "common/workbook_file.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/host_system.h"
#include "platform/transaction.h"

namespace tools {
namespace {

constexpr std::time_t k1980 = 315532800;

std::string fileBytes(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(lokator::host::openStream(path, "rb"), std::fclose);
    if (!file) throw WorkbookError(WorkbookError::Step::kReadBack, errno);
    std::string bytes;
    char buffer[1 << 16];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) bytes.append(buffer, n);
    if (std::ferror(file.get())) throw WorkbookError(WorkbookError::Step::kReadBack, errno);
    return bytes;
}

}  // namespace

WorkbookError::WorkbookError(Step step, int error, lxw_error library)
    : std::runtime_error("Die Mappe kann nicht geschrieben werden"), step_(step), error_(error), library_(library)
{
}

std::string workbookBytes(const std::string& output, const std::function<void(lxw_workbook*)>& fill)
{
    // Optional, so that it is made inside the try but lives until the bytes are read.
    std::optional<lokator::ScratchFile> file;
    try {
        file.emplace(output);
    } catch (const std::system_error& error) {
        throw WorkbookError(WorkbookError::Step::kScratchFile, error.code().value());
    }
    {
        const lokator::StandardErrorSilenced quiet;
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(file->path().c_str(), &options);
        if (book == nullptr) throw WorkbookError(WorkbookError::Step::kOpen, errno);
        try {
            lxw_doc_properties properties{};
            properties.created = k1980;
            workbook_set_properties(book, &properties);
            fill(book);
        } catch (...) {
            // Closing also frees the book; its result is dropped in favour of what was thrown.
            workbook_close(book);
            throw;
        }
        // Without this a failed close could report an errno left over from `fill`.
        errno = 0;
        const lxw_error closed = workbook_close(book);
        if (closed != LXW_NO_ERROR) throw WorkbookError(WorkbookError::Step::kClose, errno, closed);
    }
    return fileBytes(file->path());
}

}  // namespace tools
