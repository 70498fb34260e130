/*
 * Tells by a file's first bytes whether it is a ZIP archive or plain text, and passes it to the
 * reader for its kind. readTable rejects what it cannot read with a message, while kindOfTable
 * makes the same distinction quietly and returns none on failure. Both open a workbook through
 * Archive and ask isOpenDocument, so their answers agree as long as their tests of signature and
 * file name are changed together.
 */
#include "read/table.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/error_text.h"
#include "platform/ascii_case.h"
#include "platform/host_system.h"
#include "platform/run_error.h"
#include "read/csv_table.h"
#include "read/ods_table.h"
#include "read/workbook_archive.h"
#include "read/xlsx_table.h"

namespace liste {
namespace {

// What a workbook of this name should be, for the messages until its
// contents tell.
std::string kindByName(const std::string& path)
{
    if (lokator::endsWithIgnoringCase(path, ".ods")) return ".ods";
    if (lokator::endsWithIgnoringCase(path, ".xlsx") || lokator::endsWithIgnoringCase(path, ".xlsm")) return ".xlsx";
    return ".xlsx- oder .ods";
}

// An OpenDocument file names its kind in its first part; one without that
// part is taken for one when it has nothing of an .xlsx, but the content
// of an OpenDocument or its name.
bool isOpenDocument(Archive& archive, const Limits& limits)
{
    if (archive.has("mimetype")) {
        std::string type;
        // Arrives in pieces, so it is gathered whole before the prefix is compared.
        archive.stream("mimetype", limits.smallEntryBytes, [&](std::string_view bytes, bool) { type += bytes; });
        if (type.starts_with("application/vnd.oasis.opendocument.")) return true;
    }
    if (archive.has("xl/workbook.xml") || archive.has("_rels/.rels")) return false;
    // With neither part present the name decides: an archive called liste.ods goes to readOds,
    // whose error then says that content.xml is missing from an .ods workbook.
    return archive.has("content.xml") || archive.kind() == ".ods";
}

void readWorkbook(const std::string& path, const Limits& limits, RowSink& sink, const std::string& sheet)
{
    Archive archive(path, kindByName(path));
    if (isOpenDocument(archive, limits)) {
        archive.setKind(".ods");
        readOds(archive, limits, sink, sheet);
    } else {
        // Without either part the kind stays as the name gave it, so that the error for a file
        // called liste.zip speaks of ".xlsx- oder .ods".
        if (archive.has("xl/workbook.xml") || archive.has("_rels/.rels")) archive.setKind(".xlsx");
        readXlsx(archive, limits, sink, sheet);
    }
}

}  // namespace

std::optional<TableKind> kindOfTable(const std::string& path, const Limits& limits)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(lokator::host::openStream(path, "rb"), std::fclose);
    if (!file) return std::nullopt;
    char magic[4] = {};
    const std::string_view start(magic, std::fread(magic, 1, sizeof magic, file.get()));
    if (std::ferror(file.get())) return std::nullopt;  // a folder, say
    // A ZIP file starts with the header of its first entry or, when it has no entries, with the
    // record that closes its directory.
    if (start != "PK\x03\x04" && start != "PK\x05\x06") {
        const bool namedWorkbook = lokator::endsWithIgnoringCase(path, ".xlsx") ||
                                   lokator::endsWithIgnoringCase(path, ".xlsm") ||
                                   lokator::endsWithIgnoringCase(path, ".ods");
        // Named as a workbook but no archive: readTable refuses such a file, so it must not pass
        // for a CSV file here.
        if (namedWorkbook) return std::nullopt;
        return TableKind::Csv;
    }
    file.reset();
    try {
        Archive archive(path, kindByName(path));
        return isOpenDocument(archive, limits) ? TableKind::Ods : TableKind::Xlsx;
    } catch (const std::exception&) {
        return std::nullopt;  // readTable says what is wrong with it
    }
}

void readTable(const std::string& path, const Limits& limits, RowSink& sink, const std::string& sheet)
{
    const std::string& name = path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(lokator::host::openStream(path, "rb"), std::fclose);
    if (!file) {
        // Saved at once, since the calls behind pathStatus may overwrite errno.
        const int error = errno;
        // Windows opens no folder as a file and says only "access denied".
        if (lokator::host::pathStatus(path, true).directory)
            throw FileError(name + " kann nicht gelesen werden: ist ein Ordner");
        throw FileError(name + " kann nicht gelesen werden: " + tools::errorText(error));
    }
    struct stat status;
    // Asks about the open stream rather than the path, so the answers concern the very file that
    // was opened.
    if (::fstat(::fileno(file.get()), &status) != 0)
        throw FileError(name + " kann nicht gelesen werden: " + tools::errorText(errno));
    if (S_ISDIR(status.st_mode)) throw FileError(name + " kann nicht gelesen werden: " + "ist ein Ordner");
    // Both readers go through the file more than once.
    if (!S_ISREG(status.st_mode)) throw FileError(name + " kann nicht gelesen werden: keine gewöhnliche Datei");
    if (static_cast<std::uint64_t>(status.st_size) > limits.fileBytes)
        throw TableError(name + " ist größer als " + std::to_string(limits.fileBytes >> 20) + " MiB");

    char magic[4] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
    // Fewer than 4 bytes is no error in itself: a short or empty file matches no signature and
    // goes on to the CSV reader.
    if (got < sizeof magic && std::ferror(file.get()))
        throw FileError(name + " kann nicht gelesen werden: " + tools::errorText(errno));
    const std::string_view start(magic, got);
    if (start == "PK\x03\x04" || start == "PK\x05\x06") {
        // The archive is opened anew by its path, so this stream is no longer needed.
        file.reset();
        readWorkbook(path, limits, sink, sheet);
        return;
    }
    if (!sheet.empty()) throw TableError("--blatt wählt ein Blatt einer Mappe; " + name + " ist eine CSV-Datei");
    if (lokator::endsWithIgnoringCase(path, ".xlsx") || lokator::endsWithIgnoringCase(path, ".xlsm") ||
        lokator::endsWithIgnoringCase(path, ".ods"))
        throw TableError(name + " ist keine " + kindByName(path) + "-Mappe: kein ZIP-Archiv");
    // Tested before readCsv, which would otherwise get two-byte characters where it expects UTF-8
    // or Windows-1252.
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        throw TableError(name + " ist in UTF-16 geschrieben: bitte als CSV UTF-8 speichern");
    // The signature test has consumed up to 4 bytes, which belong to the first cell.
    std::rewind(file.get());
    readCsv(file.get(), name, limits, sink);
}

}  // namespace liste
