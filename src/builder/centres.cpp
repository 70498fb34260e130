#include "builder/centres.h"

#include <cmath>
#include <string>
#include <string_view>

#include "builder/place_line.h"
#include "platform/cp437.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "textio/numforms.h"

namespace lokator {
namespace {

constexpr int kPlaceListChannel = 1;
constexpr int kTableChannel = 2;
constexpr int kGroupChannel = 3;
constexpr std::string_view kGroupFile = "LOKATOR.ORT";
constexpr std::string_view kTableMask = "###.##";

// Every sum and mean is a single: rounded after each addition and division.
float singleSum(float sum, double addend) { return static_cast<float>(sum + addend); }
float singleQuotient(float dividend, float divisor)
{
    return static_cast<float>(static_cast<double>(dividend) / divisor);
}

// The group being collected. Its lines wait in LOKATOR.ORT, so memory does
// not grow with the size of a group.
struct Group {
    std::string code;
    float lonSum = 0, latSum = 0, lineCount = 0;
};

// Reads the group file back and leaves the mean of the sub-place lines, or of
// the central-place lines when there are no others, in lonSum and latSum.
void averageByKind(Io& io, Group& group)
{
    Channels& channels = io.channels;
    group.lonSum = group.latSum = group.lineCount = 0;
    float centralLonSum = 0, centralLatSum = 0, centralCount = 0;
    channels.openInput(kGroupChannel, kGroupFile);
    while (!channels.atEnd(kGroupChannel)) {
        const std::string line = channels.lineRead(kGroupChannel);
        const double lon = placeLineLongitude(line);
        const double lat = placeLineLatitude(line);
        if (isCentralPlaceLine(line)) {
            centralLonSum = singleSum(centralLonSum, lon);
            centralLatSum = singleSum(centralLatSum, lat);
            centralCount = singleSum(centralCount, 1);
        } else {
            group.lonSum = singleSum(group.lonSum, lon);
            group.latSum = singleSum(group.latSum, lat);
            group.lineCount = singleSum(group.lineCount, 1);
        }
    }
    if (group.lineCount != 0) {
        group.lonSum = singleQuotient(group.lonSum, group.lineCount);
        group.latSum = singleQuotient(group.latSum, group.lineCount);
    } else if (centralCount != 0) {
        group.lonSum = singleQuotient(centralLonSum, centralCount);
        group.latSum = singleQuotient(centralLatSum, centralCount);
    } else {
        // The group file came back empty although lines were written to it.
        io.console.newLineEnding();
        io.console.printEnding("Die PLZ " + group.code +
                               utf8ToCp437(" hat Probleme. Neben dem Zentralort keine Unterörter!"));
        io.console.newLineEnding();
        throw RunError(ErrorCode::Stop, std::string(kGroupFile));
    }
    channels.close(kGroupChannel);
}

void finishGroup(Io& io, Group& group)
{
    Channels& channels = io.channels;
    channels.close(kGroupChannel);
    const float lineCount = group.lineCount;
    group.lonSum = singleQuotient(group.lonSum, lineCount);
    group.latSum = singleQuotient(group.latSum, lineCount);
    if (lineCount > 1) averageByKind(io, group);
    channels.printLine(kTableChannel,
                       group.code + maskedNumber(group.lonSum, kTableMask) + maskedNumber(group.latSum, kTableMask));
    group.lonSum = group.latSum = group.lineCount = 0;
}

}  // namespace

void computePostalCodeCentres(Io& io, const RunOptions&)
{
    Channels& channels = io.channels;
    std::string previousLine;
    Group group;
    float groupCount = 0;
    channels.openInput(kPlaceListChannel, "LOKATOR.TMP");
    channels.openOutput(kTableChannel, "LOKATOR.PLZ");
    do {
        std::string currentLine = channels.lineRead(kPlaceListChannel);
        if (placeLineCode(currentLine) != placeLineCode(previousLine)) {
            if (groupCount > 0) finishGroup(io, group);
            groupCount = singleSum(groupCount, 1);
            if (std::fmod(groupCount, 1000.0f) == 0) io.console.print(".");
            channels.openScratchOutput(kGroupChannel, kGroupFile);
        }
        previousLine = std::move(currentLine);
        group.code = placeLineCode(previousLine);
        channels.printLine(kGroupChannel, previousLine);
        group.lonSum = singleSum(group.lonSum, placeLineLongitude(previousLine));
        group.latSum = singleSum(group.latSum, placeLineLatitude(previousLine));
        group.lineCount = singleSum(group.lineCount, 1);
    } while (!channels.atEnd(kPlaceListChannel));
    finishGroup(io, group);
    channels.close(kTableChannel);
    channels.close(kPlaceListChannel);

    io.console.print(plainNumber(groupCount) + " PLZ mit Koordinaten.");
    io.console.newLine();
}

}  // namespace lokator
