// lokator-liste's table reader and the list made from it, at small bounds:
// every input ends in a list or in a TableError, and every list line is
// five digits, a blank, a label without control characters, and at most a
// TAB and a link with one of the schemes kept, all in UTF-8.
//
// The first byte chooses the columns (bits 2 to 4) and the form (bits 0 and
// 1): the rest as a CSV file; as a file named .xlsx; or cut at NUL into the
// workbook, its relations, the shared strings and the sheet of an archive.
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoding.h"
#include "liste.h"
#include "support.h"

namespace {

struct Lines : liste::LineWriter {
    void write(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

void writeWorkbook(const std::vector<std::string_view>& parts)
{
    static const char* const kNames[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                         "xl/worksheets/sheet1.xml"};
    int error = 0;
    zip_t* archive = zip_open("t.xlsx", ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) fuzz::fail("zip_open failed");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        zip_source_t* source = zip_source_buffer(archive, parts[i].data(), parts[i].size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, kNames[i], source, 0) : -1;
        if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
            fuzz::fail("zip_file_add failed");
    }
    if (zip_close(archive) != 0) fuzz::fail("zip_close failed");
}

bool startsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != start[i]) return false;
    }
    return true;
}

bool hasControl(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) return true;
        if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    return false;
}

void checkLine(const std::string& line)
{
    fuzz::check(line.size() >= 7 && line.back() == '\n', "a list line shorter than a code and a blank");
    for (std::size_t i = 0; i < 5; ++i) fuzz::check(line[i] >= '0' && line[i] <= '9', "a code that is not five digits");
    fuzz::check(line[5] == ' ', "no blank after the code");
    fuzz::check(liste::isUtf8(line), "a list line that is not UTF-8");
    const std::string_view rest = std::string_view(line).substr(6, line.size() - 7);
    const std::size_t tab = rest.find('\t');
    fuzz::check(!hasControl(rest.substr(0, tab)), "a control character in a label");
    if (tab == std::string_view::npos) return;
    const std::string_view link = rest.substr(tab + 1);
    fuzz::check(!link.empty() && !hasControl(link), "an empty link or one with control characters");
    fuzz::check(
        startsWithNoCase(link, "http:") || startsWithNoCase(link, "https:") || startsWithNoCase(link, "mailto:"),
        "a link of a scheme that is not kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    fuzz::freshWorkingFolder();
    const std::uint8_t control = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    liste::Options options;
    switch (control & 3) {
    case 0:
    case 3:
        options.table = "t.csv";
        fuzz::writeFile(options.table, bytes);
        break;
    case 1:
        options.table = "t.xlsx";
        fuzz::writeFile(options.table, bytes);
        break;
    case 2:
        options.table = "t.xlsx";
        writeWorkbook(fuzz::parts(data + 1, size - 1, 4));
        break;
    }
    if (control & 4) options.codeColumn = "1";
    if (control & 8) options.textColumns = {"2", "Ort"};
    if (control & 16) options.linkColumn = "3";

    liste::Limits limits;
    limits.fileBytes = 1 << 16;
    limits.entryBytes = 1 << 16;
    limits.smallEntryBytes = 1 << 12;
    limits.fieldBytes = 256;
    limits.rowBytes = 1024;
    limits.columns = 64;
    limits.sharedStrings = 256;

    char* reportBytes = nullptr;
    std::size_t reportSize = 0;
    std::FILE* report = ::open_memstream(&reportBytes, &reportSize);
    if (!report) fuzz::fail("open_memstream failed");
    Lines out;
    bool made = false;
    liste::Counts counts;
    try {
        counts = liste::makeList(options, limits, out, report);
        made = true;
    } catch (const liste::TableError&) {
    }
    std::fclose(report);
    const std::string text(reportBytes, reportSize);
    std::free(reportBytes);

    fuzz::check(liste::isUtf8(text), "a report that is not UTF-8");
    if (made) {
        fuzz::check(counts.written == out.lines.size(), "the count of lines written is not the lines' count");
        fuzz::check(text.ends_with(std::to_string(counts.written) + " Zeilen übernommen, " +
                                   std::to_string(counts.leftOut) + " ausgelassen.\n"),
                    "no sum at the end of the report");
    }
    for (const std::string& line : out.lines) checkLine(line);
    return 0;
}
