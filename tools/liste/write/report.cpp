/*
 * Gathers what became of the checked rows and prints it as grouped German text. take() sorts a
 * row's outcome into lists and sums, and print() writes them in a fixed order without changing
 * them, so a row taken later misses the output. Repairs are summed by kind in either mode, but
 * their single lines are kept just in the detailed one.
 */
#include "write/report.h"

namespace liste {
namespace {

void printLines(std::FILE* out, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

std::string countText(std::size_t count)
{
    std::string digits = std::to_string(count);
    // Works from the right, so that a point put in leaves the positions still to come untouched:
    // 1234567 gets one at 4, then at 1, and becomes 1.234.567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
    return digits;
}

void Report::take(std::size_t row, std::size_t listLine, const RowResult& result)
{
    const std::string at = "Zeile " + std::to_string(row);
    if (result.status == RowStatus::LeftOut) {
        if (result.why == LeftOut::NoConsent) {
            ++withoutConsent_;
        } else {
            leftOut_.push_back(at + ": " + result.leftOutText);
        }
        return;
    }
    const std::string kept = listLines_ ? at + " (Listenzeile " + std::to_string(listLine) + "): " : at + ": ";
    for (const std::string& flag : result.flags) flags_.push_back(kept + flag);
    std::string lastText;
    for (const Repair& repair : result.repairs) {
        if (detailed_ && repair.text != lastText) repairs_.push_back(kept + repair.text);
        lastText = repair.text;
        auto kind = kinds_.begin();
        while (kind != kinds_.end() && kind->name != repair.kind) ++kind;
        // insert() may move the vector's storage, so the iterator it returns replaces the old one.
        // Kinds stay in the order they first turned up.
        if (kind == kinds_.end()) kind = kinds_.insert(kind, Kind{repair.kind, 0, {}});
        ++kind->rows;
        if (kind->first.size() < 3) kind->first.push_back(row);
    }
}

void Report::print(std::FILE* out, const Counts& counts) const
{
    printLines(out, notes_);
    printLines(out, leftOut_);
    if (withoutConsent_ != 0) {
        std::fprintf(out, "%s %s ohne Zustimmung ausgelassen.\n", countText(withoutConsent_).c_str(),
                     withoutConsent_ == 1 ? "Zeile" : "Zeilen");
    }
    printLines(out, flags_);
    if (detailed_) {
        printLines(out, repairs_);
    } else {
        for (const Kind& kind : kinds_) {
            std::string rows;
            for (const std::size_t row : kind.first) rows += (rows.empty() ? "" : ", ") + std::to_string(row);
            // With five rows the line ends "5 Zeilen, z.B. Zeile 2, 3, 4"; with two the list is
            // complete and "z.B." falls away.
            std::fprintf(out, "%s: %s %s, %sZeile %s\n", kind.name.c_str(), countText(kind.rows).c_str(),
                         kind.rows == 1 ? "Zeile" : "Zeilen", kind.rows > kind.first.size() ? "z.B. " : "",
                         rows.c_str());
        }
    }
    std::fprintf(out, "%zu %s übernommen, %zu ausgelassen.\n", counts.written, counts.written == 1 ? "Zeile" : "Zeilen",
                 counts.leftOut);
}

}  // namespace liste
