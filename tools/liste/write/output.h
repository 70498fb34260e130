#pragma once
// Where the list goes: standard output, or a file that appears whole.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/folder_lock.h"
#include "platform/transaction.h"
#include "read/errors.h"
#include "write/line_writer.h"

namespace liste {

// The lock of the folder that `path` lies in, held while a list takes its
// place there, so that no run of lokator reads a list that is being
// replaced. Waits up to 5 s for a busy folder, saying so once on `report`;
// still busy, a TableError; a folder that cannot be locked, a FileError.
std::unique_ptr<lokator::FolderLock> lockFolderOf(const std::string& path, std::FILE* report);

class ListOutput : public LineWriter {
public:
    // No path: standard output. A path: replaced by commit() as
    // platform/transaction.h says, and left as it was when there is none.
    explicit ListOutput(const std::optional<std::string>& path);
    ListOutput(const ListOutput&) = delete;
    ListOutput& operator=(const ListOutput&) = delete;

    void write(std::string_view line) override;
    // `beside`, if any, takes its place together with the list.
    void commit(lokator::Replacement* beside = nullptr);

private:
    [[noreturn]] void fail(int error) const;
    [[noreturn]] void failOn(const lokator::FileSystemError& error) const;
    void drain();

    std::optional<std::string> path_;
    std::unique_ptr<lokator::Replacement> file_;
    std::string pending_;
};

}  // namespace liste
