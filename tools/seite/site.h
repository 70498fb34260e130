#pragma once
// The files of the web page, made from the files of a map run.
#include <optional>
#include <string>
#include <string_view>

#include "index_page.h"
#include "picture.h"

namespace seite {

inline constexpr std::string_view kLargePicture = "karte.png";
inline constexpr std::string_view kSmallPicture = "karte-klein.png";
inline constexpr std::string_view kLargePage = "karte.html";
inline constexpr std::string_view kSmallPage = "karte-klein.html";

struct Site {
    Layout layout = Layout::Turned;
    std::string largePicture, smallPicture;  // PNG
    std::string largePage, smallPage;        // HTML
};

// From the bytes of LOKATOR.BMP, LOKATOR.MAP and LOKATOR2.MAP; the layout as
// given, or inferred. Input that a complete map run does not leave throws
// InputError.
Site buildSite(std::string_view bitmap, std::string_view fullMap, std::string_view halfMap,
               std::optional<Layout> layout);

// The site from the run's files in the working folder, written beside them;
// returns the layout it took. Throws InputError as buildSite does, and
// FileError when a file cannot be read or written.
// With index.html and its data files from LOKATOR.KOO, LOKATOR.LOG and
// LOKATOR.PLG, in the style given.
Layout writeSite(std::optional<Layout> layout, const PageStyle& style = {});

}  // namespace seite
