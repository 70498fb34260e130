#include "app/closing_summary.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

// A field as a header is compared: without quotes and blanks, in small letters.
std::string headerWord(std::string_view field)
{
    std::string word;
    for (const char c : field) {
        if (c == '"' || c == ' ' || c == '\r') continue;
        word += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return word;
}

}  // namespace

bool looksLikeTableHeader(std::string_view line)
{
    constexpr std::array<std::string_view, 6> kCodeHeaders = {"plz",     "postleitzahl", "zip",
                                                              "zipcode", "postalcode",   "postcode"};
    for (const char separator : {';', ',', '\t'}) {
        if (line.find(separator) == std::string_view::npos) continue;
        std::size_t from = 0;
        while (from <= line.size()) {
            const std::size_t end = std::min(line.find(separator, from), line.size());
            const std::string word = headerWord(line.substr(from, end - from));
            if (std::find(kCodeHeaders.begin(), kCodeHeaders.end(), word) != kCodeHeaders.end()) return true;
            from = end + 1;
        }
    }
    return false;
}

std::string firstLineOf(const FileName& list)
{
    try {
        // A pipe or a FIFO has been read to its end already, and opening a FIFO again would wait for a writer.
        if (!regularFileSize(list.inputPath())) return {};
        FileReader file(list);
        return file.atEnd() ? std::string() : file.lineRead();
    } catch (const RunError&) {
        return {};
    }
}

void printClosingSummary(Console& console, const RunTally& tally)
{
    const std::string of = " von " + std::to_string(tally.lineCount);
    if (tally.loggedCount != 0) {
        console.printEnding("Hinweis: " + std::to_string(tally.loggedCount) + of +
                            " Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.");
        console.newLineEnding();
    }
    if (tally.outsideCount != 0) {
        console.printEnding(utf8ToCp437("Hinweis: " + std::to_string(tally.outsideCount) + of +
                                        " Markierungen liegen außerhalb des Bildes; ein kleinerer Radius hilft, "
                                        "z.b. '{1,1}'."));
        console.newLineEnding();
    }
    if (!tally.tableName.empty()) {
        console.printEnding("Hinweis: " + tally.tableName + " sieht wie eine Tabelle aus; lokator-liste " +
                            tally.tableName + " -o LISTE.TXT macht daraus eine Liste.");
        console.newLineEnding();
    }
}

}  // namespace lokator
