#include "browser.h"

#include "platform/host_windows.h"

#include <shellapi.h>

namespace karte {

// The program Windows opens .html files with, as a double click would.
std::string openInBrowser(const std::string& page)
{
    const auto done = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", lokator::host::widePath(page).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (done > 32) return {};
    if (done == SE_ERR_NOASSOC)
        return page + " lässt sich nicht öffnen: Windows kennt kein Programm für .html-Dateien.";
    return page + " lässt sich nicht öffnen: Windows meldet Fehler " + std::to_string(done) + ".";
}

}  // namespace karte
