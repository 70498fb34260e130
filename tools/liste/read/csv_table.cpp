#include "read/csv_table.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "read/encoding.h"

namespace liste {
namespace {

constexpr std::size_t kChunk = 1 << 16;

std::string kib(std::size_t bytes) { return std::to_string(bytes >> 10) + " KiB"; }

// What the parser's callbacks build. They run inside libcsv and must not
// throw; the first failure is kept and raised once the parser has returned.
struct Builder {
    Builder(const Limits& limits, Encoding encoding) : limits(limits), encoding(encoding) {}
    const Limits& limits;
    Encoding encoding;
    std::size_t rowNumber = 1;
    int lastEnd = 0;
    Row row;
    std::size_t rowBytes = 0;
    std::vector<Row> ready;
    std::string failure;

    void fail(std::string text)
    {
        if (failure.empty()) failure = std::move(text);
    }
    std::string here() const { return "Zeile " + std::to_string(rowNumber) + ": "; }

    void field(const char* bytes, std::size_t size)
    {
        if (!failure.empty()) return;
        if (size > limits.fieldBytes) return fail(here() + "ein Feld ist länger als " + kib(limits.fieldBytes));
        rowBytes += size;
        if (rowBytes > limits.rowBytes) return fail(here() + "die Zeile ist länger als " + kib(limits.rowBytes));
        if (row.cells.size() == limits.columns)
            return fail(here() + "mehr als " + std::to_string(limits.columns) + " Spalten");
        row.cells.push_back(toUtf8(std::string_view(bytes ? bytes : "", size), encoding));
    }

    // Every CR and LF outside a field comes here (CSV_REPALL_NL), so that an
    // empty line counts as a row, as it does in the spreadsheet.
    void end(int c)
    {
        if (!failure.empty()) return;
        const bool pairOfCrLf = row.cells.empty() && c == CSV_LF && lastEnd == CSV_CR;
        lastEnd = pairOfCrLf ? CSV_LF : c;
        if (pairOfCrLf) return;
        if (!row.cells.empty()) {
            row.number = rowNumber;
            ready.push_back(std::move(row));
            row = Row();
        }
        rowBytes = 0;
        ++rowNumber;
    }
};

void onField(void* bytes, std::size_t size, void* data)
{
    auto& builder = *static_cast<Builder*>(data);
    try {
        builder.field(static_cast<const char*>(bytes), size);
    } catch (const std::bad_alloc&) {
        builder.fail(builder.here() + "nicht genug Speicher");
    }
}

void onRowEnd(int c, void* data)
{
    auto& builder = *static_cast<Builder*>(data);
    try {
        builder.end(c);
    } catch (const std::bad_alloc&) {
        builder.fail(builder.here() + "nicht genug Speicher");
    }
}

// Unquoted fields lose their blanks at both ends, never a TAB: it may be the separator.
int isBlank(unsigned char c) { return c == ' '; }

class Parser {
public:
    explicit Parser(char separator)
    {
        if (csv_init(&parser_, CSV_REPALL_NL) != 0) throw std::bad_alloc();
        csv_set_delim(&parser_, static_cast<unsigned char>(separator));
        csv_set_space_func(&parser_, isBlank);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser() { csv_free(&parser_); }

    void parse(std::string_view bytes, Builder& builder)
    {
        if (csv_parse(&parser_, bytes.data(), bytes.size(), onField, onRowEnd, &builder) != bytes.size())
            builder.fail(builder.here() + "nicht genug Speicher");
        // A field still open is checked here; libcsv would grow it without end.
        if (parser_.entry_pos > builder.limits.fieldBytes) {
            builder.fail(builder.here() + "ein Feld ist länger als " + kib(builder.limits.fieldBytes) +
                         (parser_.quoted ? " (ein Anführungszeichen ohne Gegenstück?)" : ""));
        }
    }

    void finish(Builder& builder)
    {
        // A line end after a closed quote ends the row; inside an open one
        // it stays in the field, and the quote is still open.
        if (parser_.quoted) parse("\n", builder);
        if (parser_.quoted && builder.failure.empty())
            builder.fail(builder.here() + "ein Anführungszeichen wird bis zum Ende der Datei nicht geschlossen");
        csv_fini(&parser_, onField, onRowEnd, &builder);
    }

private:
    csv_parser parser_{};
};

std::size_t readSome(std::FILE* file, char* buffer, const std::string& name)
{
    const std::size_t n = std::fread(buffer, 1, kChunk, file);
    if (n < kChunk && std::ferror(file))
        throw FileError(name + " kann nicht gelesen werden: " + systemErrorText(errno));
    return n;
}

void handOn(Builder& builder, RowSink& sink)
{
    for (const Row& row : builder.ready) sink.take(row);
    builder.ready.clear();
    if (!builder.failure.empty()) throw TableError(builder.failure);
}

}  // namespace

namespace {

// The fields of one line split at `separator`, their quotes taken off.
std::vector<std::string> fieldsOf(std::string_view line, char separator, Encoding encoding)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string& field : fields) field = toUtf8(field, encoding);
    return fields;
}

// The line end of the first line, outside quotes; CR LF when there is none.
std::string lineEndOf(std::string_view start)
{
    bool quoted = false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (start[i] == '\n') return "\n";
        if (start[i] == '\r') return i + 1 < start.size() && start[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

}  // namespace

char separatorOf(std::string_view start, const RowSink* sink, Encoding encoding)
{
    constexpr std::array<char, 3> kSeparators = {';', '\t', ','};
    // The header may lie below a title: the first of the first rows that the
    // sink takes for a header, split at one of the separators, settles it.
    std::size_t rowNumber = 1;
    std::size_t lineStart = 0;
    bool quoted = false;
    for (std::size_t i = 0; sink && i < start.size() && rowNumber <= kHeaderRows; ++i) {
        const char c = start[i];
        if (c == '"') quoted = !quoted;
        if (quoted || (c != '\r' && c != '\n')) continue;
        const std::string_view line = start.substr(lineStart, i - lineStart);
        lineStart = i + 1;
        if (c == '\n' && i > 0 && start[i - 1] == '\r') continue;
        for (const char separator : kSeparators)
            if (sink->isHeader(fieldsOf(line, separator, encoding), rowNumber)) return separator;
        ++rowNumber;
    }

    std::array<std::size_t, 3> counts{};
    quoted = false;
    bool content = false;
    for (const char c : start) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '\r' || c == '\n')) {
            // The header line is the first with more in it than separators and blanks.
            if (content) break;
            counts = {};
            continue;
        }
        const auto* found = quoted ? kSeparators.end() : std::find(kSeparators.begin(), kSeparators.end(), c);
        if (found != kSeparators.end()) {
            ++counts[static_cast<std::size_t>(found - kSeparators.begin())];
        } else if (c != ' ' && c != '"') {
            content = true;
        }
    }
    std::size_t best = 0;
    for (std::size_t s = 1; s < kSeparators.size(); ++s)
        if (counts[s] > counts[best]) best = s;
    return kSeparators[best];
}

void readCsv(std::FILE* file, const std::string& name, const Limits& limits, RowSink& sink)
{
    const auto buffer = std::make_unique<char[]>(kChunk);
    TableInfo info;
    Utf8Check check;
    std::string start;  // enough of the file for its header line
    std::uint64_t total = 0;
    bool marked = false;
    bool blankOnly = true;
    while (const std::size_t n = readSome(file, buffer.get(), name)) {
        std::string_view bytes(buffer.get(), n);
        if (total == 0 && bytes.starts_with(kUtf8ByteOrderMark)) {
            marked = true;
            bytes.remove_prefix(kUtf8ByteOrderMark.size());
        }
        total += n;
        if (total > limits.fileBytes)
            throw TableError(name + " ist größer als " + std::to_string(limits.fileBytes >> 20) + " MiB");
        if (bytes.find('\0') != std::string_view::npos)
            throw TableError(name +
                             " enthält Null-Bytes: keine CSV-Datei (UTF-16 oder eine alte .xls-Mappe? "
                             "Als CSV UTF-8 oder .xlsx speichern)");
        check.feed(bytes);
        blankOnly = blankOnly && bytes.find_first_not_of("\r\n \t") == std::string_view::npos;
        if (start.size() < limits.rowBytes) start.append(bytes.substr(0, limits.rowBytes - start.size()));
    }
    if (blankOnly) throw TableError(name + " ist leer");
    const Encoding encoding = check.valid() ? Encoding::Utf8 : Encoding::Windows1252;
    info.markedButBroken = marked && !check.valid();
    const char separator = separatorOf(start, &sink, encoding);
    info.separator = separator;
    info.windows1252 = encoding == Encoding::Windows1252;
    info.byteOrderMark = marked && check.valid();
    info.lineEnd = lineEndOf(start);
    sink.begin(info);

    if (std::fseek(file, marked ? static_cast<long>(kUtf8ByteOrderMark.size()) : 0L, SEEK_SET) != 0)
        throw FileError(name + " kann nicht gelesen werden: " + systemErrorText(errno));
    Builder builder(limits, encoding);
    Parser parser(separator);
    total = 0;
    while (const std::size_t n = readSome(file, buffer.get(), name)) {
        // The file may grow between the two readings; the bound holds for both.
        total += n;
        if (total > limits.fileBytes)
            throw TableError(name + " ist größer als " + std::to_string(limits.fileBytes >> 20) + " MiB");
        parser.parse(std::string_view(buffer.get(), n), builder);
        handOn(builder, sink);
    }
    parser.finish(builder);
    handOn(builder, sink);
}

}  // namespace liste
