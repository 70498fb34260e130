#pragma once
// The export as GeoNames hands it out: DE.zip (read with libzip), or the
// DE.txt inside it.
#include <string>

namespace daten {

struct ExportFile {
    std::string text;  // the bytes of the export
    std::string date;  // YYYY-MM-DD of the text in the archive; empty for a plain file
};

// Throws ExportReadError (export_data.h) when the file cannot be read,
// ExportError when the archive holds no export.
ExportFile readExport(const std::string& path);

}  // namespace daten
