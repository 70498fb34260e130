/*
 * Turns a list of new file contents into one joint commit: each entry is first written into its
 * own Replacement, and only after the last has been written are all handed over together, in the
 * second variant along with a journal.
 */
#include "replace_files.h"

#include <memory>

#include "builder/base_data.h"
#include "platform/checksum.h"
#include "platform/host_paths.h"
#include "platform/interruption.h"
#include "platform/transaction.h"
#include "textio/file_names.h"

namespace daten {

void replaceAll(const std::vector<NewFile>& files)
{
    // Owns the replacements; `all` only points at them, which stays valid while this vector grows
    // because the objects lie on the heap.
    std::vector<std::unique_ptr<lokator::Replacement>> replacements;
    std::vector<lokator::Replacement*> all;
    for (const auto& file : files) {
        replacements.push_back(std::make_unique<lokator::Replacement>(file.path));
        if (file.removed)
            replacements.back()->removeAtCommit();
        else
            replacements.back()->write(file.bytes);
        all.push_back(replacements.back().get());
    }
    lokator::Replacement::commitAll(all);
}

// `names` must be at least as long as `files`, and each entry needs its content: `removed` is not
// consulted here.
void replaceAllJournaled(const std::vector<NewFile>& files, const std::vector<std::string>& names)
{
    std::vector<std::unique_ptr<lokator::Replacement>> replacements;
    std::vector<lokator::Replacement::Journaled> all;
    for (std::size_t i = 0; i < files.size(); ++i) {
        replacements.push_back(std::make_unique<lokator::Replacement>(files[i].path));
        replacements.back()->write(files[i].bytes);
        lokator::Checksum sum;
        sum.add(files[i].bytes);
        all.push_back({replacements.back().get(), names[i], sum.size(), sum.text()});
    }
    lokator::Replacement journal(lokator::outputPath(lokator::files::kBuildJournal));
    // Held until the function returns, so over the whole commit, but not over the writing above.
    const lokator::InterruptionsHeld held;
    lokator::Replacement::commitJournaled(journal, std::string(lokator::kBuildJournalHeading), all, true);
}

}  // namespace daten
