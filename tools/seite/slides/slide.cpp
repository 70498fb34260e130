#include "slides/slide.h"

#include <algorithm>

#include "page/page_text.h"
#include "places/crop.h"

namespace seite {
namespace {

constexpr double kMargin = 60;
constexpr double kLegendWidth = 560;
constexpr double kTownFontSize = 11;  // picture pixels, as the map is drawn on the slide

std::string attribute(std::string_view name, const std::string& value)
{
    return " " + std::string(name) + "=\"" + value + "\"";
}

std::string circle(double x, double y, double r, const std::string& paint)
{
    return "<circle" + attribute("cx", pixels(x)) + attribute("cy", pixels(y)) + attribute("r", pixels(r)) + paint +
           "/>";
}

// A marker as index.html draws it, without its link, hit box and label.
std::string markerSvg(const SlideMarker& marker, double scale, const Slide& slide)
{
    const std::string ink = colourText(slide.colours.ink), ground = colourText(slide.colours.background);
    const double r = markerRadius(marker, scale);
    std::string svg = "<g class=\"ort\">";
    if (marker.cluster)
        svg += "<circle class=\"ring\"" + attribute("cx", pixels(marker.x)) + attribute("cy", pixels(marker.y)) +
               attribute("r", pixels(r + 3 * scale)) + " fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"" +
               pixels(2 * scale) + "\"/>";
    svg += circle(marker.x, marker.y, r,
                  marker.guessed
                      ? " fill=\"" + ground + "\" stroke=\"" + ink + "\" stroke-width=\"" + pixels(2 * scale) +
                            "\" stroke-dasharray=\"" + pixels(3 * scale) + " " + pixels(2 * scale) + "\""
                      : " fill=\"" + ink + "\" stroke=\"" + ground + "\" stroke-width=\"" + pixels(1.5 * scale) + "\"");
    if (marker.count > 1) {
        const std::string count = std::to_string(marker.count);
        const double size = scale * (count.size() == 3 ? 10 : count.size() > 3 ? 8 : 12);
        svg += "<text class=\"n\"" + attribute("x", pixels(marker.x)) + attribute("y", pixels(marker.y + size * 0.36)) +
               " fill=\"" + (marker.guessed ? ink : ground) + "\" font-size=\"" + pixels(size) +
               "\" font-weight=\"bold\" text-anchor=\"middle\">" + count + "</text>";
    }
    return svg + "</g>\n";
}

std::string text(double x, double y, double size, std::string_view content, const std::string& extra = "")
{
    return "<text" + attribute("x", pixels(x)) + attribute("y", pixels(y)) + attribute("font-size", pixels(size)) +
           extra + ">" + escapeText(content) + "</text>\n";
}

}  // namespace

double markerRadius(const SlideMarker& marker, double markerScale)
{
    return markerScale * (marker.count == 1 ? 5 : marker.count < 10 ? 8.5 : marker.count < 100 ? 10.5 : 13);
}

Slide slideOf(const BorderFrame& border, const std::vector<Group>& groups, const std::vector<Marker>& markers,
              double hitSize, std::string_view title, const PageColours& colours, bool grouped,
              const std::vector<Town>& towns)
{
    Slide slide;
    slide.title = title;
    slide.colours = colours;
    slide.grouped = grouped;
    slide.pictureWidth = lokator::northUpWidth(border.frame);
    slide.pictureHeight = lokator::northUpHeight(border.frame);
    slide.outline = visibleOutline(border);
    slide.markerScale = hitSize / 34;
    for (const Marker& marker : markers) {
        SlideMarker shown{marker.x, marker.y, marker.count, marker.groups.size() > 1, false};
        shown.guessed = !shown.cluster && groups[marker.groups.front()].guessed;
        slide.markers.push_back(shown);
    }
    std::vector<lokator::PlanePoint> points;
    for (const Marker& marker : markers) points.push_back({marker.x, marker.y});
    for (TownLabel& town : placeTownNames(towns, border.frame, points, hitSize, kTownFontSize))
        slide.towns.push_back({std::move(town.name), town.x, town.y});
    slide.scale = std::min((Slide::kHeight - 2 * kMargin) / slide.pictureHeight,
                           (Slide::kWidth - 3 * kMargin - kLegendWidth) / slide.pictureWidth);
    slide.left = kMargin + (Slide::kWidth - 3 * kMargin - kLegendWidth - slide.scale * slide.pictureWidth) / 2;
    slide.top = (Slide::kHeight - slide.scale * slide.pictureHeight) / 2;
    return slide;
}

std::vector<LegendEntry> slideLegend(const Slide& slide)
{
    if (slide.grouped)
        return {{7, false, false, "Eintr\xC3\xA4ge eines Ortes oder einer Region"},
                {9, true, false, "nahe beieinander, zusammengefasst"}};
    return {{1, false, false, "ein Eintrag"},
            {3, false, false, "Eintr\xC3\xA4ge mit derselben PLZ"},
            {9, true, false, "nahe beieinander, zusammengefasst"},
            {1, false, true, "gesch\xC3\xA4tzt: PLZ nicht in der Tabelle"}};
}

std::string slideSvg(const Slide& slide)
{
    const std::string ink = colourText(slide.colours.ink), textColour = colourText(slide.colours.text);
    const std::string w = std::to_string(Slide::kWidth), h = std::to_string(Slide::kHeight);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                      "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n<title>" + escapeText(slide.title) +
                      "</title>\n";
    svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + colourText(slide.colours.background) + "\"/>\n";
    svg += "<g class=\"karte\" transform=\"translate(" + pixels(slide.left) + " " + pixels(slide.top) + ") scale(" +
           std::to_string(slide.scale) + ")\">\n";
    std::string d;
    for (const auto& line : slide.outline)
        for (std::size_t i = 0; i < line.size(); ++i)
            d += (i == 0 ? (d.empty() ? "M" : " M") : " ") + pixels(line[i].x) + " " + pixels(line[i].y);
    svg += "<path class=\"grenze\" d=\"" + d + "\" fill=\"none\" stroke=\"" + ink +
           "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n";
    for (const SlideTown& town : slide.towns)
        svg += text(town.x, town.y + kTownFontSize * 0.36, kTownFontSize, town.name,
                    " text-anchor=\"middle\" fill=\"" + textColour + "\" fill-opacity=\"0.6\"");
    for (const SlideMarker& marker : slide.markers) svg += markerSvg(marker, slide.markerScale, slide);
    svg += "</g>\n";

    const double x = Slide::kWidth - kMargin - kLegendWidth;
    svg += text(x, kMargin + 48, 44, shortened(slide.title, 22), " font-weight=\"bold\" fill=\"" + textColour + "\"");
    double y = kMargin + 140;
    for (const LegendEntry& entry : slideLegend(slide)) {
        const SlideMarker symbol{24, 24, entry.count, entry.cluster, entry.guessed};
        svg += "<g transform=\"translate(" + pixels(x) + " " + pixels(y - 24) + ") scale(1.4)\">" +
               markerSvg(symbol, 1, slide) + "</g>";
        svg += text(x + 80, y + 9, 24, entry.text, " fill=\"" + textColour + "\"");
        y += 72;
    }
    svg += text(Slide::kWidth - kMargin, Slide::kHeight - 24, 18, kSlideCredit,
                " text-anchor=\"end\" fill=\"" + textColour + "\"");
    return svg + "</svg>\n";
}

}  // namespace seite
