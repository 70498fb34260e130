#include "liste.h"

#include <memory>

#include "check/base_data.h"
#include "check/country.h"
#include "check/fields.h"
#include "check/row_check.h"
#include "write/report_table.h"

namespace liste {
namespace {

std::string rows(std::size_t count) { return countText(count) + (count == 1 ? " Zeile" : " Zeilen"); }

class ListMaker : public RowSink {
public:
    ListMaker(const Options& options, LineWriter& out, RowWatcher* watcher)
        : options_(options), out_(out), watcher_(watcher), report_(options.detailed, !options.coordinates)
    {
    }

    void begin(const TableInfo& info) override
    {
        info_ = info;
        if (watcher_) watcher_->begin(info);
        if (info.markedButBroken) {
            report_.note(
                "Die Datei beginnt mit der Kennung von UTF-8 (BOM), ist aber kein gültiges UTF-8: "
                "gelesen als Windows-1252.");
        }
    }

    bool isHeader(const std::vector<std::string>& cells, std::size_t rowNumber) const override
    {
        if (options_.headerRow)
            return rowNumber == *options_.headerRow && (cells.size() > 1 || namesCodeColumn(cells, options_));
        return rowNumber <= kHeaderRows && namesCodeColumn(cells, options_);
    }

    void take(const Row& row) override
    {
        // A row of empty cells is an empty row, above the header row as well.
        bool blank = !row.beyond;
        for (const std::string& cell : row.cells) blank = blank && cleanText(cell).empty();
        if (blank) return pass(row);
        if (checker_) return takeData(row);
        if (options_.headerRow) {
            if (row.number > *options_.headerRow) throw TableError(headerRowMissing());
            if (row.number < *options_.headerRow) {
                ++passedOver_;
                pass(row);
            } else {
                takeHeader(row);
            }
            return;
        }
        if (row.number <= kHeaderRows && !isHeader(row.cells, row.number)) {
            pending_.push_back(row);
            return;
        }
        if (row.number <= kHeaderRows) {
            passedOver_ = pending_.size();
            for (const Row& above : pending_) pass(above);
            pending_.clear();
            return takeHeader(row);
        }
        // Beyond the rows at the top the first row that is not empty is the header.
        if (pending_.empty()) return takeHeader(row);
        settleWithoutHeader();
        takeData(row);
    }

    // The end of the table: a header not yet settled is settled now.
    void finish()
    {
        if (!checker_ && options_.headerRow) throw TableError(headerRowMissing());
        settleWithoutHeader();
        if (!checker_) throw TableError(options_.table + " hat keine Zeile");
    }

    // Past the header row, no column beyond it can be chosen; a watcher
    // writes back every cell.
    std::size_t width() const override { return checker_ && !watcher_ ? width_ : SIZE_MAX; }

    const Counts& counts() const { return counts_; }
    const Report& report() const { return report_; }

private:
    void pass(const Row& row)
    {
        if (watcher_) watcher_->passed(row);
    }

    std::string headerRowMissing() const
    {
        return "Zeile " + std::to_string(*options_.headerRow) + " (--kopfzeile) ist leer oder fehlt: keine Kopfzeile";
    }

    // No row at the top names a code column: the first row is the header,
    // as in a table whose code column --plz names by its number.
    void settleWithoutHeader()
    {
        if (checker_ || pending_.empty()) return;
        std::vector<Row> rows = std::move(pending_);
        pending_.clear();
        takeHeader(rows.front());
        for (std::size_t i = 1; i < rows.size(); ++i) takeData(rows[i]);
    }

    void takeHeader(const Row& row)
    {
        columns_ = chooseColumns(row.cells, options_);
        // A table written back has no use for links; their doubts would only crowd its report.
        if (options_.coordinates) columns_.link.reset();
        if (passedOver_ != 0) {
            report_.note("Zeile " + std::to_string(row.number) + " ist die Kopfzeile: " + rows(passedOver_) +
                         " darüber übergangen.");
        }
        // A list without a header row would lose its first place here unseen.
        const std::string_view codeCell =
            row.cells.size() > columns_.code ? std::string_view(row.cells[columns_.code]) : std::string_view();
        if (repairCode(codeCell).code) {
            report_.note("Zeile " + std::to_string(row.number) + " ist die Kopfzeile, hält aber die PLZ „" +
                         shown(codeCell) + "“: fehlt der Tabelle die Kopfzeile?");
        }
        loadBaseData();
        width_ = row.cells.size();
        checker_ = std::make_unique<RowChecker>(columns_, width_, info_.kind, base_, countries_);
        if (watcher_) watcher_->header(row, columns_, base_);
    }

    void loadBaseData()
    {
        base_ = BaseData::load(columns_.place.has_value());
        if (!base_.hasCodes()) {
            report_.note("Keine LOKATOR.PLZ im Arbeitsordner und keine installierte: die PLZ sind nicht geprüft.");
            return;
        }
        if (base_.codesSource() != "LOKATOR.PLZ")
            report_.note("LOKATOR.PLZ fehlt im Arbeitsordner, geprüft wird mit " + base_.codesSource() + ".");
        if (columns_.place && !base_.hasPlaces())
            report_.note("Keine LOKATOR.STT im Arbeitsordner und keine installierte: die Orte sind nicht geprüft.");
    }

    void takeData(const Row& row)
    {
        const RowResult result = checker_->check(row);
        if (result.status == RowStatus::LeftOut) {
            ++counts_.leftOut;
        } else {
            out_.write(result.line + '\n');
            ++counts_.written;
        }
        report_.take(row.number, counts_.written, result);
        if (watcher_) watcher_->checked(row, result);
    }

    const Options& options_;
    LineWriter& out_;
    RowWatcher* watcher_;
    Report report_;
    TableInfo info_;
    Columns columns_;
    BaseData base_;
    Countries countries_;
    std::unique_ptr<RowChecker> checker_;
    std::vector<Row> pending_;  // rows at the top, until one is the header
    std::size_t passedOver_ = 0;
    std::size_t width_ = 0;  // the header row's cells
    Counts counts_;
};

}  // namespace

Counts makeList(const Options& options, const Limits& limits, LineWriter& out, std::FILE* report, RowWatcher* watcher)
{
    std::optional<ReportTable> table;
    if (options.reportFile) table.emplace(watcher);
    ListMaker maker(options, out, table ? &*table : watcher);
    readTable(options.table, limits, maker);
    maker.finish();
    maker.report().print(report, maker.counts());
    if (table) writeReportTable(*options.reportFile, *table);
    return maker.counts();
}

}  // namespace liste
