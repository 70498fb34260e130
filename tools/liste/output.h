#pragma once
// Where the list goes: standard output, or a file that appears whole.
#include <cstdio>
#include <optional>
#include <string>

#include "liste.h"

namespace liste {

class ListOutput : public LineWriter {
public:
    // No path: standard output. A path: a temporary file beside it, which
    // commit() renames to it and which is removed when there is no commit.
    explicit ListOutput(const std::optional<std::string>& path);
    ListOutput(const ListOutput&) = delete;
    ListOutput& operator=(const ListOutput&) = delete;
    ~ListOutput() override;

    void write(std::string_view line) override;
    void commit();

private:
    [[noreturn]] void fail(int error);

    std::optional<std::string> path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};

}  // namespace liste
