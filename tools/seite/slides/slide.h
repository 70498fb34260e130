#pragma once
// The clustered map of index.html alone, for a slide: the outline, the
// towns, the markers with their counts, a small legend and the credit of the
// data, on a 1920 x 1080 canvas. Nothing of a line but where its marker
// stands and how many it counts.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "page/output_names.h"
#include "page/page_colours.h"
#include "places/border_frame.h"
#include "places/clusters.h"
#include "places/town_labels.h"
#include "places/towns.h"

namespace seite {

struct SlideMarker {
    double x = 0, y = 0;  // in the north-up picture, as on index.html
    std::size_t count = 0;
    bool cluster = false, guessed = false;
};

struct SlideTown {
    std::string name;  // UTF-8
    double x = 0, y = 0;
};

struct Slide {
    static constexpr int kWidth = 1920, kHeight = 1080;
    std::string title;  // UTF-8, not escaped
    // What the list holds and how much of it the map shows: "20.000
    // Einträge, 19.612 auf der Karte".
    std::string total;
    PageColours colours;
    double pictureWidth = 0, pictureHeight = 0;
    std::vector<std::vector<lokator::PlanePoint>> outline;
    std::vector<SlideMarker> markers;
    std::vector<SlideTown> towns;
    double markerScale = 1;  // the page's hit box over the turned layout's 34 pixels
    bool grouped = false;    // places grouped by region: the legend says so
    // The picture's place on the 1920 x 1080 canvas: x = left + scale *
    // picture x (as slideLayout() gives it for the slide).
    double left = 0, top = 0, scale = 1;
};

// Where the parts of a slide or printed page stand on a canvas of the
// given size: the map as large as the canvas allows, title, total, legend
// and credit beside it (across) or above and below it (upright). Nothing
// is cut: a long title takes a second line, then a smaller size.
struct SlideLayout {
    double width = 0, height = 0;
    double left = 0, top = 0, scale = 1;  // the map: x = left + scale * picture x
    double textLeft = 0, textWidth = 0;   // the column of title, total and legend
    double titleSize = 0, titleTop = 0;   // the first line's baseline
    std::vector<std::string> titleLines;
    double totalTop = 0;  // baseline
    double legendTop = 0, legendStep = 0, legendSize = 0, symbolScale = 1;
    double creditSize = 0;
    std::vector<std::string> creditLines;
    double creditTop = 0;        // the first line's baseline
    bool creditAtRight = false;  // anchored at textLeft + textWidth
};

// The least size of a marker's figure on a canvas, in canvas pixels: legible
// on a 1920 x 1080 slide shown on a projector.
inline constexpr double kLeastCountSize = 18;

SlideLayout slideLayout(const Slide& slide, double width, double height);

// The width of a text at a size in DejaVu Sans, as cairo measures it.
double slideTextWidth(std::string_view text, double size, bool bold);

// A marker's figure size and radius on the slide's map, in picture pixels:
// at least kLeastCountSize on the canvas, and the circle around it grown
// to hold it.
double countSize(const SlideMarker& marker, double markerScale, double mapScale);
double shownRadius(const SlideMarker& marker, double markerScale, double mapScale);

// The slide of a page's markers, each standing for its groups' lines, with
// the names of the towns given (largest first) where they are clear of the
// markers, as on a wide screen's page.
Slide slideOf(const BorderFrame& border, const std::vector<Group>& groups, const std::vector<Marker>& markers,
              double hitSize, std::string_view title, const PageColours& colours, bool grouped,
              const std::vector<Town>& towns = {}, const std::vector<MarkedPlace>& places = {}, std::string total = {});

// A marker's radius in picture pixels, as index.html draws it.
double markerRadius(const SlideMarker& marker, double markerScale);

// The legend: symbols and their texts, the same on both forms.
struct LegendEntry {
    std::size_t count;
    bool cluster, guessed;
    std::string_view text;
};
std::vector<LegendEntry> slideLegend(const Slide& slide);
inline constexpr std::string_view kSlideCredit =
    "Postleitzahlen und Orte: GeoNames (CC BY 4.0) \xC2\xB7 Grenze: Natural Earth (gemeinfrei)";

// karte.svg: SVG 1.1 with presentation attributes only, so that slide
// programs take it as it is.
std::string slideSvg(const Slide& slide);

// karte-gross.png: the same drawn with cairo, 1920 x 1080, RGB.
std::string slidePng(const Slide& slide);

// karte.pdf: the same laid out on a page of A4 across (upright when
// `upright`), in vectors (cairo's PDF surface), for printing.
std::string slidePdf(const Slide& slide, bool upright = false);

}  // namespace seite
