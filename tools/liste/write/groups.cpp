/*
 * Sorts the kept rows of a table by the value of one column and writes a list for each value.
 * GroupSplit gathers the lines in memory: header() fixes the columns first, then checked() appends
 * each row to its group. writeGroupFiles() derives a distinct file name per group, prepares all
 * the lists and their category files, and commits them in one step. The report lines follow only
 * after that commit, so they name nothing that was not written.
 */
#include "write/groups.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "check/fields.h"
#include "common/same_file.h"
#include "platform/host_system.h"
#include "platform/transaction.h"
#include "platform/utf8.h"
#include "read/cell_text.h"
#include "write/categories.h"
#include "write/output.h"
#include "write/report.h"

namespace liste {
namespace {

std::string rows(std::size_t count) { return countText(count) + (count == 1 ? " Zeile" : " Zeilen"); }

}  // namespace

void GroupSplit::header(const Row& row, const Columns& columns, const BaseData&)
{
    column_ = *columns.group;
    category_ = columns.category;
    if (category_) heading_ = categoryHeading(row, *category_);
}

void GroupSplit::checked(const Row& row, const RowResult& result)
{
    if (result.status == RowStatus::LeftOut) return;
    const std::string value = column_ < row.cells.size() ? cleanText(row.cells[column_]) : std::string();
    // The index is the place the group will have if it is new, so groups_ must grow by exactly one
    // when the insertion succeeds. A row too short for the column falls into the group of the
    // empty value.
    auto [at, added] = index_.try_emplace(value, groups_.size());
    if (added) groups_.push_back({value, {}, 0, {}, heading_});
    GroupList& group = groups_[at->second];
    // The bound covers the lines of all groups together, with one byte per row for the line end,
    // and is checked before the line is stored.
    written_ += result.line.size() + 1;
    if (written_ > limit_)
        throw FileError("Die Listen würden größer als " + std::to_string(limit_ >> 20) + " MiB: abgebrochen.");
    group.lines += result.line;
    group.lines += '\n';
    ++group.rows;
    if (category_) group.categories.push_back(categoryOf(row, *category_));
}

std::string safeFileNamePart(std::string_view value)
{
    constexpr std::string_view kReserved = "/\\:*?\"<>|";
    std::string part;
    for (const char c : value) {
        // Where char is signed, the bytes of an umlaut are negative and would pass for control
        // characters; the cast keeps them.
        const auto byte = static_cast<unsigned char>(c);
        part += byte < 0x20 || byte == 0x7F || kReserved.find(c) != std::string_view::npos ? '_' : c;
    }
    // Cut at 100 bytes, back to the start of a character.
    if (part.size() > 100) part.resize(lokator::utf8CharStart(part, 100));
    if (part.empty()) return "ohne";
    // Done after the cut, because cutting can bring a dot or blank to the end.
    if (part.front() == '.') part.front() = '_';
    if (part.back() == '.' || part.back() == ' ') part.back() = '_';
    return part;
}

std::string groupFileName(const std::string& list, const std::string& part)
{
    const std::size_t slash = list.rfind('/');
    const std::size_t dot = list.rfind('.');
    // A dot in a folder's name or at the start of the file's name is no extension: "a.d/LISTE"
    // gives "a.d/LISTE-Nord", and "a/.liste" gives "a/.liste-Nord".
    const bool extension = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    if (!extension) return list + "-" + part;
    return list.substr(0, dot) + "-" + part + list.substr(dot);
}

std::vector<std::string> groupNames(const std::vector<GroupList>& groups,
                                    const std::function<std::string(const std::string&)>& named)
{
    std::vector<std::string> names;
    // Two names that differ only in case are one file on some systems.
    std::unordered_map<std::string, int> taken;
    for (const GroupList& group : groups) {
        const std::string part = safeFileNamePart(group.value);
        std::string name = named(part);
        // Different values can have the same safe part: "a/b" and "a:b" both give "a_b", so the
        // second becomes "a_b-2". Each new try is looked up again, since a value "a_b-2" may have
        // taken that name before.
        for (int n = 2; taken.count(lokator::host::foldedFileName(name)) != 0; ++n)
            name = named(part + "-" + std::to_string(n));
        taken.emplace(lokator::host::foldedFileName(name), 0);
        names.push_back(name);
    }
    return names;
}

void writeGroupFiles(const std::vector<GroupList>& groups, const std::string& list, const std::string& table,
                     const std::string& column, const std::optional<std::string>& categoryColumn, std::FILE* report)
{
    const std::vector<std::string> names =
        groupNames(groups, [&](const std::string& part) { return groupFileName(list, part); });
    // Checked for all names before any replacement is made, so a refusal leaves nothing behind.
    for (const std::string& name : names)
        if (tools::isSameFile(name, table))
            throw UsageError(name + " ist die Tabelle selbst; die Listen brauchen einen anderen Namen");
    // `files` owns the replacements and `all` points to them in commit order. The pointers stay
    // valid while `files` grows, because only the unique_ptrs move, not what they own.
    std::vector<std::unique_ptr<lokator::Replacement>> files;
    std::vector<lokator::Replacement*> all;
    try {
        lokator::removeStaleTemporaries(names);
        for (std::size_t i = 0; i < names.size(); ++i) {
            files.push_back(std::make_unique<lokator::Replacement>(names[i]));
            const GroupList& group = groups[i];
            files.back()->write(group.lines);
            all.push_back(files.back().get());
            // Each list's categories beside it, or a file of before removed.
            lokator::Checksum checksum;
            // The checksum is taken over the same bytes the list gets, line ends included, so that
            // the category file matches its list.
            checksum.add(group.lines);
            const std::string heading =
                group.categoryHeading.empty() ? categoryColumn.value_or("") : group.categoryHeading;
            const tools::CategoryFile categories{heading, checksum.size(), checksum.text(), group.categories};
            if (auto beside = categoryReplacement(names[i], categoryColumn ? &categories : nullptr)) {
                all.push_back(beside.get());
                files.push_back(std::move(beside));
            }
        }
        // Taken after the slow preparation and held until the end of the block, so that it covers
        // the commit.
        const auto lock = lockFolderOf(list, report);
        lokator::Replacement::commitAll(all);
    } catch (const lokator::FileSystemError& error) {
        throw FileError(error.what());
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const GroupList& group = groups[i];
        std::fprintf(report, "%s: %s (%s „%s“)\n", names[i].c_str(), rows(group.rows).c_str(), column.c_str(),
                     shown(group.value).c_str());
    }
}

}  // namespace liste
