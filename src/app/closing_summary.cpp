#include "app/closing_summary.h"

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"

namespace lokator {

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
}

}  // namespace lokator
