/*
 * Gathers a category for each row kept and a checksum over the lines passed through, then prepares
 * a file beside the list that ties the two together. header() must come before checked(), since it
 * sets the column that checked() reads. file() joins what both paths collected, and
 * categoryReplacement() turns it into a pending replacement that the caller commits along with the
 * list.
 */
#include "write/categories.h"

#include <cstdio>

#include "check/fields.h"
#include "platform/host_system.h"
#include "read/cell_text.h"

namespace liste {
namespace {

// Whether `path` begins as a category file does: only such a file is
// removed, never one of the user's that happens to bear the name.
bool isCategoryFile(const std::string& path)
{
    std::FILE* file = lokator::host::openStream(path, "rb");
    if (!file) return false;
    char start[64] = {};
    const std::size_t read = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    const std::string_view bytes(start, read);
    // The newline belongs to the mark, so a first line "LOKATOR-Kategorien 10" does not match. A
    // file shorter than the mark's 21 bytes fails as well.
    return bytes.starts_with("LOKATOR-Kategorien 1\n");
}

}  // namespace

void CategoryCollector::write(std::string_view line)
{
    checksum_.add(line);
    out_.write(line);
}

void CategoryCollector::header(const Row& row, const Columns& columns, const BaseData&)
{
    column_ = *columns.category;
    heading_ = categoryHeading(row, column_);
}

void CategoryCollector::checked(const Row& row, const RowResult& result)
{
    // One entry per row kept, in row order; an entry for a row left out would shift the categories
    // after it.
    if (result.status != RowStatus::LeftOut) values_.push_back(categoryOf(row, column_));
}

tools::CategoryFile CategoryCollector::file(const std::string& column) const
{
    return {heading_.empty() ? column : heading_, checksum_.size(), checksum_.text(), values_};
}

std::string categoryHeading(const Row& header, std::size_t column) { return categoryOf(header, column); }

std::string categoryOf(const Row& row, std::size_t column)
{
    return column < row.cells.size() ? tools::categoryValue(cleanText(row.cells[column])) : std::string();
}

std::unique_ptr<lokator::Replacement> categoryReplacement(const std::string& list, const tools::CategoryFile* file)
{
    const std::string name = tools::categoryFileName(list);
    if (name.empty()) return nullptr;  // the options refuse such a list with categories
    // With no categories to write, a name that cannot be opened or holds something else is left
    // alone.
    if (!file && !isCategoryFile(name)) return nullptr;
    try {
        lokator::removeStaleTemporaries({name});
        auto replacement = std::make_unique<lokator::Replacement>(name);
        if (file)
            replacement->write(tools::categoryFileText(*file));
        else
            replacement->removeAtCommit();
        return replacement;
    } catch (const lokator::FileSystemError& error) {
        throw FileError(error.what());
    }
}

}  // namespace liste
