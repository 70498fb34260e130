#include "builder/federal_states.h"

#include <cmath>
#include <string>
#include <string_view>

#include "builder/state_line.h"
#include "platform/files.h"
#include "platform/io.h"
#include "textio/external_sort.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

// LOKATOR.BUL: key in columns 1-2, a separator, the name from column 4 on.
// Read from its top for every code, so nothing of it is held in memory.
void writeStateName(FileWriter& states, std::string_view stateKey)
{
    FileReader table(files::kStateTable);
    bool found = false;
    do {
        const std::string tableLine = table.lineRead();
        if (firstChars(tableLine, 2) == stateKey) {
            states.printLine(fromColumn(tableLine, 4));
            found = true;
        }
    } while (!found && !table.atEnd());
    // Without a match the line keeps only the code and its blank, but it is
    // ended all the same so that the next code starts a line of its own.
    if (!found) states.printLine("");
}

}  // namespace

void assignFederalStates(Io& io)
{
    std::string previousLine;
    FileReader stateLines(files::kSorted, InputKind::kOwn);
    FileWriter states(files::kStates);
    float stateCount = 0;
    ProgressScope progress = io.console.showProgress(files::kSorted);
    std::uint64_t lineCount = 0;
    do {
        std::string currentLine = stateLines.lineRead();
        progress.update(++lineCount);
        if (stateLineCode(previousLine) != stateLineCode(currentLine)) {
            stateCount = storedSingle(stateCount + 1.0, files::kSorted);
            if (std::fmod(stateCount, 1000.0f) == 0) io.console.print(".");
            states.print(std::string(stateLineCode(currentLine)) + " ");
            writeStateName(states, stateLineKey(currentLine));
        } else if (stateLineKey(previousLine) != stateLineKey(currentLine)) {
            io.console.print(std::string(stateLineCode(previousLine)) + " existiert in den beiden Bundeslaendern " +
                             std::string(stateLineKey(previousLine)) + " und " +
                             std::string(stateLineKey(currentLine)));
            io.console.newLine();
        }
        previousLine = std::move(currentLine);
    } while (!stateLines.atEnd());
    progress.stop();
    states.close();
    stateLines.close();

    io.console.print(plainNumber(stateCount) + " PLZ mit Bundeslaendern.");
    io.console.newLine();

    externalSort(io, files::kPostalTable, files::kSorted);
}

}  // namespace lokator
