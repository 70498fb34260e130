// Map runs on the bundled base data, with a fixed clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::Workdir;

const std::map<std::string, std::string> kFixedClock = {{"LOKATOR_TIME", "4523100"}};

void copyBaseData(const Workdir& dir)
{
    for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir.copyData(file, file);
}

int lineCount(const std::string& text)
{
    int lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

// Colour number of a screen pixel in LOKATOR.BMP (bottom row first, two pixels a byte).
int colourAt(const std::string& bmp, int x, int y)
{
    const std::size_t offset = 118 + static_cast<std::size_t>(479 - y) * 320 + static_cast<std::size_t>(x / 2);
    const auto byte = static_cast<unsigned char>(bmp[offset]);
    return x % 2 == 0 ? byte >> 4 : byte & 15;
}

struct Area {
    double a, b;
    int radius;
    std::string rest;
};

std::vector<Area> circleAreas(const std::string& map)
{
    std::vector<Area> areas;
    const std::string start = " <area shape=\"circle\" coords=\"";
    for (std::size_t at = 0; (at = map.find(start, at)) != std::string::npos;) {
        at += start.size();
        const auto quote = map.find('"', at);
        const auto end = map.find("\r\n", quote);
        const std::string coords = map.substr(at, quote - at);
        const auto first = coords.find(','), second = coords.find(',', first + 1);
        areas.push_back({std::stod(coords.substr(0, first)), std::stod(coords.substr(first + 1, second - first - 1)),
                         std::stoi(coords.substr(second + 1)), map.substr(quote + 1, end - quote - 1)});
        at = end;
    }
    return areas;
}

TEST(MapRun, ClickableAreasLieOverTheDrawnMarkers)
{
    Workdir dir;
    copyBaseData(dir);
    const auto result = dir.lokator({"LISTE.TXT", "KARTE", "create", "{4,2}"}, kFixedClock);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("Breite: 47.27"), std::string::npos) << result.out;

    const std::string bmp = dir.read("LOKATOR.BMP");
    ASSERT_EQ(bmp.size(), 153718u);
    const std::string map = dir.read("LOKATOR.MAP");
    const int places = lineCount(dir.read("LISTE.TXT"));
    EXPECT_EQ(lineCount(dir.read("LOKATOR.KOO")), places);
    EXPECT_EQ(lineCount(dir.read("LOKATOR.PMP")), places);
    EXPECT_EQ(map.rfind("</map>\r\n"), map.size() - 8);
    const std::string half = dir.read("LOKATOR2.MAP");
    EXPECT_NE(half.find(" <area shape=\"rect\" coords=\"1,1,240,320\" alt=\"Klick f&uuml;r gro&szlig;e interaktive "
                        "Karte\" title=\"Karte der Orte\" href=\"karte.html\">\r\n</map>\r\n"),
              std::string::npos);

    const std::vector<Area> areas = circleAreas(map);
    ASSERT_EQ(static_cast<int>(areas.size()), places);
    EXPECT_NE(areas[0].rest.find(R"( alt="Berlin" href="https://www.berlin.de/")"), std::string::npos);
    EXPECT_EQ(static_cast<int>(circleAreas(half).size()), places);
    for (const Area& area : areas) {
        EXPECT_EQ(area.radius, 2);
        // Turned back: image x = screen y, image y = 640 - screen x.
        const int x = static_cast<int>(std::nearbyint(640 - area.b));
        const int y = static_cast<int>(std::nearbyint(area.a));
        for (const auto& [dx, dy] : {std::pair{4, 0}, std::pair{-4, 0}, std::pair{0, 4}, std::pair{0, -4}}) {
            if (x + dx < 0 || x + dx >= 640 || y + dy < 0 || y + dy >= 480) continue;
            EXPECT_EQ(colourAt(bmp, x + dx, y + dy), 15) << "ring of the area at " << area.a << "," << area.b;
        }
    }
}

TEST(MapRun, TheClockDecidesEveryByte)
{
    Workdir first, second, other;
    for (const Workdir* dir : {&first, &second, &other}) {
        copyBaseData(*dir);
        ASSERT_EQ(dir->lokator({"LISTE.TXT", "create"}).status, 0);
    }
    // Markers on one spot, so that they must be moved apart.
    std::string crowd;
    for (int i = 0; i < 40; ++i) crowd += "10117 Berlin " + std::to_string(i) + "\r\n";
    for (const Workdir* dir : {&first, &second, &other}) dir->write("CROWD.TXT", crowd);
    ASSERT_EQ(first.lokator({"CROWD.TXT", "KARTE", "{3,1}"}, kFixedClock).status, 0);
    ASSERT_EQ(second.lokator({"CROWD.TXT", "KARTE", "{3,1}"}, kFixedClock).status, 0);
    ASSERT_EQ(other.lokator({"CROWD.TXT", "KARTE", "{3,1}"}, {{"LOKATOR_TIME", "17"}}).status, 0);
    for (const char* file : {"LOKATOR.BMP", "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.PMP"}) {
        EXPECT_EQ(first.read(file), second.read(file)) << file;
        EXPECT_NE(first.read(file), other.read(file)) << file;
    }
    // The crowd is spread out: no two markers share a stored place.
    const std::vector<Area> areas = circleAreas(first.read("LOKATOR.MAP"));
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_GT(std::hypot(areas[i].a - areas[j].a, areas[i].b - areas[j].b), 4) << i << " and " << j;
}

TEST(MapRun, ImageMapsAreLeftAloneWithoutTheMap)
{
    Workdir dir;
    copyBaseData(dir);
    dir.write("LOKATOR.MAP", "earlier\r\n");
    dir.write("LOKATOR2.MAP", "earlier too\r\n");
    ASSERT_EQ(dir.lokator({"LISTE.TXT", "create"}).status, 0);
    EXPECT_EQ(dir.read("LOKATOR.MAP"), "earlier\r\n");
    EXPECT_EQ(dir.read("LOKATOR2.MAP"), "earlier too\r\n");
    EXPECT_FALSE(dir.exists("LOKATOR.BMP"));
    EXPECT_EQ(dir.read("LOKATOR.PMP"), "");
}

TEST(MapRun, BorderFilesThatEndTheRun)
{
    struct Case {
        const char* what;
        const char* plg;  // nullptr: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, "Datei LOKATOR.PLG (Grenzen Deutschland) existiert nicht!\n"},
        {"empty", "", "Datei LOKATOR.PLG (Grenzen Deutschland) existiert nicht!\n"},
        {"no area", "5\r\n5\r\n47\r\n55\r\n0\r\n",
         "Datei LOKATOR.PLG (Grenzen Deutschland) hat keine Fl\xc3\xa4"
         "che!\n"},
    };
    for (const auto& c : cases) {
        Workdir dir;
        dir.copyData("LISTE.TXT", "LISTE.TXT");
        dir.write("LOKATOR.PLZ", "10117  13.39  52.52\r\n");
        if (c.plg != nullptr) dir.write("LOKATOR.PLG", c.plg);
        const auto result = dir.lokator({"LISTE.TXT", "KARTE"}, kFixedClock);
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(result.err, c.message) << c.what;
        EXPECT_FALSE(dir.exists("LOKATOR.KOO")) << c.what;
        EXPECT_FALSE(dir.exists("LOKATOR.BMP")) << c.what;
    }
}

}  // namespace

namespace {

// Every code of the bundled table on one map, far more markers than fit the
// screen side by side: the run must still come to its end.
TEST(MapRun, EveryCodeOfTheTable)
{
    Workdir dir;
    copyBaseData(dir);
    ASSERT_EQ(dir.lokator({"LISTE.TXT", "create"}).status, 0);
    const std::string table = dir.read("LOKATOR.PLZ");
    std::string list;
    for (std::size_t at = 0; at < table.size(); at = table.find("\r\n", at) + 2)
        list += table.substr(at, 5) + " Ort\r\n";
    dir.write("ALL.TXT", list);
    const auto result = dir.lokator({"ALL.TXT", "KARTE", "{4,2}"}, kFixedClock);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(lineCount(list), 8308);
    EXPECT_EQ(lineCount(dir.read("LOKATOR.PMP")), 8308);
    EXPECT_EQ(static_cast<int>(circleAreas(dir.read("LOKATOR2.MAP")).size()), 8308);
    EXPECT_EQ(dir.read("LOKATOR.BMP").size(), 153718u);
}

}  // namespace
