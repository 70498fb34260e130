#include "platform/bundled_fonts.h"

#include <string>

#include "platform/host_system.h"
#include "platform/host_windows.h"

namespace lokator::host {

void useBundledFonts()
{
    const std::string program = programPath();
    const std::size_t slash = program.find_last_of("\\/");
    if (slash == std::string::npos) return;
    const std::string folder = program.substr(0, slash + 1) + "fonts";
    // A missing folder or file leaves GDI's own choice: the pictures are
    // still drawn, in another face.
    for (const std::string& name : folderEntries(folder)) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ttf") != 0) continue;
        AddFontResourceExW(widePath(folder + "\\" + name).c_str(), FR_PRIVATE, nullptr);
    }
}

}  // namespace lokator::host
