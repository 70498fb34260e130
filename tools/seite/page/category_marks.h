#pragma once
// The marks of a run's categories: a colour and a shape each, the same on
// the page, its legend and the slide; and the rules of the legend that
// filters the page (category_legend.h).
#include <array>
#include <cstddef>
#include <string>

#include "page/index_content.h"
#include "places/categories.h"
#include "places/picture.h"

namespace seite {

// A colour per category, "Sonstige" last. Each keeps 3:1 against the
// page's ground, light and dark, and they stay apart for readers with the
// common kinds of colour blindness; the shapes tell them apart as well.
inline constexpr std::array<Rgb, kOwnCategories + 1> kCategoryColours = {{
    {0x3c, 0x70, 0x9c},  // steel blue
    {0xc4, 0x7c, 0x14},  // ochre
    {0x28, 0xa0, 0x5c},  // green
    {0xf0, 0x0c, 0xec},  // magenta
    {0x90, 0x68, 0x20},  // brown
    {0x04, 0x90, 0xf8},  // azure
    {0xa4, 0x20, 0xfc},  // violet
    {0xf4, 0x10, 0xb8},  // pink
    {0x76, 0x76, 0x76},  // grey: Sonstige
}};

enum class MarkShape { Circle, Square, Triangle, Diamond, TriangleDown, Pentagon, Star, Hexagon, Plus };
MarkShape shapeOf(std::size_t category);

// The corners of a category's shape around (x, y), about as large as a
// circle of radius `r`; none for the circle.
struct MarkPoint {
    double x, y;
};
std::vector<MarkPoint> shapeCorners(MarkShape shape, double x, double y, double r);

// The shape as an SVG element: a <circle> for the circle, else a <path>
// of class "f", which the style sheet fills as it fills a marker's disc.
std::string shapeSvg(std::size_t category, double x, double y, double r);

// " kat ka<n>": the classes by which the filter hides what belongs to a
// category; empty where the run has none.
std::string categoryClasses(const IndexContent& content, std::size_t category);

// Under the marker that heads markers of several categories at one place,
// a bar of their shares, each share hidden with its category; empty for
// any other marker. `radius`: the heading marker's as the map draws it;
// `unit`: a CSS pixel in the picture's pixels.
std::string mixBar(const IndexContent& content, const MarkerSet& set, std::size_t i, double radius, double unit);
// In a card, the markers of other categories at its marker's place, each
// with its count and a link to its card; empty where there are none.
std::string mixLine(const IndexContent& content, const MarkerSet& set, std::size_t i);

// Its rules: the colours, what an unchecked box or "nur diese" hides, and
// the controls taken away where a browser knows no :has().
std::string categoryRules(const Categories& categories);

}  // namespace seite
