#include "export_file.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "export_data.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/host_system.h"
#include "platform/run_error.h"

namespace daten {
namespace {

// The German export is about 1.5 MB; far more is not an export of one country.
constexpr zip_uint64_t kLongestExport = 512ull << 20;

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string baseName(const std::string& path)
{
    std::size_t start = path.size();
    while (start > 0 && !lokator::host::isSeparator(path[start - 1])) --start;
    return path.substr(start);
}

std::string plainFile(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(lokator::host::openStream(path, "rb"), std::fclose);
    // The system's words for errno would follow the locale: ours do not.
    if (!in)
        throw ExportReadError(path + " kann nicht gelesen werden: " +
                              lokator::cp437ToUtf8(lokator::errorText(lokator::errorCodeOf(errno))));
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) bytes.append(buffer, got);
    return bytes;
}

// DE.zip holds DE.txt beside a readme.txt: the text named like the archive,
// else its only other text.
zip_int64_t exportEntry(zip_t* archive, const std::string& path)
{
    std::string stem = lokator::asciiLowered(baseName(path));
    stem = stem.substr(0, stem.size() - 4) + ".txt";
    std::vector<zip_int64_t> texts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr) continue;
        const std::string lower = lokator::asciiLowered(baseName(name));
        if (lower == stem) return i;
        if (endsWith(lower, ".txt") && lower != "readme.txt") texts.push_back(i);
    }
    if (texts.size() != 1)
        throw ExportError(path + " enth\u00E4lt keinen Postleitzahlen-Export (" + stem.substr(0, stem.size() - 4) +
                          ".txt wie im DE.zip von GeoNames).");
    return texts.front();
}

ExportFile zipFile(const std::string& path)
{
    // An archive that is not there or not readable is said as for the text.
    if (const std::unique_ptr<std::FILE, int (*)(std::FILE*)> probe(lokator::host::openStream(path, "rb"), std::fclose);
        !probe)
        plainFile(path);
    int error = 0;
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, &error),
                                                                 &zip_discard);
    if (!archive) throw ExportError(path + " ist kein lesbares ZIP-Archiv.");
    const zip_int64_t entry = exportEntry(archive.get(), path);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(entry), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > kLongestExport)
        throw ExportError(path + ": der Export im Archiv ist zu gro\u00DF oder nicht lesbar.");
    ExportFile file;
    file.text.resize(static_cast<std::size_t>(stat.size));
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(entry), 0), &zip_fclose);
    if (!in || zip_fread(in.get(), file.text.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        throw ExportError(path + ": der Export im Archiv kann nicht entpackt werden.");
    // The archive keeps the local time of day it was made at, as libzip
    // reads it back: the same calendar day is that of the export.
    if (stat.valid & ZIP_STAT_MTIME) {
        const std::tm day = lokator::host::localTime(stat.mtime);
        char buffer[16];
        // A time the host cannot place comes back as day 0: no date then.
        if (day.tm_mday != 0 && std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &day) > 0) file.date = buffer;
    }
    return file;
}

}  // namespace

ExportFile readExport(const std::string& path)
{
    if (endsWith(lokator::asciiLowered(path), ".zip")) return zipFile(path);
    return {plainFile(path), {}};
}

}  // namespace daten
