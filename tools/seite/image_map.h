#pragma once
// The image maps of a map run, LOKATOR.MAP and LOKATOR2.MAP, read back for a
// page: one circle per place, and on the half-size map the rectangle that
// leads to the large one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture.h"

namespace seite {

struct Attribute {
    std::string name;
    std::string value;  // UTF-8, with its character references as written
};

struct Area {
    std::vector<Attribute> attributes;  // in the order of the file

    const std::string* find(std::string_view name) const;
    std::string* find(std::string_view name);
};

struct Circle {
    double x = 0, y = 0, radius = 0;
};

struct ImageMap {
    std::string name;  // as the map element gives it, UTF-8; the picture's usemap refers to it
    std::vector<Area> areas;

    std::vector<Circle> circles() const;
};

// The bytes of an image map file named `file` (for the messages). The file
// must be complete: its opening line, area lines and the closing "</map>".
// Its texts are the input list's bytes, which lokator writes unchanged: a
// file that is valid UTF-8 as a whole is taken as UTF-8, any other as code
// page 437 (see textAsUtf8).
ImageMap parseImageMap(std::string_view bytes, std::string_view file);

// Valid UTF-8 is taken as it is, anything else as code page 437. Control
// characters other than TAB, which a page may not hold, become U+FFFD.
std::string textAsUtf8(std::string_view bytes);

// The areas as the map run wrote them: coordinates that fit only one layout
// decide; otherwise the layout under which more ink lies around the areas'
// centres on the screen, and turned when that ties as well (no areas, say).
Layout inferLayout(const std::vector<Circle>& fullSizeCircles, const Picture& screen);

// The half-size map's fallback rectangle covers the turned picture; in the
// wide layout it is made to cover the whole picture as well.
void fitFallbackArea(ImageMap& halfMap, int width, int height);

}  // namespace seite
