#include "builder/centres.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "builder/place_line.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr std::string_view kTableMask = "###.##";

// Every sum and mean is a single: rounded after each addition and division.
float singleSum(float sum, double addend) { return storedSingle(sum + addend, files::kPostalTable); }
float singleQuotient(float dividend, float divisor)
{
    return storedSingle(static_cast<double>(dividend) / divisor, files::kPostalTable);
}

// The group being collected. Its lines wait in LOKATOR.ORT, so memory does
// not grow with the size of a group.
struct Group {
    std::string code;
    float lonSum = 0, latSum = 0, lineCount = 0;
};

struct Centre {
    float lon = 0, lat = 0;
};

// Reads the group file back: the mean of the sub-place lines, or of the
// central-place lines when there are no others.
Centre averageByKind(Io& io, const Group& group)
{
    float lonSum = 0, latSum = 0, count = 0;
    float centralLonSum = 0, centralLatSum = 0, centralCount = 0;
    FileReader groupFile(files::kGroup, InputKind::kOwn);
    while (!groupFile.atEnd()) {
        const std::string line = groupFile.lineRead();
        const double lon = placeLineLongitude(line);
        const double lat = placeLineLatitude(line);
        if (isCentralPlaceLine(line)) {
            centralLonSum = singleSum(centralLonSum, lon);
            centralLatSum = singleSum(centralLatSum, lat);
            centralCount = singleSum(centralCount, 1);
        } else {
            lonSum = singleSum(lonSum, lon);
            latSum = singleSum(latSum, lat);
            count = singleSum(count, 1);
        }
    }
    Centre centre;
    if (count != 0) {
        centre = {singleQuotient(lonSum, count), singleQuotient(latSum, count)};
    } else if (centralCount != 0) {
        centre = {singleQuotient(centralLonSum, centralCount), singleQuotient(centralLatSum, centralCount)};
    } else {
        // The group file came back empty although lines were written to it.
        io.console.newLineEnding();
        io.console.printEnding("Die PLZ " + group.code +
                               utf8ToCp437(" hat Probleme. Neben dem Zentralort keine Unterörter!"));
        io.console.newLineEnding();
        throw RunError(ErrorCode::Stop, std::string(files::kGroup));
    }
    return centre;
}

// `groupFile` holds the group's lines; it is closed here and read back.
void finishGroup(Io& io, FileWriter& groupFile, FileWriter& table, Group& group)
{
    groupFile.close();
    Centre centre{singleQuotient(group.lonSum, group.lineCount), singleQuotient(group.latSum, group.lineCount)};
    if (group.lineCount > 1) centre = averageByKind(io, group);
    table.printLine(group.code + maskedNumber(centre.lon, kTableMask) + maskedNumber(centre.lat, kTableMask));
    group.lonSum = group.latSum = group.lineCount = 0;
}

}  // namespace

void computePostalCodeCentres(Io& io)
{
    std::string previousLine;
    Group group;
    float groupCount = 0;
    FileReader placeList(files::kSorted, InputKind::kOwn);
    FileWriter table(files::kPostalTable);
    std::optional<FileWriter> groupFile;
    ProgressScope progress = io.console.showProgress(files::kSorted);
    std::uint64_t lineCount = 0;
    do {
        std::string currentLine = placeList.lineRead();
        progress.update(++lineCount);
        if (placeLineCode(currentLine) != placeLineCode(previousLine)) {
            if (groupCount > 0) finishGroup(io, *groupFile, table, group);
            groupCount = singleSum(groupCount, 1);
            if (std::fmod(groupCount, 1000.0f) == 0) io.console.print(".");
            groupFile.emplace(files::kGroup, OutputKind::kRewritten);
        }
        previousLine = std::move(currentLine);
        group.code = placeLineCode(previousLine);
        groupFile->printLine(previousLine);
        group.lonSum = singleSum(group.lonSum, placeLineLongitude(previousLine));
        group.latSum = singleSum(group.latSum, placeLineLatitude(previousLine));
        group.lineCount = singleSum(group.lineCount, 1);
    } while (!placeList.atEnd());
    progress.stop();
    finishGroup(io, *groupFile, table, group);
    table.close();
    placeList.close();

    io.console.print(plainNumber(groupCount) + " PLZ mit Koordinaten.");
    io.console.newLine();
}

}  // namespace lokator
