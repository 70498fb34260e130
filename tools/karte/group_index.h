#pragma once
// index.html of a folder with a page per group: a link to each group's page
// with its count, in the colours of the pages.
#include <string>
#include <vector>

#include "seite/page/page_colours.h"

namespace karte {

struct GroupEntry {
    std::string value;   // as the sheet has it (UTF-8)
    std::string folder;  // the group's folder, relative to the index
    std::size_t rows = 0;
};

std::string groupIndexPage(const std::vector<GroupEntry>& groups, const seite::PageStyle& style);

// A folder name as part of a link: every byte but letters, digits and
// "-._~" percent-encoded.
std::string linkPart(std::string_view name);

}  // namespace karte
