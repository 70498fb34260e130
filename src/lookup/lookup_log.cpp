#include "lookup/lookup_log.h"

#include <charconv>

#include "lookup/postal_table.h"
#include "platform/files.h"
#include "textio/file_names.h"
#include "textio/reading.h"

namespace lokator {

void openLookupLog(Channels& channels) { channels.openOutput(kLogChannel, files::kLookupLog); }

bool needsLogLine(const PostalTable& table, float codeValue, std::size_t outcome)
{
    // A line without a number has the value 0, which a table might hold.
    return !table.isFound(outcome) || codeValue == 0;
}

void writeLogLine(Channels& channels, std::uint64_t lineNumber, std::string_view inputCode, float codeValue,
                  const PostalTable& table, std::size_t outcome)
{
    const bool noCode = codeValue == 0 && !holdsNumber(inputCode);
    if (!noCode && table.isFound(outcome)) return;

    char number[24];
    const auto written = std::to_chars(number, number + sizeof number, lineNumber);
    channels.print(kLogChannel, std::string_view(number, static_cast<std::size_t>(written.ptr - number)));
    channels.print(kLogChannel, " ");
    channels.print(kLogChannel, inputCode);
    if (noCode) {
        channels.printLine(kLogChannel, " keine PLZ");
        return;
    }
    const PostalTable::Neighbours around = table.neighboursOf(outcome);
    switch (around.standing) {
    case PostalTable::Standing::kBetween:
        channels.print(kLogChannel, " nicht gefunden, Mitte zwischen ");
        channels.print(kLogChannel, around.below);
        channels.print(kLogChannel, " und ");
        channels.printLine(kLogChannel, around.above);
        break;
    case PostalTable::Standing::kBelowFirst:
        channels.print(kLogChannel, " nicht gefunden, unter der ersten PLZ ");
        channels.printLine(kLogChannel, around.above);
        break;
    case PostalTable::Standing::kAboveLast:
        channels.print(kLogChannel,
                       " nicht gefunden, \x81"
                       "ber der letzten PLZ ");  // ü in code page 437
        channels.printLine(kLogChannel, around.below);
        break;
    case PostalTable::Standing::kFound:
        break;
    }
}

}  // namespace lokator
