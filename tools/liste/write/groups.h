#pragma once
// A list per value of a column, so that each group can have a page of
// its own: all the lists are written, or none.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The kept rows of one value of the group column: their list lines.
struct GroupList {
    std::string value;
    std::string lines;
    std::size_t rows = 0;
};

// The kept rows by the value of the group column, in the order the values
// first come; the report goes to `report` as with makeList.
std::vector<GroupList> splitIntoGroups(const Options& options, const Limits& limits, std::FILE* report, Counts& counts);

// A name for each group, made by `named` from its value's safe part
// (safeFileNamePart), none twice without regard to case: a name taken
// already gets "-2", "-3", ... on its part.
std::vector<std::string> groupNames(const std::vector<GroupList>& groups,
                                    const std::function<std::string(const std::string&)>& named);

// The run of --gruppe: the report, then a line for each list written.
Counts writeGroupLists(const Options& options, const Limits& limits, std::FILE* report);

}  // namespace liste
