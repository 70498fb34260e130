#pragma once
// Where the list goes: standard output, or a file that appears whole.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "liste.h"
#include "platform/transaction.h"

namespace liste {

class ListOutput : public LineWriter {
public:
    // No path: standard output. A path: replaced by commit() as
    // platform/transaction.h says, and left as it was when there is none.
    explicit ListOutput(const std::optional<std::string>& path);
    ListOutput(const ListOutput&) = delete;
    ListOutput& operator=(const ListOutput&) = delete;

    void write(std::string_view line) override;
    void commit();

private:
    [[noreturn]] void fail(int error) const;
    [[noreturn]] void failOn(const lokator::FileSystemError& error) const;
    void drain();

    std::optional<std::string> path_;
    std::unique_ptr<lokator::Replacement> file_;
    std::string pending_;
};

}  // namespace liste
