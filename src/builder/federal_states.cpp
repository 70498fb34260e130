#include "builder/federal_states.h"

#include <cmath>
#include <string>
#include <string_view>

#include "builder/state_line.h"
#include "platform/io.h"
#include "textio/external_sort.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr int kStateLineChannel = 1;
constexpr int kStateNameChannel = 2;
constexpr int kStateTableChannel = 3;

// LOKATOR.BUL: key in columns 1-2, a separator, the name from column 4 on.
// Read from its top for every code, so nothing of it is held in memory.
void writeStateName(Channels& channels, std::string_view stateKey)
{
    channels.openInput(kStateTableChannel, files::kStateTable);
    bool found = false;
    do {
        const std::string tableLine = channels.lineRead(kStateTableChannel);
        if (firstChars(tableLine, 2) == stateKey) {
            channels.printLine(kStateNameChannel, fromColumn(tableLine, 4));
            found = true;
        }
    } while (!found && !channels.atEnd(kStateTableChannel));
    // Without a match the line keeps only the code and its blank, but it is
    // ended all the same so that the next code starts a line of its own.
    if (!found) channels.printLine(kStateNameChannel, "");
    channels.close(kStateTableChannel);
}

}  // namespace

void assignFederalStates(Io& io)
{
    Channels& channels = io.channels;
    std::string previousLine;
    channels.openOwnInput(kStateLineChannel, files::kSorted);
    channels.openOutput(kStateNameChannel, files::kStates);
    float stateCount = 0;
    ProgressScope progress = io.console.showProgress(files::kSorted);
    std::uint64_t lineCount = 0;
    do {
        std::string currentLine = channels.lineRead(kStateLineChannel);
        progress.update(++lineCount);
        if (stateLineCode(previousLine) != stateLineCode(currentLine)) {
            stateCount = storedSingle(stateCount + 1.0, "stateCount");
            if (std::fmod(stateCount, 1000.0f) == 0) io.console.print(".");
            channels.print(kStateNameChannel, std::string(stateLineCode(currentLine)) + " ");
            writeStateName(channels, stateLineKey(currentLine));
        } else if (stateLineKey(previousLine) != stateLineKey(currentLine)) {
            io.console.print(std::string(stateLineCode(previousLine)) + " existiert in den beiden Bundeslaendern " +
                             std::string(stateLineKey(previousLine)) + " und " +
                             std::string(stateLineKey(currentLine)));
            io.console.newLine();
        }
        previousLine = std::move(currentLine);
    } while (!channels.atEnd(kStateLineChannel));
    progress.stop();
    channels.close(kStateNameChannel);
    channels.close(kStateLineChannel);

    io.console.print(plainNumber(stateCount) + " PLZ mit Bundeslaendern.");
    io.console.newLine();

    externalSort(io, files::kPostalTable, files::kSorted);
}

}  // namespace lokator
