#pragma once
// A list per value of a column, so that each group can have a page of
// its own: all the lists are written, or none.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check/row_watcher.h"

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
    std::vector<std::string> categories;  // with --kategorie, each line's
    std::string categoryHeading;          // the category column's header
};

// The kept rows' lines by the value of the group column, in the order
// the values first come.
class GroupSplit : public RowWatcher {
public:
    explicit GroupSplit(std::uint64_t limit) : limit_(limit) {}

    void header(const Row& row, const Columns& columns, const BaseData&) override;
    void passed(const Row&) override {}
    void checked(const Row& row, const RowResult& result) override;

    const std::vector<GroupList>& groups() const { return groups_; }
    std::vector<GroupList> takeGroups() { return std::move(groups_); }

private:
    std::uint64_t limit_;
    std::uint64_t written_ = 0;
    std::size_t column_ = 0;
    std::optional<std::size_t> category_;
    std::string heading_;
    std::vector<GroupList> groups_;
    std::unordered_map<std::string, std::size_t> index_;
};

// A name for each group, made by `named` from its value's safe part
// (safeFileNamePart), none twice without regard to case: a name taken
// already gets "-2", "-3", ... on its part.
std::vector<std::string> groupNames(const std::vector<GroupList>& groups,
                                    const std::function<std::string(const std::string&)>& named);

// Every group's list beside `list` (named by groupFileName), all replaced
// at once or none, each with its categories beside it with
// `categoryColumn` (or a file of before removed), then a line for each on
// `report`. A name that is the `table` itself is a UsageError.
void writeGroupFiles(const std::vector<GroupList>& groups, const std::string& list, const std::string& table,
                     const std::string& column, const std::optional<std::string>& categoryColumn, std::FILE* report);

}  // namespace liste
