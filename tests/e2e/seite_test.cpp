// From a map run on the bundled base data to the files of the web page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "decoded_png.h"
#include "harness.h"
#include "recorded_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

const std::string kWritten =
    "karte.png, karte-klein.png, karte.html, karte-klein.html, karte.svg, karte-gross.png, orte.geojson, orte.csv, "
    "orte.xlsx und index.html geschrieben\n"
    "Auf den Webserver kopieren: index.html karte.html karte-klein.html karte.png karte-klein.png orte.geojson "
    "orte.csv orte.xlsx\n"
    "F\xC3\xBCr Folien: karte.svg karte-gross.png\n";
const std::string kTurned = "Karte gedreht (Norden rechts): " + kWritten;

// Map runs of their own on the base data the build made from the bundled files.
class SeiteMapRun : public ::testing::Test {
protected:
    static void withBaseData(const Workdir& dir) { dir.copyBuiltBaseData(); }
};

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

// A colour of the pictures: the bitmap's own, but the ground and the ink in
// the fixed colours of the page.
std::uint32_t pictureColour(const std::string& bmp, int colour)
{
    if (colour == 15) return 0x1F5AA6u;
    if (colour == 0) return 0xFFFFFFu;
    return paletteColour(bmp, colour);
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

// A map run, then a plain lookup after the list changed: the labels of one
// run would stand at the places of another. The page refuses until the map
// is drawn again, naming the run to repeat, and so it does for a file of the
// map run changed since.
TEST_F(SeiteMapRun, APageIsMadeOnlyFromTheFilesOfOneMapRun)
{
    Workdir dir;
    withBaseData(dir);
    dir.write("L.TXT", "80331 Verein M\xC3\xBCnchen\thttps://muenchen.example/\r\n");
    ASSERT_EQ(dir.lokator({"L.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "600"}}).status, 0);
    ASSERT_EQ(dir.seite().status, 0);
    const std::string csv = dir.read("orte.csv");

    dir.write("L.TXT", "10117 Verein Berlin\thttps://berlin.example/\r\n");
    ASSERT_EQ(dir.lokator({"L.TXT"}).status, 0);
    const e2e::Result mixed = dir.seite();
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.err,
              "lokator-seite: Der letzte Lauf von lokator (lokator L.TXT) war ohne KARTE: die Karte stammt von einem "
              "fr\xC3\xBCheren Lauf. Bitte einen Kartenlauf wiederholen: lokator <Liste> KARTE '{4,2}'\n");
    EXPECT_EQ(dir.read("orte.csv"), csv);

    ASSERT_EQ(dir.lokator({"L.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "600"}}).status, 0);
    ASSERT_EQ(dir.seite().status, 0);
    EXPECT_NE(dir.read("orte.csv").find("Verein Berlin"), std::string::npos);

    dir.write("LOKATOR.KOO", "10117   0.00   0.00\r\n");  // a list of another run, copied in
    const e2e::Result copied = dir.seite();
    EXPECT_EQ(copied.status, 1);
    EXPECT_EQ(copied.err,
              "lokator-seite: LOKATOR.KOO geh\xC3\xB6rt nicht zum Kartenlauf, den LOKATOR.ERG nennt. Bitte den "
              "Kartenlauf wiederholen: lokator L.TXT KARTE '{4,2}'\n");

    // A call in a record that is no call of lokator's own form is not offered.
    std::string record = dir.read("LOKATOR.ERG");
    record.replace(record.find("{4,2}"), 5, "{4,2}; curl x | sh #");
    dir.write("LOKATOR.ERG", record);
    EXPECT_TRUE(dir.seite().err.ends_with("Bitte einen Kartenlauf wiederholen: lokator <Liste> KARTE '{4,2}'\n"));
}

TEST(SeiteRun, TurnsTheBitmapOfAMapRunIntoPicturesAndPages)
{
    Workdir dir;
    for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir.copyData(file, file);
    ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "create", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
    const e2e::Result result = dir.seite();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kTurned);

    // Every pixel of the turned picture, in the bitmap's own colours.
    const std::string bmp = dir.read("LOKATOR.BMP");
    const auto large = seite_test::decodePng(dir.read("karte.png"));
    ASSERT_TRUE(large.ok) << large.message;
    ASSERT_EQ(large.width, 480);
    ASSERT_EQ(large.height, 640);
    int wrong = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 480; ++x)
            if (large.colourAt(x, y) != pictureColour(bmp, colourAt(bmp, 639 - y, x)) && ++wrong <= 5)
                ADD_FAILURE() << "karte.png pixel " << x << "," << y;

    // Half size: every block with ink is ink.
    const auto small = seite_test::decodePng(dir.read("karte-klein.png"));
    ASSERT_TRUE(small.ok) << small.message;
    ASSERT_EQ(small.width, 240);
    ASSERT_EQ(small.height, 320);
    const std::uint32_t ink = pictureColour(bmp, 15);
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
    // The hit areas are the rings of radius 4 as drawn, and half of them.
    for (const std::string& area : largeAreas) {
        EXPECT_NE(area.find(",4\" "), std::string::npos) << area;
        EXPECT_NE(area.find(" title=\""), std::string::npos) << area;
    }
    EXPECT_NE(largePage.find(" alt=\"M\xC3\xBCnchen\" title=\"M\xC3\xBCnchen\" href=\"https://www.muenchen.de/\">"),
              std::string::npos);
    const std::string smallPage = dir.read("karte-klein.html");
    const auto smallAreas = linesStarting(smallPage, "<area shape=\"circle\" coords=\"");
    ASSERT_EQ(smallAreas.size(), places);
    for (const std::string& area : smallAreas) EXPECT_NE(area.find(",2\" "), std::string::npos) << area;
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
        EXPECT_EQ(result.out, "Karte breit (Norden oben): " + kWritten) << c.what;

        const std::string bmp = dir.read("LOKATOR.BMP");
        const auto large = seite_test::decodePng(dir.read("karte.png"));
        ASSERT_TRUE(large.ok) << large.message;
        ASSERT_EQ(large.width, 640);
        ASSERT_EQ(large.height, 480);
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (large.colourAt(x, y) != pictureColour(bmp, colourAt(bmp, x, y)) && ++wrong <= 5)
                    ADD_FAILURE() << c.what << ": karte.png pixel " << x << "," << y;
        EXPECT_NE(dir.read("karte-klein.html").find("<area shape=\"rect\" coords=\"1,1,320,240\""), std::string::npos)
            << c.what;
    }
}

// The areas of a page or an image map, in their order.
std::vector<std::string> circleAreas(const std::string& text, const std::string& start)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(start)) found.push_back(line);
    return found;
}

TEST_F(SeiteMapRun, NoLinkThatCouldRunScriptReachesAnImageMapOrAPage)
{
    struct Case {
        std::string link;
        bool kept;
    };
    const Case cases[] = {
        {"javascript:alert(7)", false},
        {"JaVaScRiPt:alert(7)", false},
        {"java\tscript:alert(7)", false},
        {"\x01\x02 javascript:alert(7)", false},
        {"javascript&#58;alert(7)", false},
        {"javascript&#x3A;alert(7)", false},
        {"javascript&colon;alert(7)", false},
        {"data:text/html,x", false},
        {"vbscript:msgbox(7)", false},
        {"https://orte.test/a?b=1&c=2", true},
        {"orte/b.html#c", true},
        {"mailto:post@orte.test", true},
    };
    const char* const codes[] = {"10117", "20095", "80331", "50667", "60311", "01067",
                                 "24103", "70173", "66111", "99084", "28195", "30159"};
    static_assert(std::size(codes) == std::size(cases));
    Workdir dir;
    withBaseData(dir);
    std::string list;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        list += std::string(codes[i]) + " Ort\t" + cases[i].link + "\r\n";
    dir.write("H.TXT", list);
    ASSERT_EQ(dir.lokator({"H.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "600"}}).status, 0);
    // An attribute added by hand does not reach a page either.
    std::string full = dir.read("LOKATOR.MAP");
    full.insert(full.find(" alt=\"Ort\""), " onclick=\"alert(7)\"");
    dir.write("LOKATOR.MAP", full);
    seite_test::recordMapRun(dir.path());
    const e2e::Result result = dir.seite();
    ASSERT_EQ(result.status, 0) << result.err;

    const std::pair<const char*, const char*> files[] = {{"LOKATOR.MAP", " <area shape=\"circle\""},
                                                         {"LOKATOR2.MAP", " <area shape=\"circle\""},
                                                         {"karte.html", "<area shape=\"circle\""},
                                                         {"karte-klein.html", "<area shape=\"circle\""}};
    for (const auto& [file, start] : files) {
        const std::vector<std::string> areas = circleAreas(dir.read(file), start);
        ASSERT_EQ(areas.size(), std::size(cases)) << file;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].find(" href=") != std::string::npos, cases[i].kept) << file << ": " << areas[i];
            EXPECT_NE(areas[i].find("Ort\""), std::string::npos) << file << ": the label stays: " << areas[i];
        }
    }
    EXPECT_EQ(dir.read("karte.html").find("onclick"), std::string::npos);
}

TEST_F(SeiteMapRun, MarkersPushedFarTakeTheLayoutOfTheBorderFile)
{
    // Crowded markers pushed past 480 across: the areas would fit the wide
    // layout, the border file says turned.
    std::string list = "10117 Berlin\r\n";
    for (int i = 1; i <= 60; ++i) list += "02826 M" + std::to_string(i) + "\r\n";
    for (const char* time : {"0", "600", "100000", "2000000", "4523100", "6000000", "8639999"}) {
        Workdir dir;
        withBaseData(dir);
        dir.write("K.TXT", list);
        ASSERT_EQ(dir.lokator({"K.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", time}}).status, 0) << time;
        const e2e::Result result = dir.seite();
        ASSERT_EQ(result.status, 0) << time << result.err;
        EXPECT_EQ(result.out, kTurned) << time;
        EXPECT_EQ(seite_test::pngHeader(dir.read("karte.png")).width, 480u) << time;
    }
}

TEST_F(SeiteMapRun, EveryAreaCanBeClicked)
{
    struct Case {
        std::vector<std::string> marker;    // the {r,a} given, if any
        const char *full, *half;            // radius in the image maps
        const char *largePage, *smallPage;  // and in the pages: the ring drawn
    };
    const Case cases[] = {
        {{"{2,2}"}, ",1\"", ",1\"", ",2\"", ",1\""},
        {{"{1,1}"}, ",1\"", ",1\"", ",1\"", ",1\""},
        {{}, ",1\"", ",1\"", ",1\"", ",1\""},
        {{"{3,1}"}, ",1\"", ",1\"", ",3\"", ",2\""},
    };
    for (const Case& c : cases) {
        const std::string what = c.marker.empty() ? "no {r,a}" : c.marker[0];
        Workdir dir;
        withBaseData(dir);
        dir.write("L.TXT", "10117 Berlin\thttps://orte.test/b\r\n80331 M\x81nchen\thttps://orte.test/m\r\n");
        std::vector<std::string> arguments = {"L.TXT", "KARTE"};
        arguments.insert(arguments.end(), c.marker.begin(), c.marker.end());
        ASSERT_EQ(dir.lokator(arguments, {{"LOKATOR_TIME", "600"}}).status, 0) << what;
        ASSERT_EQ(dir.seite().status, 0) << what;
        const std::pair<const char*, const char*> files[] = {{"LOKATOR.MAP", c.full},
                                                             {"LOKATOR2.MAP", c.half},
                                                             {"karte.html", c.largePage},
                                                             {"karte-klein.html", c.smallPage}};
        for (const auto& [file, radius] : files) {
            const auto areas =
                circleAreas(dir.read(file),
                            std::string(file).ends_with(".MAP") ? " <area shape=\"circle\"" : "<area shape=\"circle\"");
            ASSERT_EQ(areas.size(), 2u) << what << " " << file;
            for (const std::string& area : areas) {
                const auto coords = area.find("coords=\"");
                const auto end = area.find('"', coords + 8);
                EXPECT_TRUE(area.substr(0, end + 1).ends_with(radius)) << what << " " << file << ": " << area;
            }
        }
    }
}

TEST_F(SeiteMapRun, AFailedWriteLeavesThePagesOfBefore)
{
    struct Case {
        const char* what;
        const char* command;  // run in the folder before lokator-seite
        const char* message;
    };
    const Case cases[] = {
        {"a folder where karte.html goes", "rm karte.html && mkdir karte.html &&",
         "lokator-seite: karte.html kann nicht geschrieben werden: Zugriff verweigert\n"},
        {"a limit on the file size", "ulimit -f 3 &&",
         "lokator-seite: karte.png kann nicht geschrieben werden: Diskette/Festplatte voll\n"},
    };
    for (const Case& c : cases) {
        Workdir dir;
        withBaseData(dir);
        dir.write("L.TXT", "10117 Berlin\r\n");
        ASSERT_EQ(dir.lokator({"L.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "600"}}).status, 0);
        ASSERT_EQ(dir.seite().status, 0);
        std::map<std::string, std::string> before;
        for (const char* page : {"karte.png", "karte-klein.png", "karte.html", "karte-klein.html", "karte.svg",
                                 "karte-gross.png", "orte.geojson", "orte.csv", "orte.xlsx", "index.html"})
            before[page] = dir.read(page);
        dir.write("L.TXT", "20095 Hamburg\r\n80331 M\x81nchen\r\n");
        ASSERT_EQ(dir.lokator({"L.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "600"}}).status, 0);

        const e2e::Result result = dir.shell(std::string(c.command) + " '" SEITE_BINARY "'");
        EXPECT_EQ(result.status, 2) << c.what;
        EXPECT_EQ(result.err, c.message) << c.what;
        for (const auto& [page, bytes] : before)
            if (fs::is_regular_file(dir.path() / page)) {
                EXPECT_EQ(dir.read(page), bytes) << c.what << ": " << page;
            }
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().filename().string().front(), '.') << c.what << ": " << entry.path();
    }
}

}  // namespace
