// From a map run on the bundled base data to the files of the web page.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "decoded_png.h"
#include "harness.h"

namespace {

using e2e::Workdir;

int colourAt(const std::string& bmp, int x, int y)
{
    const std::size_t offset = 118 + static_cast<std::size_t>(479 - y) * 320 + static_cast<std::size_t>(x / 2);
    const auto byte = static_cast<unsigned char>(bmp[offset]);
    return x % 2 == 0 ? byte >> 4 : byte & 15;
}

std::uint32_t paletteColour(const std::string& bmp, int colour)
{
    auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at])); };
    const std::size_t entry = 54 + 4 * static_cast<std::size_t>(colour);  // blue, green, red, 0
    return byte(entry + 2) << 16 | byte(entry + 1) << 8 | byte(entry);
}

// The lines of a page that begin with `prefix`.
std::vector<std::string> linesStarting(const std::string& page, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(prefix)) found.push_back(line);
    return found;
}

TEST(SeiteRun, TurnsTheBitmapOfAMapRunIntoPicturesAndPages)
{
    Workdir dir;
    for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir.copyData(file, file);
    ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "create", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
    const e2e::Result result = dir.seite();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "turned layout: karte.png, karte-klein.png, karte.html, karte-klein.html, index.html, orte.geojson and "
              "orte.csv written\n"
              "Auf den Webserver kopieren: index.html karte.html karte-klein.html karte.png karte-klein.png "
              "orte.geojson orte.csv\n");

    // Every pixel of the turned picture, in the bitmap's own colours.
    const std::string bmp = dir.read("LOKATOR.BMP");
    const auto large = seite_test::decodePng(dir.read("karte.png"));
    ASSERT_TRUE(large.ok) << large.message;
    ASSERT_EQ(large.width, 480);
    ASSERT_EQ(large.height, 640);
    int wrong = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 480; ++x)
            if (large.colourAt(x, y) != paletteColour(bmp, colourAt(bmp, 639 - y, x)) && ++wrong <= 5)
                ADD_FAILURE() << "karte.png pixel " << x << "," << y;

    // Half size: every block with ink is ink.
    const auto small = seite_test::decodePng(dir.read("karte-klein.png"));
    ASSERT_TRUE(small.ok) << small.message;
    ASSERT_EQ(small.width, 240);
    ASSERT_EQ(small.height, 320);
    const std::uint32_t ink = paletteColour(bmp, 15);
    int inkPixels = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            bool blockInk = false;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    blockInk = blockInk || colourAt(bmp, 639 - (2 * y + dy), 2 * x + dx) == 15;
            inkPixels += blockInk;
            if (blockInk && small.colourAt(x, y) != ink && ++wrong <= 5)
                ADD_FAILURE() << "karte-klein.png pixel " << x << "," << y << " lost its ink";
        }
    }
    EXPECT_GT(inkPixels, 500) << "the border is drawn";

    const std::size_t places = linesStarting(dir.read("LISTE.TXT"), "").size();
    const std::string largePage = dir.read("karte.html");
    const auto largeAreas = linesStarting(largePage, "<area shape=\"circle\" coords=\"");
    ASSERT_EQ(largeAreas.size(), places) << largePage;
    for (const std::string& area : largeAreas) {
        EXPECT_NE(area.find(",2\" "), std::string::npos) << area;
        EXPECT_NE(area.find(" title=\""), std::string::npos) << area;
    }
    EXPECT_NE(largePage.find(" alt=\"M\xC3\xBCnchen\" title=\"M\xC3\xBCnchen\" href=\"https://www.muenchen.de/\">"),
              std::string::npos);
    const std::string smallPage = dir.read("karte-klein.html");
    const auto smallAreas = linesStarting(smallPage, "<area shape=\"circle\" coords=\"");
    ASSERT_EQ(smallAreas.size(), places);
    for (const std::string& area : smallAreas) EXPECT_NE(area.find(",1\" "), std::string::npos) << area;
    EXPECT_NE(smallPage.find("<area shape=\"rect\" coords=\"1,1,240,320\""), std::string::npos);
}

TEST(SeiteRun, FindsTheWideLayoutOfAWideMap)
{
    // A border far wider than high: lokator lays the map out wide, north up.
    const std::string border = "0\r\n20\r\n50\r\n52\r\n5\r\n0\r\n50\r\n20\r\n50\r\n20\r\n52\r\n0\r\n52\r\n0\r\n50\r\n";
    const std::string table = "10000  2  51\r\n20000  5  50.5\r\n30000  8  51.5\r\n40000  18  51\r\n";
    struct Case {
        const char* what;
        std::string list;
    };
    const Case cases[] = {
        // 18 degrees east lies beyond 480 pixels across.
        {"a place far east", "10000 A\r\n20000 B\r\n30000 C\r\n40000 D\r\n"},
        // Every area would fit the turned picture too: the markers decide.
        {"places in the west only", "10000 A\r\n20000 B\r\n30000 C\r\n"},
    };
    for (const Case& c : cases) {
        Workdir dir;
        dir.write("LOKATOR.PLG", border);
        dir.write("LOKATOR.PLZ", table);
        dir.write("ORTE.TXT", c.list);
        const auto run = dir.lokator({"ORTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}});
        ASSERT_EQ(run.status, 0) << c.what << run.err;
        const e2e::Result result = dir.seite();
        ASSERT_EQ(result.status, 0) << c.what << result.err;
        EXPECT_TRUE(result.out.starts_with("wide layout: ")) << c.what << result.out;

        const std::string bmp = dir.read("LOKATOR.BMP");
        const auto large = seite_test::decodePng(dir.read("karte.png"));
        ASSERT_TRUE(large.ok) << large.message;
        ASSERT_EQ(large.width, 640);
        ASSERT_EQ(large.height, 480);
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (large.colourAt(x, y) != paletteColour(bmp, colourAt(bmp, x, y)) && ++wrong <= 5)
                    ADD_FAILURE() << c.what << ": karte.png pixel " << x << "," << y;
        EXPECT_NE(dir.read("karte-klein.html").find("<area shape=\"rect\" coords=\"1,1,320,240\""), std::string::npos)
            << c.what;
    }
}

}  // namespace
