#pragma once
// A list per value of a column, so that each group can have a page of
// its own: all the lists are written, or none.
#include <cstdio>
#include <string>
#include <string_view>

#include "liste.h"

namespace liste {

// The value as part of a file name: "/", "\", ":", "*", "?", '"', "<", ">",
// "|" and control characters become "_", and so do a dot at the start and
// a dot or blank at the end (which some systems drop); at most 100 bytes,
// never a character cut; "ohne" for an empty value.
std::string safeFileNamePart(std::string_view value);

// "LISTE.TXT" and "Nord" give "LISTE-Nord.TXT"; a name without an
// extension gets "-Nord" at its end.
std::string groupFileName(const std::string& list, const std::string& part);

// The run of --gruppe: the report, then a line for each list written.
Counts writeGroupLists(const Options& options, const Limits& limits, std::FILE* report);

}  // namespace liste
