#include "app/closing_summary.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "textio/file_names.h"
#include "textio/postal_code_header.h"

namespace lokator {

char tableHeaderSeparator(std::string_view line)
{
    for (const char separator : {';', ',', '\t'}) {
        if (line.find(separator) == std::string_view::npos) continue;
        std::size_t from = 0;
        while (from <= line.size()) {
            const std::size_t end = std::min(line.find(separator, from), line.size());
            if (namesPostalCodes(line.substr(from, end - from))) return separator;
            from = end + 1;
        }
    }
    return 0;
}

bool looksLikeTableHeader(std::string_view line) { return tableHeaderSeparator(line) != 0; }

bool looksLikeTable(const FileName& list, bool mostWithoutCode)
{
    // The rows at the top where a spreadsheet's header may stand, as
    // lokator-liste looks for it, and as many rows below it to look at.
    constexpr int kHeaderRows = 20;
    constexpr int kRowsBelow = 20;
    try {
        // A pipe or a FIFO has been read to its end already, and opening a FIFO again would wait for a writer.
        if (!regularFileSize(list.inputPath())) return false;
        FileReader file(list);
        char separator = 0;
        for (int row = 0; row < kHeaderRows && separator == 0 && !file.atEnd(); ++row)
            separator = tableHeaderSeparator(file.lineRead());
        if (separator == 0) return false;
        if (mostWithoutCode) return true;
        // Codes found, but each line the fields of a row: the export of a
        // table whose first column is the code.
        int rows = 0, split = 0;
        for (int row = 0; row < kRowsBelow && !file.atEnd(); ++row) {
            const std::string line = file.lineRead();
            if (line.empty()) continue;
            ++rows;
            split += line.find(separator) != std::string::npos;
        }
        return rows > 0 && 2 * split > rows;
    } catch (const RunError&) {
        return false;
    }
}

void printClosingSummary(Console& console, const RunTally& tally)
{
    const std::string of = " von " + std::to_string(tally.lineCount);
    if (tally.loggedCount != 0) {
        console.printEnding("Hinweis: " + std::to_string(tally.loggedCount) + of + " Zeilen ohne eigene PLZ, siehe " +
                            std::string(files::kLookupLog) + ".");
        console.newLineEnding();
    }
    if (tally.outsideCount != 0) {
        const std::string advice = tally.smallestMarkers
                                       ? ": so viele Orte fasst das Bild nicht, die Seite von lokator-seite zeigt alle."
                                       : "; ein kleinerer Radius hilft, z.b. '{1,1}'.";
        console.printEnding(utf8ToCp437("Hinweis: " + std::to_string(tally.outsideCount) + of +
                                        " Markierungen liegen außerhalb des Bildes" + advice));
        console.newLineEnding();
    }
    if (!tally.tableName.empty()) {
        // lokator-liste writes no list over its own table.
        const std::string list = tally.tableName == "LISTE.TXT" ? "LISTE2.TXT" : "LISTE.TXT";
        console.printEnding("Hinweis: " + tally.tableName + " sieht wie eine Tabelle aus; lokator-liste " +
                            tally.tableName + " -o " + list + " macht daraus eine Liste.");
        console.newLineEnding();
    }
}

}  // namespace lokator
