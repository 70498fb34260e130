// The image maps read back: complete files only, texts made UTF-8, and the
// layout they were written for.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "image_map.h"
#include "platform/graphics_screen.h"

namespace {

using seite::ImageMap;
using seite::InputError;
using seite::Layout;

const std::string kOpening = "<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n";
const std::string kBerlin =
    " <area shape=\"circle\" coords=\"374.4448,223.4554,2\" alt=\"Berlin &amp; Umland\" "
    "href=\"https://a.test/?x=1&amp;y=2\">\r\n";
const std::string kLeipzig = " <area shape=\"circle\" coords=\"-3.5,307.7069,2\" alt=\"Leipzig\">\r\n";
const std::string kClosing = "</map>\r\n";

std::string valueOf(const seite::Area& area, const char* name)
{
    const std::string* value = area.find(name);
    return value == nullptr ? "(none)" : *value;
}

TEST(ParseImageMap, ReadsTheAreasOfACompleteFile)
{
    const ImageMap map = seite::parseImageMap(kOpening + kBerlin + kLeipzig + kClosing, "LOKATOR.MAP");
    EXPECT_EQ(map.name, "LOKATOR");
    ASSERT_EQ(map.areas.size(), 2u);
    EXPECT_EQ(valueOf(map.areas[0], "alt"), "Berlin &amp; Umland");
    EXPECT_EQ(valueOf(map.areas[0], "href"), "https://a.test/?x=1&amp;y=2");
    EXPECT_EQ(valueOf(map.areas[1], "href"), "(none)");
    const auto circles = map.circles();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_DOUBLE_EQ(circles[0].x, 374.4448);
    EXPECT_DOUBLE_EQ(circles[0].y, 223.4554);
    EXPECT_DOUBLE_EQ(circles[0].radius, 2);
    EXPECT_DOUBLE_EQ(circles[1].x, -3.5);

    // The half-size map ends with its rectangle; lines ended by LF alone do as well.
    const ImageMap half = seite::parseImageMap(
        "<map name=\"LOKATOR2\" id=\"LOKATOR2\">\n <area shape=\"rect\" coords=\"1,1,240,320\" alt=\"Klick\" "
        "title=\"Karte der Orte\" href=\"karte.html\">\n</map>\n",
        "LOKATOR2.MAP");
    EXPECT_EQ(half.name, "LOKATOR2");
    ASSERT_EQ(half.areas.size(), 1u);
    EXPECT_TRUE(half.circles().empty());
    EXPECT_EQ(valueOf(half.areas[0], "title"), "Karte der Orte");

    // Ended by CR LF, a lone LF is part of a label (it cannot stay in a page).
    const ImageMap stray = seite::parseImageMap(
        kOpening + " <area shape=\"circle\" coords=\"1,2,2\" alt=\"a\nb\">\r\n" + kClosing, "LOKATOR.MAP");
    ASSERT_EQ(stray.areas.size(), 1u);
    EXPECT_EQ(valueOf(stray.areas[0], "alt"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(ParseImageMap, RefusesFilesThatAMapRunDoesNotLeave)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "LOKATOR.MAP is empty"},
        {"run ended after an area", kOpening + kBerlin, "LOKATOR.MAP lacks its closing line </map>"},
        {"run ended in an area line", kOpening + kBerlin.substr(0, 30), "LOKATOR.MAP lacks its closing line </map>"},
        {"only the opening line", kOpening, "LOKATOR.MAP lacks its closing line </map>"},
        {"text after the end", kOpening + kClosing + kBerlin, "LOKATOR.MAP line 3 follows the closing line"},
        {"no opening line", kBerlin + kClosing, "LOKATOR.MAP does not begin with the line <map name=...>"},
        {"not an area", kOpening + "<p>hello</p>\r\n" + kClosing, "LOKATOR.MAP line 2 is not an area line"},
        {"a quote too many", kOpening + " <area shape=\"circle\" coords=\"1,2,3\" alt=\"a\"b\">\r\n" + kClosing,
         "LOKATOR.MAP line 2 is not an area line"},
        {"no coordinates", kOpening + " <area shape=\"circle\" alt=\"a\">\r\n" + kClosing,
         "LOKATOR.MAP line 2 is an area without shape or coordinates"},
        {"two coordinates", kOpening + " <area shape=\"circle\" coords=\"1,2\" alt=\"a\">\r\n" + kClosing,
         "LOKATOR.MAP line 2 has no circle coordinates"},
    };
    for (const Case& c : cases) {
        try {
            seite::parseImageMap(c.bytes, "LOKATOR.MAP");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(TextAsUtf8, TakesValidUtf8AsItIsAndAnythingElseAsCodePage437)
{
    struct Case {
        const char* what;
        std::string bytes, utf8;
    };
    const Case cases[] = {
        {"ASCII", "Berlin", "Berlin"},
        {"code page 437",
         "M\x81nchen, K\x94ln, Stra\xE1"
         "e",
         "M\xC3\xBC"
         "nchen, K\xC3\xB6ln, Stra\xC3\x9F"
         "e"},
        {"UTF-8",
         "M\xC3\xBC"
         "nchen \xE2\x82\xAC \xF0\x9F\x97\xBA",
         "M\xC3\xBC"
         "nchen \xE2\x82\xAC \xF0\x9F\x97\xBA"},
        {"overlong form", "\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},
        {"surrogate", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},
        {"cut sequence", "K\xC3", "K\xE2\x94\x9C"},
        {"control characters",
         std::string("a\x01"
                     "b\tc\x7F",
                     6),
         "a\xEF\xBF\xBD"
         "b\tc\xEF\xBF\xBD"},
        {"C1 control in UTF-8", "a\xC2\x85", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(seite::textAsUtf8(c.bytes), c.utf8) << c.what;
}

TEST(ParseImageMap, DecidesTheEncodingForTheWholeFile)
{
    // One byte that is not UTF-8 makes the whole file code page 437: the
    // input list had one encoding, and "\xC3\xB6" there is two characters.
    const std::string utf8Area = " <area shape=\"circle\" coords=\"1,2,2\" alt=\"K\xC3\xB6ln\">\r\n";
    const std::string cp437Area = " <area shape=\"circle\" coords=\"3,4,2\" alt=\"M\x81nchen\">\r\n";
    const ImageMap utf8 = seite::parseImageMap(kOpening + utf8Area + kClosing, "LOKATOR.MAP");
    EXPECT_EQ(valueOf(utf8.areas[0], "alt"), "K\xC3\xB6ln");
    const ImageMap mixed = seite::parseImageMap(kOpening + utf8Area + cp437Area + kClosing, "LOKATOR.MAP");
    EXPECT_EQ(valueOf(mixed.areas[0], "alt"), "K\xE2\x94\x9C\xE2\x95\xA2ln");
    EXPECT_EQ(valueOf(mixed.areas[1], "alt"), "M\xC3\xBCnchen");
    // The map's name goes into the page beside the areas: the same rule.
    const ImageMap named =
        seite::parseImageMap("<map name=\"K\x94ln\x01\" id=\"K\x94ln\">\r\n" + utf8Area + kClosing, "LOKATOR.MAP");
    EXPECT_EQ(named.name, "K\xC3\xB6ln\xEF\xBF\xBD");
    EXPECT_EQ(valueOf(named.areas[0], "alt"), "K\xE2\x94\x9C\xE2\x95\xA2ln");
}

seite::Picture blankScreen()
{
    seite::Picture screen;
    screen.width = lokator::GraphicsScreen::kWidth;
    screen.height = lokator::GraphicsScreen::kHeight;
    screen.pixels.assign(static_cast<std::size_t>(screen.width) * screen.height, 0);
    return screen;
}

// A marker of radius 4 (area radius 2) at a screen point.
void drawMarker(seite::Picture& screen, int x, int y)
{
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (dx * dx + dy * dy >= 9 && dx * dx + dy * dy <= 16) screen.pixels[(y + dy) * screen.width + x + dx] = 15;
}

TEST(InferLayout, FromTheAreasAndWhereTheMarkersAre)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<seite::Circle> circles;
        std::vector<std::pair<int, int>> markers;  // screen points
        Layout layout;
    };
    const Case cases[] = {
        {"no areas", {}, {}, Layout::Turned},
        {"beyond 480 across", {{600, 100, 2}, {100, 100, 2}}, {}, Layout::Wide},
        {"beyond 480 down", {{100, 100, 2}, {100, 600, 2}}, {}, Layout::Turned},
        {"beyond 480 down despite markers", {{100, 600, 2}}, {{100, 100}}, Layout::Turned},
        // Areas that fit both: turned, area (200, 340) is screen (300, 200).
        {"markers where turned areas lie", {{200, 340, 2}, {50, 100, 2}}, {{300, 200}, {540, 50}}, Layout::Turned},
        {"markers where wide areas lie", {{200, 340, 2}, {50, 100, 2}}, {{200, 340}, {50, 100}}, Layout::Wide},
        {"fit both, nothing drawn", {{200, 340, 2}}, {}, Layout::Turned},
        {"outside both", {{-10, 700, 2}}, {}, Layout::Turned},
        // Numbers a map run never writes: they add no ink, or all of it to
        // both layouts alike, and the markers still decide.
        {"far off, not numbers, huge rings",
         {{200, 340, 2},
          {1e300, 1, 2},
          {kNaN, 20, 2},
          {20, kNaN, 2},
          {10, 10, 1e9},
          {700, 20, 1e12},
          {5, 5, kInf},
          {5, 5, -kInf},
          {-kInf, 5, 2}},
         {{200, 340}},
         Layout::Wide},
    };
    for (const Case& c : cases) {
        seite::Picture screen = blankScreen();
        for (const auto& [x, y] : c.markers) drawMarker(screen, x, y);
        EXPECT_EQ(seite::inferLayout(c.circles, screen), c.layout) << c.what;
    }
}

TEST(FitFallbackArea, StretchesTheRectangleOverAWidePicture)
{
    const std::string half =
        "<map name=\"LOKATOR2\" id=\"LOKATOR2\">\r\n <area shape=\"circle\" coords=\"1,1,240\" alt=\"a\">\r\n"
        " <area shape=\"rect\" coords=\"1,1,240,320\" alt=\"b\" href=\"karte.html\">\r\n</map>\r\n";
    ImageMap wide = seite::parseImageMap(half, "LOKATOR2.MAP");
    seite::fitFallbackArea(wide, 320, 240);
    EXPECT_EQ(valueOf(wide.areas[0], "coords"), "1,1,240");
    EXPECT_EQ(valueOf(wide.areas[1], "coords"), "1,1,320,240");
    ImageMap turned = seite::parseImageMap(half, "LOKATOR2.MAP");
    seite::fitFallbackArea(turned, 240, 320);
    EXPECT_EQ(valueOf(turned.areas[1], "coords"), "1,1,240,320");
}

}  // namespace
