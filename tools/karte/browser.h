#pragma once
// The page opened in the user's browser, as the desktop opens a file.
#include <string>

namespace karte {

// Opens `page` with xdg-open, or under WSL with wslview, else the Windows
// explorer; on Windows with the program it opens .html files with. Empty
// when it went, else what went wrong (German, UTF-8).
std::string openInBrowser(const std::string& page);

}  // namespace karte
