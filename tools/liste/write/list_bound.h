#pragma once
// A bound on the list written: a small workbook whose texts are used again
// and again must not fill the disk.
#include <cstdint>

#include "liste.h"
#include "read/table.h"

namespace liste {

class BoundedLines : public LineWriter {
public:
    BoundedLines(LineWriter& out, std::uint64_t limit) : out_(out), limit_(limit) {}

    void write(std::string_view line) override
    {
        written_ += line.size();
        if (written_ > limit_)
            throw FileError("Die Liste würde größer als " + std::to_string(limit_ >> 20) + " MiB: abgebrochen.");
        out_.write(line);
    }

private:
    LineWriter& out_;
    std::uint64_t limit_;
    std::uint64_t written_ = 0;
};

}  // namespace liste
