#pragma once
// The typeface the pictures are drawn in (DejaVu Sans), for the programs
// that draw text with cairo.

namespace lokator::host {

// On Windows the TrueType files in fonts\ beside the program, for this
// process only: Windows has no DejaVu Sans of its own, and without it the
// pictures' labels would come out in whatever face GDI picks. On POSIX
// nothing: fontconfig finds Debian's fonts-dejavu-core.
void useBundledFonts();

}  // namespace lokator::host
