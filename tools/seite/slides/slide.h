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
    PageColours colours;
    double pictureWidth = 0, pictureHeight = 0;
    std::vector<std::vector<lokator::PlanePoint>> outline;
    std::vector<SlideMarker> markers;
    std::vector<SlideTown> towns;
    double markerScale = 1;  // the page's hit box over the turned layout's 34 pixels
    bool grouped = false;    // places grouped by region: the legend says so
    // The picture's place on the canvas: x = left + scale * picture x.
    double left = 0, top = 0, scale = 1;
};

// The slide of a page's markers, each standing for its groups' lines, with
// the names of the towns given (largest first) where they are clear of the
// markers, as on a wide screen's page.
Slide slideOf(const BorderFrame& border, const std::vector<Group>& groups, const std::vector<Marker>& markers,
              double hitSize, std::string_view title, const PageColours& colours, bool grouped,
              const std::vector<Town>& towns = {});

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

// karte.pdf: the same on a page of A4 across, in vectors (cairo's PDF
// surface), for printing.
std::string slidePdf(const Slide& slide);

}  // namespace seite
