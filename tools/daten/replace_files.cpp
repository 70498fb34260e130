#include "replace_files.h"

#include <memory>

#include "platform/replacement.h"

namespace daten {

void replaceAll(const std::vector<NewFile>& files)
{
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

}  // namespace daten
