/*
 * Lays the parts of a slide out on a canvas and writes the slide as SVG text. slideOf gathers
 * outline, markers and town names into a Slide; slideLayout works out sizes and positions for a
 * given canvas; slideSvg draws from both. The cairo drawing uses the same slideLayout,
 * slideLegend, countSize and shownRadius, so a change to one of these moves the SVG, the PNG and
 * the PDF together. The map is in picture pixels, which layout.scale and the offsets turn into
 * canvas pixels; title, legend and credit are in canvas pixels from the start.
 */
#include "slides/slide.h"

#include <algorithm>

#include "page/page_text.h"
#include "places/crop.h"

namespace seite {
namespace {

// The cairo drawing sets the same 12 as a number of its own, and slideOf places the names for this
// size, so both have to change together.
constexpr double kTownFontSize = 12;  // picture pixels, as the map is drawn on the slide
constexpr std::size_t kSlideNames = 24;
// These and the sizes below are canvas pixels, not picture pixels like the town names.
constexpr double kMargin = 48, kGap = 48;
constexpr double kLargestTitle = 48, kSmallestTitle = 16, kTotalSize = 28, kCreditSize = 18;
// A symbol stands in a box of 34 units, so at 1.6 it takes 54.4 pixels and a step of 80 leaves
// 25.6 between two rows.
constexpr double kLegendStep = 80, kSymbolScale = 1.6, kLargestLegendText = 26;

std::string attribute(std::string_view name, const std::string& value)
{
    // The value goes in without escaping; the callers here pass numbers made by pixels().
    return " " + std::string(name) + "=\"" + value + "\"";
}

std::string circle(double x, double y, double r, const std::string& paint)
{
    // The paint follows the radius directly, so it has to begin with a space and hold whole
    // attributes.
    return "<circle" + attribute("cx", pixels(x)) + attribute("cy", pixels(y)) + attribute("r", pixels(r)) + paint +
           "/>";
}

// A marker as index.html draws it, without its link, hit box and label;
// its figure as large as the slide needs it.
std::string markerSvg(const SlideMarker& marker, double scale, double mapScale, const Slide& slide)
{
    const std::string ink = colourText(slide.colours.ink), ground = colourText(slide.colours.background);
    // The radius comes after the figure's size: where the map is drawn small, the figure grows in
    // picture pixels and the circle with it.
    const double r = shownRadius(marker, scale, mapScale);
    // As on the page: a guessed place hollow and dashed, a crowd of mostly
    // guessed lines with its ring dashed.
    const bool hollow = marker.guessed && !marker.cluster;
    std::string svg = "<g class=\"ort\">";
    // The ring's stroke of 2 lies on r + 3, so it covers r + 2 to r + 4 (times scale) and leaves a
    // gap to the circle. slideOf keeps town names clear by the same 4.
    if (marker.cluster)
        svg += "<circle class=\"ring\"" + attribute("cx", pixels(marker.x)) + attribute("cy", pixels(marker.y)) +
               attribute("r", pixels(r + 3 * scale)) + " fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"" +
               pixels(2 * scale) + "\"" +
               (marker.guessed ? " stroke-dasharray=\"" + pixels(4 * scale) + " " + pixels(3 * scale) + "\"" : "") +
               "/>";
    svg +=
        circle(marker.x, marker.y, r,
               hollow ? " fill=\"" + ground + "\" stroke=\"" + ink + "\" stroke-width=\"" + pixels(2 * scale) +
                            "\" stroke-dasharray=\"" + pixels(3 * scale) + " " + pixels(2 * scale) + "\""
                      : " fill=\"" + ink + "\" stroke=\"" + ground + "\" stroke-width=\"" + pixels(1.5 * scale) + "\"");
    // A single line gets no figure. SVG sets text by its baseline, and the figures of DejaVu Sans
    // are about 0.73 of the size high, so lowering the baseline by 0.36 of the size centres them:
    // 4.32 at size 12.
    if (marker.count > 1) {
        const double size = countSize(marker, scale, mapScale);
        svg += "<text class=\"n\"" + attribute("x", pixels(marker.x)) + attribute("y", pixels(marker.y + size * 0.36)) +
               " fill=\"" + (hollow ? ink : ground) + "\" font-size=\"" + pixels(size) +
               "\" font-weight=\"bold\" text-anchor=\"middle\">" + std::to_string(marker.count) + "</text>";
    }
    return svg + "</g>\n";
}

std::string text(double x, double y, double size, std::string_view content, const std::string& extra = "")
{
    // y is the baseline. The content is escaped here, but `extra` goes in as it is and has to
    // begin with a space.
    return "<text" + attribute("x", pixels(x)) + attribute("y", pixels(y)) + attribute("font-size", pixels(size)) +
           extra + ">" + escapeText(content) + "</text>\n";
}

// The characters of a text, each as its bytes.
std::vector<std::string> characters(std::string_view text)
{
    std::vector<std::string> out;
    for (const char c : text) {
        // A byte of the form 10xxxxxx continues a UTF-8 character and joins the one before: of the
        // bytes C3 A4 the first opens an entry and the second is added to it. Breaking a word
        // between entries therefore never cuts a character in two.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty())
            out.back() += c;
        else
            out.emplace_back(1, c);
    }
    return out;
}

// The text in lines of at most `width` at the size, broken between words;
// a word wider than a line alone is broken between its characters.
std::vector<std::string> wrapped(std::string_view text, double size, bool bold, double width)
{
    std::vector<std::string> words;
    // Without a further space the word ends at the end of the text, and `at` then steps past it,
    // which ends the loop. Several spaces in a row give empty words, which are dropped.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> lines;
    for (const std::string& word : words) {
        const std::string joined = lines.empty() ? word : lines.back() + " " + word;
        // The joined line is measured whole, space included. A word may also join the last piece
        // of a word that had to be broken.
        if (!lines.empty() && slideTextWidth(joined, size, bold) <= width) {
            lines.back() = joined;
            continue;
        }
        lines.emplace_back();
        for (const std::string& c : characters(word)) {
            // An empty line takes its first character whatever the width, so even a width below
            // one character comes to an end, with one character a line.
            if (!lines.back().empty() && slideTextWidth(lines.back() + c, size, bold) > width) lines.emplace_back();
            lines.back() += c;
        }
    }
    // An empty text still gives one empty line; slideLayout takes 1 from the number of title
    // lines, which is unsigned.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// The largest size at which the title takes at most two lines; at the
// least size, as many lines as it needs.
void fitTitle(SlideLayout& layout, std::string_view title)
{
    // Tries 48, 46 and so on down to 16, and needs textWidth set before. Each try overwrites the
    // last, so when none fits in two lines the layout is left with size 16 and all its lines.
    for (double size = kLargestTitle; size >= kSmallestTitle; size -= 2) {
        layout.titleSize = size;
        layout.titleLines = wrapped(title, size, true, layout.textWidth);
        if (layout.titleLines.size() <= 2) return;
    }
}

// The credit on one line, else broken after its first part.
void fitCredit(SlideLayout& layout)
{
    layout.creditSize = kCreditSize;
    const std::string credit(kSlideCredit);
    if (slideTextWidth(credit, kCreditSize, false) <= layout.textWidth) {
        layout.creditLines = {credit};
        return;
    }
    // The separator is a space, a dot of two bytes in UTF-8 and a space, hence the 4 bytes
    // skipped. This relies on kSlideCredit holding it.
    const std::size_t dot = credit.find(" \xC2\xB7 ");
    layout.creditLines = {credit.substr(0, dot), credit.substr(dot + 4)};
    const double widest = std::max(slideTextWidth(layout.creditLines[0], kCreditSize, false),
                                   slideTextWidth(layout.creditLines[1], kCreditSize, false));
    // The width grows with the size, so the wider part is scaled to fit: 600 pixels in a column of
    // 450 give 18 * 450 / 600 = 13.5.
    if (widest > layout.textWidth) layout.creditSize = kCreditSize * layout.textWidth / widest;
}

void fitLegend(SlideLayout& layout, const Slide& slide)
{
    layout.legendStep = kLegendStep;
    layout.symbolScale = kSymbolScale;
    layout.legendSize = kLargestLegendText;
    // The text starts 34 * 1.6 + 24 = 78.4 pixels right of the column's edge, as the drawings
    // place it. All rows share one size, set by the widest: with 440 pixels of room, a text 550
    // wide at 26 brings it down to 20.8.
    const double room = layout.textWidth - 34 * kSymbolScale - 24;
    for (const LegendEntry& entry : slideLegend(slide)) {
        const double width = slideTextWidth(entry.text, kLargestLegendText, false);
        if (width > room) layout.legendSize = std::min(layout.legendSize, kLargestLegendText * room / width);
    }
}

}  // namespace

double markerRadius(const SlideMarker& marker, double markerScale)
{
    // The radius goes by steps of the count: 5 for one line, 8.5 up to 9, 10.5 up to 99 and 13
    // from 100 on, times the marker scale.
    return markerScale * (marker.count == 1 ? 5 : marker.count < 10 ? 8.5 : marker.count < 100 ? 10.5 : 13);
}

double countSize(const SlideMarker& marker, double markerScale, double mapScale)
{
    // Longer figures are set smaller to stay within the circle, but not below kLeastCountSize on
    // the canvas. At a map scale of 1.2 that least size is 18 / 1.2 = 15 picture pixels, which
    // overrides the 12 of a short figure.
    const std::size_t digits = std::to_string(marker.count).size();
    const double page = markerScale * (digits == 3 ? 10 : digits > 3 ? 8 : 12);
    return std::max(page, kLeastCountSize / mapScale);
}

double shownRadius(const SlideMarker& marker, double markerScale, double mapScale)
{
    const double r = markerRadius(marker, markerScale);
    if (marker.count < 2) return r;
    // DejaVu Sans Bold's figures are 0.696 of the size wide, each.
    const double half =
        0.35 * countSize(marker, markerScale, mapScale) * static_cast<double>(std::to_string(marker.count).size());
    // The circle holds half the figure's width and an edge of 2. For a count of 250 at marker
    // scale 1 and map scale 1.2 the figure is 15 high, half its width is 0.35 * 15 * 3 = 15.75,
    // and the radius becomes 17.75 instead of 13.
    return std::max(r, half + 2 * markerScale);
}

SlideLayout slideLayout(const Slide& slide, double width, double height)
{
    SlideLayout layout;
    layout.width = width;
    layout.height = height;
    // A slide whose picture size is still 0 must not divide by zero below.
    const double pw = std::max(slide.pictureWidth, 1.0), ph = std::max(slide.pictureHeight, 1.0);
    const std::size_t entries = slideLegend(slide).size();
    if (width >= height) {
        // Across: the map at the left, as high as the canvas; the column
        // beside it takes what is left, and at least a quarter.
        const double column = 0.27 * width;
        // On 1920 x 1080 the map may take 1257.6 x 984. A picture of 1000 x 1200 is held by its
        // height: scale 0.82, 820 pixels wide, and the text column gets 956. When the width holds
        // it, the column keeps 518.4.
        layout.scale = std::min((height - 2 * kMargin) / ph, (width - 2 * kMargin - kGap - column) / pw);
        layout.left = kMargin;
        layout.top = (height - layout.scale * ph) / 2;
        layout.textLeft = kMargin + layout.scale * pw + kGap;
        layout.textWidth = width - kMargin - layout.textLeft;
        // The fits read textWidth, and the positions below read the sizes and line counts the fits
        // set, so this order has to stay.
        fitTitle(layout, slide.title);
        fitLegend(layout, slide);
        fitCredit(layout);
        layout.titleTop = kMargin + layout.titleSize;
        layout.totalTop = layout.titleTop + static_cast<double>(layout.titleLines.size() - 1) * layout.titleSize * 1.2 +
                          1.7 * kTotalSize;
        // legendTop is the middle of the first row, not a baseline; hence the half step.
        layout.legendTop = layout.totalTop + 30 + layout.legendStep / 2;
    } else {
        // Upright: title and total above the map, legend and credit under it.
        layout.textLeft = kMargin;
        layout.textWidth = width - 2 * kMargin;
        fitTitle(layout, slide.title);
        fitLegend(layout, slide);
        fitCredit(layout);
        layout.titleTop = kMargin + layout.titleSize;
        layout.totalTop = layout.titleTop + static_cast<double>(layout.titleLines.size() - 1) * layout.titleSize * 1.2 +
                          1.7 * kTotalSize;
        const double mapTop = layout.totalTop + kGap;
        // The map gets the height that title and footer leave, so the footer is reckoned first.
        // Three legend rows and one credit line of 18 need 240 + 23.4 + 48 = 311.4 pixels.
        const double footer = static_cast<double>(entries) * layout.legendStep +
                              static_cast<double>(layout.creditLines.size()) * layout.creditSize * 1.3 + kGap;
        layout.scale = std::min((width - 2 * kMargin) / pw, (height - kMargin - footer - mapTop) / ph);
        layout.left = (width - layout.scale * pw) / 2;
        layout.top = mapTop;
        layout.legendTop = mapTop + layout.scale * ph + kGap / 2 + layout.legendStep / 2;
    }
    layout.creditAtRight = true;
    // Counted up from the bottom, so that the last line's baseline stands 24 pixels above the
    // edge: two lines of 18 on a height of 1080 begin at 1032.6.
    layout.creditTop =
        height - kMargin / 2 - static_cast<double>(layout.creditLines.size() - 1) * layout.creditSize * 1.3;
    return layout;
}

Slide slideOf(const BorderFrame& border, const std::vector<Group>& groups, const std::vector<Marker>& markers,
              double hitSize, std::string_view title, const PageColours& colours, bool grouped,
              const std::vector<Town>& towns, const std::vector<MarkedPlace>& places, std::string total)
{
    Slide slide;
    slide.title = title;
    slide.total = std::move(total);
    slide.colours = colours;
    slide.grouped = grouped;
    slide.pictureWidth = lokator::northUpWidth(border.frame);
    slide.pictureHeight = lokator::northUpHeight(border.frame);
    slide.outline = visibleOutline(border);
    slide.markerScale = hitSize / 34;
    for (const Marker& marker : markers) {
        // A marker of more than one group is a cluster. Whether it is guessed is set in the next
        // step, from the lines of its groups.
        SlideMarker shown{marker.x, marker.y, marker.count, marker.groups.size() > 1, false};
        shown.guessed = mostlyGuessed(guessedLines(groups, marker), marker.count);
        slide.markers.push_back(shown);
    }
    // The names are placed for the slide's map, whose markers may be drawn
    // larger than the page's to hold their figures.
    const SlideLayout layout = slideLayout(slide, Slide::kWidth, Slide::kHeight);
    // Both vectors hold one entry for each marker, in the markers' order. The layout above needs
    // title, picture size and markers in place, as slideLayout reads them, the markers through
    // slideLegend.
    std::vector<lokator::PlanePoint> points;
    std::vector<double> radii;
    for (const SlideMarker& marker : slide.markers) {
        points.push_back({marker.x, marker.y});
        // What is drawn beyond the radius: 4 for a cluster's ring with its stroke, 1 for half the
        // stroke of a hollow circle.
        radii.push_back(shownRadius(marker, slide.markerScale, layout.scale) +
                        (marker.cluster ? 4 : 1) * slide.markerScale);
    }
    for (TownLabel& town :
         mapLabels(places, towns, {border.frame, points, hitSize, kTownFontSize, slide.outline, radii}, kSlideNames))
        slide.towns.push_back({std::move(town.name), town.x, town.y});
    // These hold for the 1920 x 1080 canvas alone; the drawings call slideLayout themselves, as a
    // printed page has another canvas.
    slide.left = layout.left;
    slide.top = layout.top;
    slide.scale = layout.scale;
    return slide;
}

std::vector<LegendEntry> slideLegend(const Slide& slide)
{
    // The count chooses the symbol's size and figure: 1 is a bare dot, 3, 7 and 9 are circles with
    // their number. The rows for guessed places come only when a marker of that kind is on the
    // slide, so the legend has two to four rows when grouped and three to five otherwise.
    std::vector<LegendEntry> legend;
    if (slide.grouped)
        legend = {{7, false, false, "Eintr\xC3\xA4ge eines Ortes oder einer Region"},
                  {9, true, false, "nahe beieinander, zusammengefasst"}};
    else
        legend = {{1, false, false, "ein Eintrag"},
                  {3, false, false, "Eintr\xC3\xA4ge mit derselben PLZ"},
                  {9, true, false, "nahe beieinander, zusammengefasst"}};
    const auto shows = [&](bool cluster) {
        return std::any_of(slide.markers.begin(), slide.markers.end(),
                           [&](const SlideMarker& m) { return m.guessed && m.cluster == cluster; });
    };
    if (shows(false)) legend.push_back({1, false, true, "gesch\xC3\xA4tzt: PLZ nicht in der Tabelle"});
    if (shows(true)) legend.push_back({9, true, true, "zusammengefasst, die meisten gesch\xC3\xA4tzt"});
    return legend;
}

std::string slideSvg(const Slide& slide)
{
    const SlideLayout layout = slideLayout(slide, Slide::kWidth, Slide::kHeight);
    const std::string ink = colourText(slide.colours.ink), textColour = colourText(slide.colours.text);
    const std::string w = std::to_string(Slide::kWidth), h = std::to_string(Slide::kHeight);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                      "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n<title>" + escapeText(slide.title) +
                      "</title>\n";
    svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + colourText(slide.colours.background) + "\"/>\n";
    // Inside this group coordinates are picture pixels; after it is closed they are canvas pixels.
    svg += "<g class=\"karte\" transform=\"translate(" + pixels(layout.left) + " " + pixels(layout.top) + ") scale(" +
           std::to_string(layout.scale) + ")\">\n";
    // Each outline line opens with M and its first point; SVG reads the pairs that follow as
    // line-to, so no L is written.
    std::string d;
    for (const auto& line : slide.outline)
        for (std::size_t i = 0; i < line.size(); ++i)
            d += (i == 0 ? (d.empty() ? "M" : " M") : " ") + pixels(line[i].x) + " " + pixels(line[i].y);
    svg += "<path class=\"grenze\" d=\"" + d + "\" fill=\"none\" stroke=\"" + ink +
           "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n";
    // Names come before the markers, so that a marker lies over a name and not under it.
    for (const SlideTown& town : slide.towns)
        svg += text(town.x, town.y + kTownFontSize * 0.36, kTownFontSize, town.name,
                    " class=\"st\" text-anchor=\"middle\" fill=\"" + textColour + "\" fill-opacity=\"0.6\"");
    for (const SlideMarker& marker : slide.markers) svg += markerSvg(marker, slide.markerScale, layout.scale, slide);
    svg += "</g>\n";

    const double x = layout.textLeft;
    for (std::size_t i = 0; i < layout.titleLines.size(); ++i)
        svg += text(x, layout.titleTop + static_cast<double>(i) * layout.titleSize * 1.2, layout.titleSize,
                    layout.titleLines[i], " class=\"titel\" font-weight=\"bold\" fill=\"" + textColour + "\"");
    if (!slide.total.empty())
        svg += text(x, layout.totalTop, kTotalSize, slide.total, " class=\"summe\" fill=\"" + textColour + "\"");
    double y = layout.legendTop;
    for (const LegendEntry& entry : slideLegend(slide)) {
        // The symbol's centre is at 17 in its box of 34, so moving the box up by 17 * symbolScale
        // puts the centre on y. The map scale handed over is symbolScale, which makes a figure of
        // 12 come out at 19.2 canvas pixels.
        const SlideMarker symbol{17, 17, entry.count, entry.cluster, entry.guessed};
        svg += "<g transform=\"translate(" + pixels(x) + " " + pixels(y - 17 * layout.symbolScale) + ") scale(" +
               pixels(layout.symbolScale) + ")\">" + markerSvg(symbol, 1, layout.symbolScale, slide) + "</g>";
        svg += text(x + 34 * layout.symbolScale + 24, y + layout.legendSize * 0.36, layout.legendSize, entry.text,
                    " fill=\"" + textColour + "\"");
        y += layout.legendStep;
    }
    // The lines end at the column's right edge, so x is the same for each and the text grows to
    // the left.
    for (std::size_t i = 0; i < layout.creditLines.size(); ++i)
        svg += text(layout.textLeft + layout.textWidth,
                    layout.creditTop + static_cast<double>(i) * layout.creditSize * 1.3, layout.creditSize,
                    layout.creditLines[i], " class=\"quelle\" text-anchor=\"end\" fill=\"" + textColour + "\"");
    return svg + "</svg>\n";
}

}  // namespace seite
