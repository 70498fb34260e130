#include "read/table.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/ascii_case.h"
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
        archive.stream("mimetype", limits.smallEntryBytes, [&](std::string_view bytes, bool) { type += bytes; });
        if (type.starts_with("application/vnd.oasis.opendocument.")) return true;
    }
    if (archive.has("xl/workbook.xml") || archive.has("_rels/.rels")) return false;
    return archive.has("content.xml") || archive.kind() == ".ods";
}

void readWorkbook(const std::string& path, const Limits& limits, RowSink& sink)
{
    Archive archive(path, kindByName(path));
    if (isOpenDocument(archive, limits)) {
        archive.setKind(".ods");
        readOds(archive, limits, sink);
    } else {
        if (archive.has("xl/workbook.xml") || archive.has("_rels/.rels")) archive.setKind(".xlsx");
        readXlsx(archive, limits, sink);
    }
}

}  // namespace

std::string_view Row::linkOrText(std::size_t column) const
{
    for (const auto& [at, target] : links)
        if (at == column) return target;
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
}

std::string systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "Datei nicht gefunden";
    case ENOTDIR:
        return "Pfad nicht gefunden";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Zugriff verweigert";
    case EISDIR:
        return "ist ein Ordner";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Diskette/Festplatte voll";
    case EMFILE:
    case ENFILE:
        return "Zu viele Dateien";
    case ENAMETOOLONG:
        return "Unzulässiger Dateiname";
    case EIO:
        return "Ein-/Ausgabefehler";
    default:
        return std::string("Fehler ") + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

std::optional<TableKind> kindOfTable(const std::string& path, const Limits& limits)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::nullopt;
    char magic[4] = {};
    const std::string_view start(magic, std::fread(magic, 1, sizeof magic, file.get()));
    if (std::ferror(file.get())) return std::nullopt;  // a folder, say
    if (start != "PK\x03\x04" && start != "PK\x05\x06") {
        const bool namedWorkbook = lokator::endsWithIgnoringCase(path, ".xlsx") ||
                                   lokator::endsWithIgnoringCase(path, ".xlsm") ||
                                   lokator::endsWithIgnoringCase(path, ".ods");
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

void readTable(const std::string& path, const Limits& limits, RowSink& sink)
{
    const std::string& name = path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw FileError(name + " kann nicht gelesen werden: " + systemErrorText(errno));
    struct stat status;
    if (::fstat(::fileno(file.get()), &status) != 0)
        throw FileError(name + " kann nicht gelesen werden: " + systemErrorText(errno));
    if (S_ISDIR(status.st_mode)) throw FileError(name + " kann nicht gelesen werden: " + systemErrorText(EISDIR));
    // Both readers go through the file more than once.
    if (!S_ISREG(status.st_mode)) throw FileError(name + " kann nicht gelesen werden: keine gewöhnliche Datei");
    if (static_cast<std::uint64_t>(status.st_size) > limits.fileBytes)
        throw TableError(name + " ist größer als " + std::to_string(limits.fileBytes >> 20) + " MiB");

    char magic[4] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
    if (got < sizeof magic && std::ferror(file.get()))
        throw FileError(name + " kann nicht gelesen werden: " + systemErrorText(errno));
    const std::string_view start(magic, got);
    if (start == "PK\x03\x04" || start == "PK\x05\x06") {
        file.reset();
        readWorkbook(path, limits, sink);
        return;
    }
    if (lokator::endsWithIgnoringCase(path, ".xlsx") || lokator::endsWithIgnoringCase(path, ".xlsm") ||
        lokator::endsWithIgnoringCase(path, ".ods"))
        throw TableError(name + " ist keine " + kindByName(path) + "-Mappe: kein ZIP-Archiv");
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        throw TableError(name + " ist in UTF-16 geschrieben: bitte als CSV UTF-8 speichern");
    std::rewind(file.get());
    readCsv(file.get(), name, limits, sink);
}

}  // namespace liste
