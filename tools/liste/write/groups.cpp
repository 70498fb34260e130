#include "write/groups.h"

#include <sys/stat.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "check/fields.h"
#include "platform/transaction.h"

namespace liste {
namespace {

using Group = GroupList;

// The kept rows' lines by the value of the group column, in the order
// the values first come.
class GroupSplit : public RowWatcher {
public:
    explicit GroupSplit(std::uint64_t limit) : limit_(limit) {}

    void header(const Row&, const Columns& columns, const BaseData&) override { column_ = *columns.group; }
    void passed(const Row&) override {}
    void checked(const Row& row, const RowResult& result) override
    {
        if (result.status == RowStatus::LeftOut) return;
        const std::string value = column_ < row.cells.size() ? cleanText(row.cells[column_]) : std::string();
        auto [at, added] = index_.try_emplace(value, groups_.size());
        if (added) groups_.push_back({value, {}, 0});
        Group& group = groups_[at->second];
        written_ += result.line.size() + 1;
        if (written_ > limit_)
            throw FileError("Die Listen würden größer als " + std::to_string(limit_ >> 20) + " MiB: abgebrochen.");
        group.lines += result.line;
        group.lines += '\n';
        ++group.rows;
    }

    const std::vector<Group>& groups() const { return groups_; }
    std::vector<Group> takeGroups() { return std::move(groups_); }

private:
    std::uint64_t limit_;
    std::uint64_t written_ = 0;
    std::size_t column_ = 0;
    std::vector<Group> groups_;
    std::unordered_map<std::string, std::size_t> index_;
};

class NoLines : public LineWriter {
public:
    void write(std::string_view) override {}
};

// Two names that differ only in case are one file on some systems.
std::string folded(std::string_view name)
{
    std::string small(name);
    for (char& c : small)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return small;
}

// A list that would take the place of the table it is made from.
bool isSameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::string rows(std::size_t count) { return countText(count) + (count == 1 ? " Zeile" : " Zeilen"); }

}  // namespace

std::string safeFileNamePart(std::string_view value)
{
    constexpr std::string_view kReserved = "/\\:*?\"<>|";
    std::string part;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        part += byte < 0x20 || byte == 0x7F || kReserved.find(c) != std::string_view::npos ? '_' : c;
    }
    // Cut at 100 bytes, back to the start of a character.
    if (part.size() > 100) {
        std::size_t end = 100;
        while (end > 0 && (static_cast<unsigned char>(part[end]) & 0xC0) == 0x80) --end;
        part.resize(end);
    }
    if (part.empty()) return "ohne";
    if (part.front() == '.') part.front() = '_';
    if (part.back() == '.' || part.back() == ' ') part.back() = '_';
    return part;
}

std::vector<std::string> groupNames(const std::vector<GroupList>& groups,
                                    const std::function<std::string(const std::string&)>& named)
{
    std::vector<std::string> names;
    std::unordered_map<std::string, int> taken;
    for (const Group& group : groups) {
        const std::string part = safeFileNamePart(group.value);
        std::string name = named(part);
        for (int n = 2; taken.count(folded(name)) != 0; ++n) name = named(part + "-" + std::to_string(n));
        taken.emplace(folded(name), 0);
        names.push_back(name);
    }
    return names;
}

std::vector<GroupList> splitIntoGroups(const Options& options, const Limits& limits, std::FILE* report, Counts& counts)
{
    GroupSplit split(limits.listBytes);
    NoLines noLines;
    counts = makeList(options, limits, noLines, report, &split);
    return split.takeGroups();
}

std::string groupFileName(const std::string& list, const std::string& part)
{
    const std::size_t slash = list.rfind('/');
    const std::size_t dot = list.rfind('.');
    const bool extension = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    if (!extension) return list + "-" + part;
    return list.substr(0, dot) + "-" + part + list.substr(dot);
}

Counts writeGroupLists(const Options& options, const Limits& limits, std::FILE* report)
{
    Counts counts;
    const std::vector<GroupList> groups = splitIntoGroups(options, limits, report, counts);
    if (counts.written == 0) return counts;
    const std::vector<std::string> names =
        groupNames(groups, [&](const std::string& part) { return groupFileName(*options.output, part); });
    for (const std::string& name : names)
        if (isSameFile(name, options.table))
            throw UsageError(name + " ist die Tabelle selbst; die Listen brauchen einen anderen Namen");
    std::vector<std::unique_ptr<lokator::Replacement>> files;
    std::vector<lokator::Replacement*> all;
    try {
        lokator::removeStaleTemporaries(names);
        for (std::size_t i = 0; i < names.size(); ++i) {
            files.push_back(std::make_unique<lokator::Replacement>(names[i]));
            files.back()->write(groups[i].lines);
            all.push_back(files.back().get());
        }
        lokator::Replacement::commitAll(all);
    } catch (const lokator::FileSystemError& error) {
        throw FileError(error.what());
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Group& group = groups[i];
        std::fprintf(report, "%s: %s (%s „%s“)\n", names[i].c_str(), rows(group.rows).c_str(),
                     options.groupColumn->c_str(), shown(group.value).c_str());
    }
    return counts;
}

}  // namespace liste
