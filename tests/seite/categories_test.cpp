// The categories of a run: their colours against both grounds and for
// colour-blind readers, their order and "Sonstige", and crowds joined only
// within a category.
#include "places/categories.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "index_page.h"
#include "map/border_reader.h"
#include "page/category_legend.h"
#include "page/category_marks.h"
#include "page/page_colours.h"
#include "places/clusters.h"

namespace seite {
namespace {

// Turns a channel of 0 to 255 into linear light by the sRGB curve, since the vision matrices work
// on linear values. Up to channel 10 (10/255 = 0.039) the straight part applies and gives 0.0030;
// from 11 (0.043) the power does, and 255 gives 1.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

using Linear = std::array<double, 3>;
using Matrix = std::array<Linear, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
const std::array<std::pair<const char*, Matrix>, 4> kVisions = {{
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

// CIE L*a*b* of a colour as a reader with `vision` sees it.
Linear seenLab(Rgb colour, const Matrix& vision)
{
    const Linear rgb = {linear(colour.red), linear(colour.green), linear(colour.blue)};
    Linear seen{};
    // One matrix row gives one channel. The matrices have entries below 0 and above 1, so a
    // saturated colour can leave the range: under protanopia pure green gives 1.052583 in the
    // first channel and pure blue -0.204868. The clamp turns these into 1 and 0.
    for (int i = 0; i < 3; ++i)
        seen[i] = std::clamp(vision[i][0] * rgb[0] + vision[i][1] * rgb[1] + vision[i][2] * rgb[2], 0.0, 1.0);
    // The divisors are the X and Z of the white point, so that white comes out near 1 in x, y and
    // z; y needs none, as its three factors already add up to 1.
    const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
    const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
    const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
    // The cube root is infinitely steep at 0, so small values take a straight line instead. Black
    // has f = 16/116 on each axis, which makes its lightness 116 * 16/116 - 16 = 0.
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(CategoryColours, StandOutOnBothGroundsAndStayApartForColourBlindReaders)
{
    const Rgb light = pageColours({}).background, dark = darkColours({})->background;
    for (const Rgb colour : kCategoryColours) {
        EXPECT_GE(contrastRatio(colour, light), 3.0) << colourText(colour) << " on the light ground";
        EXPECT_GE(contrastRatio(colour, dark), 3.0) << colourText(colour) << " on the dark ground";
    }
    // A difference of 15 (CIE76) is plainly seen side by side; the shapes
    // tell the categories apart beyond that.
    for (const auto& [name, vision] : kVisions)
        for (std::size_t a = 0; a < kCategoryColours.size(); ++a)
            for (std::size_t b = a + 1; b < kCategoryColours.size(); ++b) {
                // b starts behind a, so a pair is compared once per vision and no colour meets
                // itself at distance 0. The identity matrix of "normal" holds ordinary sight to
                // the same limit, so a changed colour has to pass four times against each of the
                // others.
                const Linear p = seenLab(kCategoryColours[a], vision), q = seenLab(kCategoryColours[b], vision);
                const double distance = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
                EXPECT_GE(distance, 15.0)
                    << name << ": " << colourText(kCategoryColours[a]) << " and " << colourText(kCategoryColours[b]);
            }
}

TEST(CategoryMarks, EachCategoryHasAShapeOfItsOwn)
{
    // A set drops duplicates, so two categories drawn with the same shape would leave it smaller
    // than the list of colours. Place and size are equal for all calls; only the index can make
    // the difference.
    std::set<std::string> shapes;
    for (std::size_t i = 0; i < kCategoryColours.size(); ++i) shapes.insert(shapeSvg(i, 17, 17, 8));
    EXPECT_EQ(shapes.size(), kCategoryColours.size());
    EXPECT_EQ(shapeSvg(0, 17, 17, 8), "<circle cx=\"17\" cy=\"17\" r=\"8\"/>");
}

// Builds a line by hand, without the reader. The texts come from std::to_string and so have six
// decimals, "13.390000" for 13.39. The category is left at its default; tests set it directly or
// through assignCategories.
PlaceLine placed(std::uint64_t number, std::string code, double lon = 10, double lat = 51)
{
    PlaceLine line;
    line.number = number;
    line.code = std::move(code);
    line.lon = lon;
    line.lat = lat;
    line.lonText = std::to_string(lon);
    line.latText = std::to_string(lat);
    return line;
}

TEST(Categories, MostLinesFirstTheRestAsSonstige)
{
    // Ten values: "J" three times, "A" twice, "B" to "I" once each; a line
    // without a code counts for nothing.
    std::vector<PlaceLine> lines;
    tools::CategoryFile file;
    // The values run parallel to the lines: value i belongs to line i, so the two vectors must
    // grow together.
    for (const char* value : {"B", "J", "A", "C", "J", "D", "E", "F", "A", "G", "H", "I", "J", ""}) {
        lines.push_back(placed(lines.size() + 1, "10117"));
        file.values.push_back(value);
    }
    // A fifteenth line that has a value but no place on the map. "Z" must turn up nowhere: the
    // counts expected below add up to 14, this line left out.
    lines.push_back(placed(lines.size() + 1, ""));
    lines.back().standing = Standing::NoCode;
    file.values.push_back("Z");
    std::string note;
    const Categories categories = assignCategories(lines, file, note);
    EXPECT_EQ(note, "");
    std::vector<std::pair<std::string, std::size_t>> shown;
    for (const Category& c : categories.list) shown.push_back({c.name, c.lines});
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, std::size_t>>{
                  {"J", 3}, {"A", 2}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"F", 1}, {"G", 1}, {"Sonstige", 3}}));
    EXPECT_TRUE(categories.others);
    EXPECT_EQ(lines[1].category, 0u);   // J
    EXPECT_EQ(lines[12].category, 0u);  // J
    EXPECT_EQ(lines[10].category, 8u);  // H: Sonstige
    EXPECT_EQ(lines[13].category, 8u);  // empty: "ohne Angabe", among the rest

    // A file that holds fewer lines than the run: none at all.
    file.values.resize(3);
    // Three values now face fifteen lines. Values are matched by position, so a short file cannot
    // be used in part, and the reason is put into note.
    EXPECT_TRUE(assignCategories(lines, file, note).list.empty());
    EXPECT_NE(note.find("nicht für jede Zeile"), std::string::npos);
}

TEST(Categories, CrowdsAreJoinedWithinACategoryOnly)
{
    const lokator::MapFrame frame =
        lokator::readBorderFrame(" 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 0 \r\n").frame;
    // Two codes about 0.01 degrees apart, near enough on a map of this frame to fall under one
    // marker if nothing kept them separate.
    std::vector<PlaceLine> lines = {placed(1, "10117", 13.39, 52.52), placed(2, "10117", 13.39, 52.52),
                                    placed(3, "10119", 13.40, 52.53), placed(4, "10119", 13.40, 52.53)};
    lines[1].category = lines[3].category = 1;
    const double hit = hitSizeFor(frame, 351);
    const std::vector<Group> groups = groupLines(lines, frame, hit);
    ASSERT_EQ(groups.size(), 4u) << "a code's lines of two categories are two groups";
    const std::vector<Marker> markers = clusterGroups(groups, hit);
    ASSERT_EQ(markers.size(), 2u);
    for (const Marker& marker : markers) {
        EXPECT_EQ(marker.count, 2u);
        // A marker holds indices into groups, not copies, so the vector it was clustered from has
        // to be kept unchanged beside it.
        for (std::size_t g : marker.groups) EXPECT_EQ(groups[g].category, marker.category);
    }
}

TEST(Categories, AGroupNamesThemOnlyWhereEachStandsForEnoughLines)
{
    Categories categories;
    categories.list = {{"Nord", 0}, {"Süd", 0}};
    RegionGrouping grouping;
    // Each map goes from an index in categories.list to a number of lines. The second group has 2
    // lines of "Süd", one below the limit of 3; a count of exactly 3 is enough.
    for (const std::map<std::size_t, std::size_t>& counts :
         std::vector<std::map<std::size_t, std::size_t>>{{{0, 3}, {1, 4}}, {{0, 5}, {1, 2}}, {{1, 3}}}) {
        RegionGroup group;
        group.categories = counts;
        grouping.groups.push_back(group);
    }
    // Counts groups, not categories. One category below the limit silences the whole group, which
    // is why the second group's text is empty although its "Nord" has 5 lines.
    EXPECT_EQ(withholdSmallCategories(grouping, categories, 3), 1u);
    // The two last arguments stand between name and count and between entries. "Süd" comes first
    // with its 4 although it is second in the list.
    EXPECT_EQ(groupCategoriesText(grouping.groups[0], categories, " ", ", "), "Süd 4, Nord 3");
    EXPECT_EQ(groupCategoriesText(grouping.groups[1], categories, " ", ", "), "");
    EXPECT_EQ(groupCategoriesText(grouping.groups[2], categories, ": ", "; "), "Süd: 3");
    // A run without categories names none and withholds nothing.
    EXPECT_EQ(withholdSmallCategories(grouping, {}, 3), 0u);
    EXPECT_TRUE(grouping.groups[0].categories.empty());
}

// The page's legend and filter, and the slide's marks, by category.
TEST(Categories, ThePageAndTheSlideShowTheirMarks)
{
    const lokator::BorderFrame border = lokator::readBorderFrame(" 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 0 \r\n");
    std::vector<PlaceLine> lines = {placed(1, "10117", 13.39, 52.52), placed(2, "80331", 11.57, 48.14),
                                    placed(3, "80331", 11.57, 48.14)};
    tools::CategoryFile file;
    file.column = "Ortsgruppe";
    // The literal is broken before the "d" because a hex escape takes in as many hex digits as
    // follow: "\xBCd" would be read as a single, too large character.
    file.values = {"Nord",
                   "S\xC3\xBC"
                   "d",
                   "S\xC3\xBC"
                   "d"};
    std::string note;
    const Categories categories = assignCategories(lines, file, note);
    const IndexFiles files = buildIndexFiles(lines, border, {}, {}, {}, categories);
    // "Süd" with two lines becomes category 0 and "Nord" category 1. The filter works through
    // style rules alone, by :has on the state of its controls, so the page also needs the
    // @supports rule for browsers that lack the selector.
    for (const std::string part : {"<legend>Ortsgruppe: anzeigen</legend>",
                                   "<bdi>S\xC3\xBC"
                                   "d</bdi> · 2",
                                   "<bdi>Nord</bdi> · 1", "body:has(#fk2:not(:checked)) .kat.ka2{display:none}",
                                   "body:has(#nur1:checked) .kat:not(.ka1){display:none}",
                                   "@supports not selector(:has(a))", "<li id=\"m1\" class=\"kat ka"})
        EXPECT_NE(files.page.find(part), std::string::npos) << part;
    // The filter's controls take no id of the page's others (the markers'
    // hints are "nk1", "nw1", …).
    std::set<std::string> ids;
    // The search text is five characters long, hence the 5 to the start of the value. Its leading
    // space keeps attributes that merely end in "id" out. The filter rules address controls by id,
    // so a duplicate would tie a rule to the wrong element.
    for (std::size_t at = files.page.find(" id=\""); at != std::string::npos; at = files.page.find(" id=\"", at + 1)) {
        const std::size_t from = at + 5;
        const std::string id = files.page.substr(from, files.page.find('"', from) - from);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";
    }
    const std::string slide = slideSvg(files.slide);
    EXPECT_NE(slide.find(colourText(kCategoryColours[1])), std::string::npos) << "the second category's colour";
    EXPECT_NE(slide.find("<path d=\"M"), std::string::npos) << "its square";
    EXPECT_NE(slide.find("S\xC3\xBC"
                         "d \xC2\xB7 2"),
              std::string::npos)
        << "the legend's count";
    EXPECT_FALSE(slidePng(files.slide).empty());

    // Without categories the page has neither legend nor classes.
    const std::string plain = buildIndexFiles(lines, border, {}).page;
    EXPECT_EQ(plain.find("kategorien"), std::string::npos);
    EXPECT_EQ(plain.find(" kat "), std::string::npos);
}

// Every category's mark, then the forms a marker takes, guessed ones too:
// the legend stays above the credit on the slide and on the upright page.
TEST(CategoryMarks, AFullLegendFitsAboveTheCredit)
{
    Slide slide;
    slide.title = "Mitglieder";
    slide.total = "40 Eintr\xC3\xA4ge, 40 auf der Karte";
    slide.pictureWidth = 400;
    slide.pictureHeight = 540;
    // The loop runs up to and including kOwnCategories and so makes one entry more than there are
    // own categories, the place "Sonstige" takes in a full list. The legend adds three entries to
    // these, for the forms of the markers.
    for (std::size_t i = 0; i <= kOwnCategories; ++i) slide.categories.push_back("Ortsgruppe " + std::to_string(i));
    slide.markers = {{10, 10, 1, false, true, 0}, {50, 50, 12, true, true, 1}};
    const std::size_t entries = slideLegend(slide).size();
    ASSERT_EQ(entries, kOwnCategories + 4);
    for (const auto& [width, height] : {std::pair{1920.0, 1080.0}, {1358.0, 1920.0}}) {
        SCOPED_TRACE(width);
        const SlideLayout layout = slideLayout(slide, width, height);
        // From the first entry's top down to the last one's is one step fewer than there are
        // entries; the last symbol's own height comes on top.
        const double lastBottom =
            layout.legendTop + static_cast<double>(entries - 1) * layout.legendStep + 17 * layout.symbolScale;
        EXPECT_LT(lastBottom, layout.creditTop - layout.creditSize);
        EXPECT_GE(layout.legendSize, 18);
        if (width < height) {
            EXPECT_GT(layout.scale * slide.pictureHeight, height / 3) << "the map keeps its room";
        }
    }
}

TEST(CategoryFile, ReadsWhatItWritesAndNothingElse)
{
    const tools::CategoryFile file{"Gruppe\tA",
                                   12,
                                   "0123456789abcdef",
                                   {"Nord", "",
                                    "S\xC3\xBC"
                                    "d\r\n"}};
    // Values are stored one to a line, so tabs and line ends inside them must not survive. Each
    // such character becomes one space: the final CR LF comes back as two, while the empty value
    // keeps its position.
    const std::string text = tools::categoryFileText(file);
    const auto back = tools::parseCategoryFile(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->column, "Gruppe A");
    EXPECT_EQ(back->listSize, 12u);
    EXPECT_EQ(back->values, (std::vector<std::string>{"Nord", "",
                                                      "S\xC3\xBC"
                                                      "d  "}));
    // In turn: nothing at all, another format number, a list size that is no number, and a check
    // value of 4 digits instead of 16.
    for (const std::string bad : {"", "LOKATOR-Kategorien 2\nSpalte: a\nListe: 1 0123456789abcdef\n",
                                  "LOKATOR-Kategorien 1\nSpalte: a\nListe: x 0123456789abcdef\n",
                                  "LOKATOR-Kategorien 1\nSpalte: a\nListe: 1 0123\n"})
        EXPECT_FALSE(tools::parseCategoryFile(bad)) << bad;
    // Only a dot in the last path part starts an extension, so "ordner.x/orte" gets one appended.
    // A list that already ends in .kat, in either case, gets no name.
    EXPECT_EQ(tools::categoryFileName("LISTE.TXT"), "LISTE.KAT");
    EXPECT_EQ(tools::categoryFileName("ordner.x/orte"), "ordner.x/orte.KAT");
    EXPECT_EQ(tools::categoryFileName("ORTE.kat"), "");
}

}  // namespace
}  // namespace seite
