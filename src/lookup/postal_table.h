#pragma once
// LOKATOR.PLZ as the lookup reads it. Nothing else parses it: the towns of
// lokator-seite's map read it through this too.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_paths.h"
#include "textio/file_names.h"

namespace lokator {

struct Coordinates {
    float lon = 0;
    float lat = 0;
};

// The stand-in for the line before the first table line: code 00000 at
// longitude 10, latitude 50.
inline constexpr std::string_view kSentinelTableLine = "00000 10 50";

// A table line's coordinates: from character 7 on, leading blanks dropped,
// split at the first blank left. A line without that blank cannot be split
// and ends the run with IllegalFunctionCall at `place`. A value beyond the
// single range is an overflow at the file's name, as in every file read.
Coordinates tableLineCoordinates(std::string_view line, const std::string& place);

class PostalTable {
public:
    // Reads all of LOKATOR.PLZ. A missing or an empty table ends the run
    // with the errors its first scan would meet.
    static PostalTable load(const FileName& fileName = files::kPostalTable);
    // The table from the bytes of the file, its lines split as a read of
    // the file splits them; no bytes are no lines.
    static PostalTable fromBytes(std::string_view bytes);

    // Its lines in their order: the code as written (the first five
    // characters) and the coordinates, which throw as coordinatesOf() does
    // for a line that cannot be split.
    std::size_t lineCount() const { return codes_.size(); }
    std::string_view codeText(std::size_t index) const;
    Coordinates lineCoordinates(std::size_t index) const;
    // The two texts lineCoordinates() reads, split by the same rule; none
    // for a line that cannot be split. For a reader that needs more than a
    // single's digits, such as the mean of many codes.
    std::optional<std::pair<std::string_view, std::string_view>> coordinateTexts(std::size_t index) const;

    // The lines that settle an input code of this value, as one of
    // outcomeCount() numbers: 2i when the scan from the first line stops at
    // line i because the code is there, and takes its coordinates; 2i + 1
    // when it stops at line i and takes the midpoint with the line before
    // (with the sentinel for the first line, whatever earlier input lines
    // found); 2n, for a table of n lines, when the code is above every code
    // and the scan ends on the last line, whose coordinates it takes. The
    // coordinates depend on nothing else, so outcomes can stand for code
    // values.
    std::size_t outcomeOf(float codeValue) const;
    std::size_t outcomeCount() const { return 2 * codes_.size() + 1; }
    // Parses the lines of an outcome only now, so a malformed line fails
    // exactly where the scan would use it.
    Coordinates coordinatesOf(std::size_t outcome) const;

    // How an outcome stands to the table's codes, and the codes (the first
    // five characters of the lines, as written) that it lies between: for a
    // code below the first only `above`, above the last only `below`.
    enum class Standing { kFound, kBetween, kBelowFirst, kAboveLast };
    struct Neighbours {
        Standing standing = Standing::kFound;
        std::string_view below, above;
    };
    Neighbours neighboursOf(std::size_t outcome) const;
    bool isFound(std::size_t outcome) const { return outcome % 2 == 0 && outcome < 2 * codes_.size(); }

private:
    PostalTable() = default;
    void add(std::string_view line);
    std::string_view line(std::size_t index) const;

    std::string text_;               // the raw lines back to back, without line ends
    std::vector<std::size_t> ends_;  // where each line ends in `text_`
    std::vector<float> codes_;       // text value of each line's first five characters
    // codes_[0..i] at its largest. A scan stops at the first line whose code is
    // not below the wanted one, which is the first line where this maximum is
    // not below it: since the maximum never falls, a binary search finds that
    // line in any table, unsorted or with a code twice.
    std::vector<float> runningMax_;
};

}  // namespace lokator
