#pragma once
// The two drawn pages: the large map with a label on every place, and the
// small one that leads to it; and the footer every page ends with.
#include <string>
#include <string_view>

#include "places/image_map.h"

namespace seite {

// The end of every page: the credit the data's licences ask for.
inline constexpr std::string_view kPageFooter =
    "<footer>\n"
    "<p>Postleitzahlen und Orte: <a href=\"https://www.geonames.org/\">GeoNames</a>, Lizenz "
    "<a href=\"https://creativecommons.org/licenses/by/4.0/deed.de\">CC BY 4.0</a>. "
    "Grenze Deutschlands: <a href=\"https://www.naturalearthdata.com/\">Natural Earth</a>, gemeinfrei.</p>\n"
    "</footer>\n"
    "</body>\n"
    "</html>\n";

// The title of every page when --titel gives none.
inline constexpr std::string_view kPageTitle = "Karte der Orte";

struct PagePicture {
    std::string_view file;  // beside the page
    int width = 0, height = 0;
};

// A whole HTML5 page in UTF-8 that shows the picture with the image map and
// the attribution of the data: no script, nothing loaded from elsewhere. Each
// area gets its label as its title, so that it shows on hover; an area
// wholly outside the picture is left out, as nobody can reach it. The
// picture lies in a frame of the window's width that scrolls, so that the
// areas stay on their markers on a narrow phone. `title` is plain UTF-8
// text; the page leads back to index.html, and the `note` (HTML) stands
// under the picture.
std::string mapPage(const ImageMap& map, const PagePicture& picture, std::string_view title, std::string_view note);

}  // namespace seite
