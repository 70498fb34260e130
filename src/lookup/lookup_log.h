#pragma once
// LOKATOR.LOG: which input lines did not find their own code, so that a
// guessed place can be told from a found one. The coordinate lists do not
// show it; this file is for the people who made the list.
//
// One line for each such input line: its number (from 1), a blank, its first
// five characters as read, a blank, and what was guessed:
//   "nicht gefunden, Mitte zwischen 10117 und 20095"  midpoint of two table codes
//   "nicht gefunden, unter der ersten PLZ 01067"      below every table code
//   "nicht gefunden, über der letzten PLZ 99998"      above every table code
//   "keine PLZ"                                       the five characters hold no number
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lokator {

class Channels;
class PostalTable;

inline constexpr int kLogChannel = 6;

// Creates LOKATOR.LOG, empty.
void openLookupLog(Channels& channels);

// True when an input line needs a log line: cheap enough for every line.
bool needsLogLine(const PostalTable& table, float codeValue, std::size_t outcome);

// The log line of an input line, from its code's value and outcome.
void writeLogLine(Channels& channels, std::uint64_t lineNumber, std::string_view inputCode, float codeValue,
                  const PostalTable& table, std::size_t outcome);

}  // namespace lokator
