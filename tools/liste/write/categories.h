#pragma once
// The categories of the lines written (--kategorie), in the file beside the
// list that common/category_file.h describes; the list's own lines stay as
// lokator reads them.
#include <memory>
#include <string>
#include <vector>

#include "check/row_watcher.h"
#include "common/category_file.h"
#include "platform/checksum.h"
#include "platform/transaction.h"
#include "write/line_writer.h"

namespace liste {

// Passes the list's lines on, and takes each line's category from the row
// it is made of, and the list's checksum from the lines.
class CategoryCollector : public LineWriter, public RowWatcher {
public:
    explicit CategoryCollector(LineWriter& out) : out_(out) {}

    void write(std::string_view line) override;
    void header(const Row& row, const Columns& columns, const BaseData& base) override;
    void passed(const Row&) override {}
    void checked(const Row& row, const RowResult& result) override;

    // Named by the column's header, else by `column` as the option gave it.
    tools::CategoryFile file(const std::string& column) const;

private:
    LineWriter& out_;
    lokator::Checksum checksum_;
    std::size_t column_ = 0;
    std::vector<std::string> values_;
    std::string heading_;
};

// The category of a row as the file holds it: the cell cleaned, blanks and
// line ends inside it as single blanks.
std::string categoryOf(const Row& row, std::size_t column);
// The header of the category column, which names the categories on the
// page (--kategorie 4 names the column by its number).
std::string categoryHeading(const Row& header, std::size_t column);

// The file beside `list` made ready to take its place at the list's commit:
// with `file`, the categories; without, a category file of a run before is
// removed, so that a list written anew without categories is not shown
// with them. None when there is nothing to write or remove.
std::unique_ptr<lokator::Replacement> categoryReplacement(const std::string& list, const tools::CategoryFile* file);

}  // namespace liste
