/*
 * Sets up a private folder with the base data a run needs and takes it away again. The constructor
 * first clears folders left by dead runs, then makes its own, marks it as held and places the base
 * files in it; the destructor releases the mark and deletes the folder.
 */
#include "work_folder.h"

#include <cerrno>
#include <filesystem>

#include "common/error_text.h"
#include "failures.h"
#include "karte_host.h"
#include "platform/host_system.h"
#include "platform/installed_data.h"
#include "textio/file_names.h"

namespace karte {

std::string installedBaseData()
{
    // An empty result is passed on as it is, so the caller can tell that no table was found.
    const std::string table = lokator::installedDataFile(lokator::files::kPostalTable);
    return table.empty() ? std::string() : host::utf8Of(host::fsPath(table).parent_path());
}

WorkFolder::WorkFolder(const std::string& baseData)
{
    host::removeLeftWorkFolders();
    {
        const lokator::InterruptionsHeld held;  // no folder without its removal
        const host::NewWorkFolder made = host::makeWorkFolder();
        if (!made.made)
            throw Failure("Im Ordner " + made.parent +
                          " kann kein Arbeitsordner angelegt werden: " + tools::errorText(errno));
        path_ = made.path;
        removal_ = std::make_unique<lokator::FolderRemovalOnInterruption>(path_);
        // The mark tells other runs that this folder is in use, so it is taken before the base
        // files are placed.
        held_ = host::holdMark(path_);
    }
    try {
        for (const std::string_view name :
             {lokator::files::kPostalTable, lokator::files::kBorder, lokator::files::kSortedPlaceNames}) {
            const std::string from = host::inFolder(baseData, std::string(name));
            if (!lokator::host::pathStatus(from, true).regular) {
                if (name == lokator::files::kSortedPlaceNames) continue;  // the pages then name codes only
                throw Refusal("In " + baseData + " fehlt " + std::string(name) +
                              ": --basisdaten nennt den Ordner der Basisdaten (LOKATOR.PLZ, LOKATOR.PLG)");
            }
            if (!host::placeBaseFile(from, host::inFolder(path_, std::string(name))))
                throw Failure("Im Arbeitsordner " + path_ + " kann " + std::string(name) +
                              " nicht angelegt werden: " + tools::errorText(errno));
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the folder and
        // its mark have to be given up here.
        host::removeWorkFolder(path_, held_);
        throw;
    }
}

WorkFolder::~WorkFolder() { host::removeWorkFolder(path_, held_); }

}  // namespace karte
