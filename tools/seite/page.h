#pragma once
// The two pages: the large map with a label on every place, and the small
// one that leads to it.
#include <string>
#include <string_view>

#include "image_map.h"

namespace seite {

struct PagePicture {
    std::string_view file;  // beside the page
    int width = 0, height = 0;
};

// A whole HTML5 page in UTF-8 that shows the picture with the image map and
// the attribution of the data: no script, nothing loaded from elsewhere. Each
// area gets its label as its title, so that it shows on hover. The
// `note` (HTML) stands under the picture.
std::string mapPage(const ImageMap& map, const PagePicture& picture, std::string_view title, std::string_view note);

}  // namespace seite
