// lokator-seite run in a folder as a map run leaves it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "decoded_png.h"
#include "map/bitmap.h"
#include "platform/graphics_screen.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const std::string kFullMap =
    "<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n"
    " <area shape=\"circle\" coords=\"200,340,2\" alt=\"Ort\" href=\"https://ort.test/\">\r\n"
    "</map>\r\n";
const std::string kHalfMap =
    "<map name=\"LOKATOR2\" id=\"LOKATOR2\">\r\n"
    " <area shape=\"circle\" coords=\"100,170,1\" alt=\"Ort\" href=\"https://ort.test/\">\r\n"
    " <area shape=\"rect\" coords=\"1,1,240,320\" alt=\"Klick f&uuml;r gro&szlig;e interaktive Karte\" "
    "title=\"Karte der Orte\" href=\"karte.html\">\r\n"
    "</map>\r\n";

std::string bitmapWithMarker()
{
    lokator::Surface screen(lokator::GraphicsScreen::kWidth, lokator::GraphicsScreen::kHeight);
    lokator::drawLine(screen, 20, 20, 600, 20, 15);
    lokator::drawCircle(screen, 300, 200, 4, 15);
    lokator::drawCircle(screen, 300, 200, 3, 15);
    std::array<std::int32_t, 16> palette{};
    palette[15] = 63 + 256 * 63 + 65536 * 63;
    return lokator::bitmapBytes(screen, palette);
}

class SeiteCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lokator-seite-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writeRun(const std::string& bitmap, const std::string& fullMap, const std::string& halfMap) const
    {
        writeFile(dir_ / "LOKATOR.BMP", bitmap);
        writeFile(dir_ / "LOKATOR.MAP", fullMap);
        writeFile(dir_ / "LOKATOR2.MAP", halfMap);
        writeIndexInputs();
    }

    // What index.html reads besides: the coordinates of the one place, no
    // guessed line, the border file's bounds.
    void writeIndexInputs(const char* koo = "LOKATOR.KOO", const char* log = "LOKATOR.LOG",
                          const char* plg = "LOKATOR.PLG") const
    {
        writeFile(dir_ / koo, "10117  13.39  52.52\r\n");
        writeFile(dir_ / log, "");
        writeFile(dir_ / plg, " 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 0 \r\n");
    }

    Result run(const std::string& arguments = "") const
    {
        const std::string command = "cd '" + dir_.string() + "' && '" SEITE_BINARY "' " + arguments + " >../" +
                                    dir_.filename().string() + ".out 2>../" + dir_.filename().string() + ".err";
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const fs::path out = dir_.string() + ".out", err = dir_.string() + ".err";
        result.out = readFile(out);
        result.err = readFile(err);
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // Every name in the folder, so that no stray temporary file goes unseen.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename().string());
        return found;
    }

    fs::path dir_;
};

TEST_F(SeiteCli, WritesThePicturesAndPagesAndNothingElse)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    const Result result = run();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "turned layout: karte.png, karte-klein.png, karte.html, karte-klein.html, index.html, orte.geojson and "
              "orte.csv written\n"
              "Auf den Webserver kopieren: index.html karte.html karte-klein.html karte.png karte-klein.png "
              "orte.geojson orte.csv\n");
    EXPECT_EQ(names(),
              (std::set<std::string>{"LOKATOR.BMP", "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.KOO", "LOKATOR.LOG",
                                     "LOKATOR.PLG", "karte.png", "karte-klein.png", "karte.html", "karte-klein.html",
                                     "index.html", "orte.geojson", "orte.csv"}));

    const auto large = seite_test::decodePng(readFile(dir_ / "karte.png"));
    ASSERT_TRUE(large.ok) << large.message;
    EXPECT_EQ(large.width, 480);
    EXPECT_EQ(large.height, 640);
    EXPECT_EQ(large.colourAt(20, 619), 0xFCFCFCu) << "the line at the screen's top runs down the left side";
    EXPECT_EQ(large.colourAt(204, 339), 0xFCFCFCu) << "the ring right of the area centre 200,340";
    const auto small = seite_test::decodePng(readFile(dir_ / "karte-klein.png"));
    ASSERT_TRUE(small.ok) << small.message;
    EXPECT_EQ(small.width, 240);
    EXPECT_EQ(small.height, 320);
    EXPECT_EQ(small.colourAt(10, 309), 0xFCFCFCu);

    const std::string largePage = readFile(dir_ / "karte.html");
    EXPECT_NE(largePage.find("<img src=\"karte.png\" width=\"480\" height=\"640\""), std::string::npos);
    EXPECT_NE(largePage.find("<area shape=\"circle\" coords=\"200,340,2\" alt=\"Ort\" title=\"Ort\""),
              std::string::npos);
    const std::string smallPage = readFile(dir_ / "karte-klein.html");
    EXPECT_NE(smallPage.find("<img src=\"karte-klein.png\" width=\"240\" height=\"320\""), std::string::npos);
    EXPECT_NE(smallPage.find("coords=\"1,1,240,320\""), std::string::npos);
    const auto mode = fs::status(dir_ / "karte.html").permissions();
    EXPECT_NE(mode & fs::perms::others_read, fs::perms::none) << "a page is for others to read";
}

TEST_F(SeiteCli, FindsTheRunsFilesWithoutRegardToCase)
{
    writeFile(dir_ / "lokator.bmp", bitmapWithMarker());
    writeFile(dir_ / "Lokator.Map", kFullMap);
    writeFile(dir_ / "lokator2.map", kHalfMap);
    writeIndexInputs("lokator.koo", "Lokator.Log", "lokator.PLG");
    const Result result = run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir_ / "index.html"));
}

TEST_F(SeiteCli, TheLayoutStatedWinsAndAWidePictureIsNotTurned)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    const Result result = run("--layout=wide");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 12), "wide layout:");
    const auto header = seite_test::pngHeader(readFile(dir_ / "karte.png"));
    EXPECT_EQ(header.width, 640u);
    EXPECT_EQ(header.height, 480u);
    const std::string smallPage = readFile(dir_ / "karte-klein.html");
    EXPECT_NE(smallPage.find("<img src=\"karte-klein.png\" width=\"320\" height=\"240\""), std::string::npos);
    EXPECT_NE(smallPage.find("coords=\"1,1,320,240\""), std::string::npos) << "the fallback covers the picture";
    EXPECT_EQ(run("--layout turned").status, 0);
    EXPECT_EQ(seite_test::pngHeader(readFile(dir_ / "karte.png")).width, 480u);
}

TEST_F(SeiteCli, BadInputEndsWithAMessageAndLeavesThePagesOfBefore)
{
    const std::string bitmap = bitmapWithMarker();
    struct Case {
        const char* what;
        const char* bitmap;  // nullptr: none; "short": cut; "header": another header
        std::string fullMap, halfMap;
        const char* message;
    };
    const Case cases[] = {
        {"no bitmap", nullptr, kFullMap, kHalfMap,
         "lokator-seite: LOKATOR.BMP not found: run 'lokator LIST KARTE {r,a}' in this folder first\n"},
        {"short bitmap", "short", kFullMap, kHalfMap,
         "lokator-seite: LOKATOR.BMP holds 100000 bytes, a map run writes 153718: the run did not finish it\n"},
        {"another header", "header", kFullMap, kHalfMap,
         "lokator-seite: LOKATOR.BMP is not the bitmap of a map run (640 x 480 pixels, 16 colours, 153718 "
         "bytes)\n"},
        {"map without its end", "", kFullMap.substr(0, kFullMap.size() - 8), kHalfMap,
         "lokator-seite: LOKATOR.MAP lacks its closing line </map>: the map run that wrote it ended early\n"},
        {"half map without its end", "", kFullMap, kHalfMap.substr(0, kHalfMap.size() - 8),
         "lokator-seite: LOKATOR2.MAP lacks its closing line </map>: the map run that wrote it ended early\n"},
        {"maps of two runs", "", kFullMap, "<map name=\"LOKATOR2\" id=\"LOKATOR2\">\r\n</map>\r\n",
         "lokator-seite: LOKATOR.MAP has 1 places and LOKATOR2.MAP 0: they are not of the same map run\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        std::string bytes = bitmap;
        if (c.bitmap != nullptr && std::string(c.bitmap) == "short") bytes.resize(100000);
        if (c.bitmap != nullptr && std::string(c.bitmap) == "header") bytes[28] = 8;
        writeRun(bytes, c.fullMap, c.halfMap);
        if (c.bitmap == nullptr) fs::remove(dir_ / "LOKATOR.BMP");
        writeFile(dir_ / "karte.html", "before");
        writeFile(dir_ / "index.html", "before too");
        const auto before = names();

        const Result result = run();
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(result.err, c.message) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        EXPECT_EQ(names(), before) << c.what;
        EXPECT_EQ(readFile(dir_ / "karte.html"), "before") << c.what;
        EXPECT_EQ(readFile(dir_ / "index.html"), "before too") << c.what;
    }
}

TEST_F(SeiteCli, AFileThatCannotBeWrittenLeavesNoTemporaryFile)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    fs::create_directory(dir_ / "karte.html");
    const Result result = run();
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("lokator-seite: cannot rename into karte.html: "), std::string::npos) << result.err;
    for (const std::string& name : names()) EXPECT_NE(name.front(), '.') << name;
    EXPECT_FALSE(fs::exists(dir_ / "karte-klein.html")) << "the small page leads to the large one";
    EXPECT_FALSE(fs::exists(dir_ / "index.html")) << "the page to publish comes last";
}

TEST_F(SeiteCli, CommandLine)
{
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: lokator-seite [--layout=turned|wide]\n")) << help.out;
    for (const char* part : {"karte.png", "karte-klein.png", "karte.html", "index.html", "--layout=LAYOUT",
                             "code page 437", "Exit status"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    EXPECT_EQ(run("-h").out, help.out);

    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--layout=up", "lokator-seite: unknown layout 'up' (turned or wide)\n"},
        {"--layout", "lokator-seite: option '--layout' needs turned or wide\n"},
        {"--colour", "lokator-seite: unknown option '--colour'\n"},
        {"LISTE.TXT",
         "lokator-seite: unexpected argument 'LISTE.TXT' (the files of the map run are read in this "
         "folder)\n"},
    };
    for (const Case& c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, std::string(c.message) + "Try 'lokator-seite --help' for more information.\n")
            << c.arguments;
        EXPECT_TRUE(names().empty()) << c.arguments;
    }
}

}  // namespace
