#pragma once
// The report on standard error, in the order a person reads it: notes on
// the table, then every row left out and every row kept with a doubt, each
// named, then the repairs summed up by their kind (with --ausfuehrlich each
// on its own line), then the counts.
#include <cstdio>
#include <string>
#include <vector>

#include "check/row_check.h"

namespace liste {

struct Counts {
    std::size_t written = 0;
    std::size_t leftOut = 0;
};

class Report {
public:
    // `listLines`: a kept row is named with its line of the list too; a
    // table written back has rows only.
    explicit Report(bool detailed, bool listLines = true) : detailed_(detailed), listLines_(listLines) {}

    void note(std::string text) { notes_.push_back(std::move(text)); }
    // A checked row of the sheet; `listLine` counts from 1, for a kept row.
    void take(std::size_t row, std::size_t listLine, const RowResult& result);
    void print(std::FILE* out, const Counts& counts) const;

private:
    struct Kind {
        std::string name;
        std::size_t rows = 0;
        std::vector<std::size_t> first;  // the first three rows
    };

    bool detailed_;
    bool listLines_;
    std::vector<std::string> notes_, leftOut_, flags_, repairs_;
    std::vector<Kind> kinds_;
    std::size_t withoutConsent_ = 0;
};

// A count as German texts write it: 1.541.
std::string countText(std::size_t count);

}  // namespace liste
