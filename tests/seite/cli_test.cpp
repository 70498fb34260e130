// lokator-seite run in a folder as a map run leaves it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "decoded_png.h"
#include "map/bitmap.h"
#include "platform/graphics_screen.h"
#include "recorded_run.h"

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

// Bounds of Germany and no outline: the map run lays it out turned.
const std::string kTallBorder = " 5.8 \r\n 15.1 \r\n 47.2 \r\n 55.1 \r\n 0 \r\n";
const std::string kWideBorder = " 0 \r\n 20 \r\n 50 \r\n 52 \r\n 0 \r\n";

const char* const kSummary =
    "Karte gedreht (Norden rechts): karte.png, karte-klein.png, karte.html, karte-klein.html, karte.svg, "
    "karte-gross.png, orte.geojson, orte.csv, orte.xlsx und index.html geschrieben\n"
    "Auf den Webserver kopieren: index.html karte.html karte-klein.html karte.png karte-klein.png orte.geojson "
    "orte.csv orte.xlsx\n"
    "F\xC3\xBCr Folien: karte.svg karte-gross.png\n";
// Outline and markers in the pictures: the page's ink, not the bitmap's colour 15.
constexpr unsigned kInk = 0x1F5AA6u;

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
        writeFile(dir_ / "LOKATOR.PLG", kTallBorder);
        writeIndexInputs();
    }

    // What index.html reads besides: the coordinates of the one place, no
    // guessed line.
    void writeIndexInputs(const char* koo = "LOKATOR.KOO", const char* log = "LOKATOR.LOG") const
    {
        writeFile(dir_ / koo, "10117  13.39  52.52\r\n");
        writeFile(dir_ / log, "");
        seite_test::recordMapRun(dir_);
    }

    // The record follows what a test changed in the run's files since.
    void rerecord() const
    {
        if (fs::exists(dir_ / "LOKATOR.ERG")) seite_test::recordMapRun(dir_);
    }

    // `before` goes in front of the command, in the same shell.
    Result run(const std::string& arguments = "", const std::string& before = "") const
    {
        rerecord();
        const std::string command = "cd '" + dir_.string() + "' && " + before + " '" SEITE_BINARY "' " + arguments +
                                    " >../" + dir_.filename().string() + ".out 2>../" + dir_.filename().string() +
                                    ".err";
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
    EXPECT_EQ(result.out, kSummary);
    EXPECT_EQ(names(), (std::set<std::string>{
                           "LOKATOR.BMP", "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.KOO", "LOKATOR.LOG", "LOKATOR.ERG",
                           "LOKATOR.PLG", "karte.png", "karte-klein.png", "karte.html", "karte-klein.html", "karte.svg",
                           "karte-gross.png", "index.html", "orte.geojson", "orte.csv", "orte.xlsx"}));

    const auto large = seite_test::decodePng(readFile(dir_ / "karte.png"));
    ASSERT_TRUE(large.ok) << large.message;
    EXPECT_EQ(large.width, 480);
    EXPECT_EQ(large.height, 640);
    EXPECT_EQ(large.colourAt(20, 619), kInk) << "the line at the screen's top runs down the left side";
    EXPECT_EQ(large.colourAt(204, 339), kInk) << "the ring right of the area centre 200,340";
    const auto small = seite_test::decodePng(readFile(dir_ / "karte-klein.png"));
    ASSERT_TRUE(small.ok) << small.message;
    EXPECT_EQ(small.width, 240);
    EXPECT_EQ(small.height, 320);
    EXPECT_EQ(small.colourAt(10, 309), kInk);

    // The hit areas are the drawn ring of radius 4, and half of it.
    const std::string largePage = readFile(dir_ / "karte.html");
    EXPECT_NE(largePage.find("<img src=\"karte.png\" width=\"480\" height=\"640\""), std::string::npos);
    EXPECT_NE(largePage.find("<area shape=\"circle\" coords=\"200,340,4\" alt=\"Ort\" title=\"Ort\""),
              std::string::npos);
    const std::string smallPage = readFile(dir_ / "karte-klein.html");
    EXPECT_NE(smallPage.find("<img src=\"karte-klein.png\" width=\"240\" height=\"320\""), std::string::npos);
    EXPECT_NE(smallPage.find("<area shape=\"circle\" coords=\"100,170,2\""), std::string::npos);
    EXPECT_NE(smallPage.find("coords=\"1,1,240,320\""), std::string::npos);
    const auto mode = fs::status(dir_ / "karte.html").permissions();
    EXPECT_NE(mode & fs::perms::others_read, fs::perms::none) << "a page is for others to read";
}

TEST_F(SeiteCli, FindsTheRunsFilesWithoutRegardToCase)
{
    writeFile(dir_ / "lokator.bmp", bitmapWithMarker());
    writeFile(dir_ / "Lokator.Map", kFullMap);
    writeFile(dir_ / "lokator2.map", kHalfMap);
    writeFile(dir_ / "lokator.plg", kTallBorder);
    writeIndexInputs("lokator.koo", "Lokator.Log");
    const Result result = run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir_ / "index.html"));
}

TEST_F(SeiteCli, TakesTheLayoutOfTheBorderFileAndTheStatedOneWins)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    writeFile(dir_ / "LOKATOR.PLG", kWideBorder);
    Result result = run();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("Karte breit (Norden oben): ")) << result.out;
    const auto header = seite_test::pngHeader(readFile(dir_ / "karte.png"));
    EXPECT_EQ(header.width, 640u);
    EXPECT_EQ(header.height, 480u);
    const std::string smallPage = readFile(dir_ / "karte-klein.html");
    EXPECT_NE(smallPage.find("<img src=\"karte-klein.png\" width=\"320\" height=\"240\""), std::string::npos);
    EXPECT_NE(smallPage.find("coords=\"1,1,320,240\""), std::string::npos) << "the fallback covers the picture";

    result = run("--layout turned");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kSummary);
    EXPECT_EQ(seite_test::pngHeader(readFile(dir_ / "karte.png")).width, 480u);
    writeFile(dir_ / "LOKATOR.PLG", kTallBorder);
    EXPECT_EQ(run("--layout=wide").out.substr(0, 12), "Karte breit ");
}

TEST_F(SeiteCli, TakesTheInstalledBorderFileWhenTheFolderHasNone)
{
    // Installed: bin/lokator-seite beside share/lokator/LOKATOR.PLG.
    const fs::path prefix = dir_.string() + ".prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/lokator");
    fs::copy_file(SEITE_BINARY, prefix / "bin/lokator-seite");
    writeFile(prefix / "share/lokator/LOKATOR.PLG", kWideBorder);
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    fs::remove(dir_ / "LOKATOR.PLG");
    const std::string command = "cd '" + dir_.string() + "' && '" + (prefix / "bin/lokator-seite").string() + "' >../" +
                                dir_.filename().string() + ".out 2>&1";
    const int raw = std::system(command.c_str());
    const fs::path out = dir_.string() + ".out";
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << readFile(out);
    EXPECT_TRUE(readFile(out).starts_with("Karte breit (Norden oben): ")) << readFile(out);
    fs::remove(out);
    fs::remove_all(prefix);
}

TEST_F(SeiteCli, BadInputEndsWithAMessageAndLeavesThePagesOfBefore)
{
    const std::string bitmap = bitmapWithMarker();
    struct Case {
        const char* what;
        std::string bitmap;  // "none", "short", "header", "sparse", "zero", "fifo", or "" for the good one
        std::string fullMap, halfMap, border;
        const char* message;
    };
    const std::string big = "big";  // an image map beyond the limit, sparse
    const Case cases[] = {
        {"no bitmap", "none", kFullMap, kHalfMap, kTallBorder,
         "LOKATOR.BMP nicht gefunden: zuerst lokator LISTE KARTE '{4,2}' in diesem Ordner aufrufen"},
        {"short bitmap", "short", kFullMap, kHalfMap, kTallBorder,
         "LOKATOR.BMP hat 100000 Bytes, ein Kartenlauf schreibt 153718: der Lauf hat sie nicht fertig geschrieben"},
        {"another header", "header", kFullMap, kHalfMap, kTallBorder,
         "LOKATOR.BMP ist nicht die Bitmap eines Kartenlaufs (640 x 480 Pixel, 16 Farben, 153718 Bytes)"},
        {"a sparse bitmap of 3 GB", "sparse", kFullMap, kHalfMap, kTallBorder,
         "LOKATOR.BMP hat 3000000000 Bytes und ist nicht die Bitmap eines Kartenlaufs (640 x 480 Pixel, 16 "
         "Farben, 153718 Bytes)"},
        {"a link to /dev/zero", "zero", kFullMap, kHalfMap, kTallBorder,
         "LOKATOR.BMP ist keine gew\xC3\xB6hnliche Datei, wie ein Kartenlauf sie schreibt"},
        {"a FIFO", "fifo", kFullMap, kHalfMap, kTallBorder,
         "LOKATOR.BMP ist keine gew\xC3\xB6hnliche Datei, wie ein Kartenlauf sie schreibt"},
        {"an image map beyond the limit", "", kFullMap, big, kTallBorder,
         "LOKATOR2.MAP hat 67108865 Bytes, mehr als die 67108864 Bytes, die lokator-seite liest"},
        {"map without its end", "", kFullMap.substr(0, kFullMap.size() - 8), kHalfMap, kTallBorder,
         "LOKATOR.MAP hat keine Schlusszeile </map>: der Kartenlauf, der sie schrieb, endete vorzeitig"},
        {"half map without its end", "", kFullMap, kHalfMap.substr(0, kHalfMap.size() - 8), kTallBorder,
         "LOKATOR2.MAP hat keine Schlusszeile </map>: der Kartenlauf, der sie schrieb, endete vorzeitig"},
        {"maps of two runs", "", kFullMap, "<map name=\"LOKATOR2\" id=\"LOKATOR2\">\r\n</map>\r\n", kTallBorder,
         "LOKATOR.MAP hat 1 Orte und LOKATOR2.MAP 0: sie sind nicht vom selben Kartenlauf"},
        {"no border file", "", kFullMap, kHalfMap, "",
         "LOKATOR.PLG nicht gefunden: zuerst lokator LISTE KARTE '{4,2}' in diesem Ordner aufrufen"},
        {"a border file cut short", "", kFullMap, kHalfMap, " 5.8 \r\n 15.1 \r\n",
         "LOKATOR.PLG endet vor der letzten Zahl"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        std::string bytes = bitmap;
        if (c.bitmap == "short") bytes.resize(100000);
        if (c.bitmap == "header") bytes[28] = 8;
        writeRun(bytes, c.fullMap, c.halfMap);
        if (c.halfMap == big) fs::resize_file(dir_ / "LOKATOR2.MAP", (64u << 20) + 1);
        if (c.bitmap == "none" || c.bitmap == "zero" || c.bitmap == "fifo") fs::remove(dir_ / "LOKATOR.BMP");
        if (c.bitmap == "sparse") fs::resize_file(dir_ / "LOKATOR.BMP", 3000000000u);
        if (c.bitmap == "zero") fs::create_symlink("/dev/zero", dir_ / "LOKATOR.BMP");
        if (c.bitmap == "fifo") {
            ASSERT_EQ(::mkfifo((dir_ / "LOKATOR.BMP").c_str(), 0600), 0);
        }
        if (c.border.empty())
            fs::remove(dir_ / "LOKATOR.PLG");
        else
            writeFile(dir_ / "LOKATOR.PLG", c.border);
        writeFile(dir_ / "karte.html", "before");
        writeFile(dir_ / "index.html", "before too");
        const auto before = names();

        const Result result = run();
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(result.err, "lokator-seite: " + std::string(c.message) + "\n") << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        EXPECT_EQ(names(), before) << c.what;
        EXPECT_EQ(readFile(dir_ / "karte.html"), "before") << c.what;
        EXPECT_EQ(readFile(dir_ / "index.html"), "before too") << c.what;
    }
}

// The files of an earlier run, to be found again byte for byte.
std::map<std::string, std::string> earlierPages(const fs::path& dir)
{
    const std::map<std::string, std::string> pages = {
        {"karte.png", "old large picture"}, {"karte-klein.png", "old small picture"},
        {"karte.html", "old large page"},   {"karte-klein.html", "old small page"},
        {"karte.svg", "old slide"},         {"karte-gross.png", "old slide picture"},
        {"orte.geojson", "old points"},     {"orte.csv", "old rows"},
        {"orte.xlsx", "old workbook"},      {"index.html", "old page to publish"}};
    for (const auto& [name, bytes] : pages) writeFile(dir / name, bytes);
    return pages;
}

TEST_F(SeiteCli, AFolderInThePlaceOfAPageEndsTheRunAndLosesNothing)
{
    // A folder under the name of each page in turn: it is found before any
    // page is replaced.
    for (const char* blocked : {"karte.png", "karte.html", "index.html"}) {
        for (const bool hadPages : {true, false}) {
            fs::remove_all(dir_);
            fs::create_directory(dir_);
            writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
            std::map<std::string, std::string> pages;
            if (hadPages) pages = earlierPages(dir_);
            pages.erase(blocked);
            fs::remove(dir_ / blocked);
            fs::create_directory(dir_ / blocked);
            const auto before = names();

            const Result result = run();
            const std::string what = std::string(blocked) + (hadPages ? " after a run" : " in a new folder");
            EXPECT_EQ(result.status, 2) << what;
            EXPECT_EQ(result.err,
                      "lokator-seite: " + std::string(blocked) + " kann nicht geschrieben werden: Zugriff verweigert\n")
                << what;
            EXPECT_EQ(result.out, "") << what;
            EXPECT_EQ(names(), before) << what << ": a temporary file left, or a page of this run";
            for (const auto& [name, bytes] : pages) EXPECT_EQ(readFile(dir_ / name), bytes) << what << ": " << name;
        }
    }
}

TEST_F(SeiteCli, AFullDiskEndsWithItsMessageAndLosesNothing)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    const auto pages = earlierPages(dir_);
    const auto before = names();
    // One block of 512 bytes: karte.png, the first file written, as soon as
    // it is made, is larger. The limit is a signal that would end the run
    // without a word.
    const Result result = run("", "ulimit -f 1 &&");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lokator-seite: karte.png kann nicht geschrieben werden: Diskette/Festplatte voll\n");
    EXPECT_EQ(names(), before);
    for (const auto& [name, bytes] : pages) EXPECT_EQ(readFile(dir_ / name), bytes) << name;
}

TEST_F(SeiteCli, TemporaryFilesOfAKilledRunAreClearedAtTheStart)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    writeFile(dir_ / ".karte.png.neu-Ab12Cd", "half a picture");
    writeFile(dir_ / "karte.html", "the page that replaced the one kept aside");
    writeFile(dir_ / ".karte.html.neu-xY34zW.alt", "the page kept aside");
    writeFile(dir_ / ".index.html.neu-Qr56St.alt", "a page moved aside and not put back");
    writeFile(dir_ / ".karte.png.notours", "someone else's");
    writeFile(dir_ / ".LOKATOR.MAP.neu-Ab12Cd", "not a file of the site");
    // Cleared even when the run then fails on its input.
    fs::remove(dir_ / "LOKATOR.MAP");
    const Result result = run();
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(names(), (std::set<std::string>{"LOKATOR.BMP", "LOKATOR2.MAP", "LOKATOR.KOO", "LOKATOR.LOG",
                                              "LOKATOR.PLG", "LOKATOR.ERG", "karte.html", "index.html",
                                              ".karte.png.notours", ".LOKATOR.MAP.neu-Ab12Cd"}));
    EXPECT_EQ(readFile(dir_ / "karte.html"), "the page that replaced the one kept aside");
    EXPECT_EQ(readFile(dir_ / "index.html"), "a page moved aside and not put back");
}

// The outputs, and whether they are those of before (all of them) or
// the new ones (none of them).
std::optional<bool> allOld(const fs::path& dir, const std::map<std::string, std::string>& pages)
{
    int old = 0;
    for (const auto& [name, bytes] : pages) old += readFile(dir / name) == bytes;
    if (old == 0) return false;
    if (old == static_cast<int>(pages.size())) return true;
    return std::nullopt;
}

TEST_F(SeiteCli, ASignalLeavesTheFilesOfBeforeOrAllTheNewOnes)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    const std::map<std::string, int> signals = {{"INT", 2}, {"TERM", 15}, {"HUP", 1}};
    for (const auto& [signal, number] : signals) {
        for (const char* delay : {"0", "0.002", "0.005", "0.01", "0.02", "0.05"}) {
            const auto pages = earlierPages(dir_);
            const auto before = names();
            const std::string command =
                "cd '" + dir_.string() + "'; '" SEITE_BINARY "' >/dev/null 2>&1 & pid=$!; sleep " + delay + "; kill -" +
                signal + " $pid 2>/dev/null; wait $pid; echo $? >../" + dir_.filename().string() + ".status";
            std::system(command.c_str());
            const fs::path statusFile = dir_.string() + ".status";
            const std::string status = readFile(statusFile);
            fs::remove(statusFile);
            const std::string what = signal + " after " + delay + " s";
            EXPECT_EQ(names(), before) << what << ": a temporary file left";
            const auto old = allOld(dir_, pages);
            ASSERT_TRUE(old.has_value()) << what << ": some pages of before, some new";
            if (*old)
                EXPECT_EQ(status, std::to_string(128 + number) + "\n") << what;
            else
                EXPECT_TRUE(status == "0\n" || status == std::to_string(128 + number) + "\n") << what << status;
        }
    }
}

// Caught for certain in the middle of its writes: a FIFO in the place of a
// page holds the run at its open, after the pictures have been begun.
TEST_F(SeiteCli, SIGTERMWhileWritingLeavesThePagesOfBefore)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    const auto pages = earlierPages(dir_);
    fs::remove(dir_ / "karte.html");
    ASSERT_EQ(::mkfifo((dir_ / "karte.html").c_str(), 0644), 0);
    const auto before = names();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir_.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) ::_exit(127);
        ::execl(SEITE_BINARY, SEITE_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto begun = [&] {
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().starts_with(".karte.png.")) return true;
        return false;
    };
    int raw = 0;
    while (!begun() && ::waitpid(pid, &raw, WNOHANG) == 0) ::usleep(200);
    ::usleep(20000);  // on to the FIFO
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &raw, 0);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM) << raw;
    EXPECT_EQ(names(), before) << "a temporary file left";
    for (const auto& [name, bytes] : pages)
        if (name != "karte.html") {
            EXPECT_EQ(readFile(dir_ / name), bytes) << name;
        }
}

// Two runs at once never interleave: the first holds the folder from its
// reading to its commit, and the second waits for it, touching none of the
// first one's temporary files meanwhile, then runs. A FIFO in the place of
// a page holds the first at its open until this test reads it.
TEST_F(SeiteCli, TwoRunsAtOnceRunOneAfterTheOther)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    fs::remove(dir_ / "karte.html");
    ASSERT_EQ(::mkfifo((dir_ / "karte.html").c_str(), 0644), 0);
    const auto temporaries = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().starts_with(".karte-klein.png.")) found.insert(entry.path());
        return found;
    };
    const auto start = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir_.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) ::_exit(127);
            ::execl(SEITE_BINARY, SEITE_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    const auto waitFor = [&](std::size_t count) {
        for (int i = 0; i < 20000 && temporaries().size() < count; ++i) ::usleep(100);
        return temporaries();
    };
    const pid_t first = start();
    waitFor(1);
    ::usleep(50000);  // on to the FIFO, its temporary files made and locked
    const auto firstFiles = temporaries();
    ASSERT_EQ(firstFiles.size(), 1u);
    const pid_t second = start();
    ::usleep(100000);
    EXPECT_EQ(temporaries(), firstFiles) << "the second run went on while the first held the folder";

    // The FIFO held open for reading lets both go on to their end.
    const int fifo = ::open((dir_ / "karte.html").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    std::map<pid_t, int> ended;
    for (int wait = 0; ended.size() < 2 && wait < 10000; ++wait) {
        char buffer[4096];
        while (::read(fifo, buffer, sizeof buffer) > 0) {}
        for (const pid_t pid : {first, second}) {
            int raw = 0;
            if (ended.count(pid) == 0 && ::waitpid(pid, &raw, WNOHANG) == pid) ended[pid] = raw;
        }
        ::usleep(1000);
    }
    ::close(fifo);
    ASSERT_EQ(ended.size(), 2u) << "a run did not end";
    for (const auto& [pid, raw] : ended) EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    EXPECT_TRUE(temporaries().empty());
}

// Another user's link in a shared sticky folder is refused before anything
// is read, as lokator refuses it; what it leads to stays as it was.
TEST_F(SeiteCli, AForeignLinkInAStickyFolderIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    writeFile(dir_ / "geschuetzt", "only root may write this");
    fs::create_symlink("geschuetzt", dir_ / "karte.html");
    ASSERT_EQ(::lchown((dir_ / "karte.html").c_str(), 65534, 65534), 0);
    fs::permissions(dir_, fs::perms::all | fs::perms::sticky_bit);
    const auto before = names();
    const Result result = run();
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lokator-seite: karte.html ist ein fremder Verweis\n");
    EXPECT_EQ(readFile(dir_ / "geschuetzt"), "only root may write this");
    EXPECT_EQ(names(), before);
}

TEST_F(SeiteCli, HostileLinksAndAttributesOfItsOwnNeverReachAPage)
{
    struct Case {
        std::string href;
        bool kept;
    };
    const Case cases[] = {
        {"https://ort.test/?a=1&amp;b=2", true},
        {"seite.html#ort", true},
        {"MAILTO:post@ort.test", true},
        {"javascript:alert(7)", false},
        {"JaVaScRiPt:alert(7)", false},
        {"java\tscript:alert(7)", false},
        {" \x01javascript:alert(7)", false},
        {"javascript&#58;alert(7)", false},
        {"javascript&#x3A;alert(7)", false},
        {"javascript&colon;alert(7)", false},
        {"data:text/html,&lt;script&gt;alert(7)&lt;/script&gt;", false},
        {"vbscript:msgbox(7)", false},
    };
    std::string full = "<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n";
    std::string half = "<map name=\"LOKATOR2\" id=\"LOKATOR2\">\r\n";
    for (const Case& c : cases) {
        full += " <area shape=\"circle\" coords=\"200,340,2\" alt=\"Ort\" onclick=\"alert(7)\" href=\"" + c.href +
                "\" style=\"x\">\r\n";
        half += " <area shape=\"circle\" coords=\"100,170,1\" alt=\"Ort\" href=\"" + c.href + "\">\r\n";
    }
    writeRun(bitmapWithMarker(), full + "</map>\r\n", half + kHalfMap.substr(kHalfMap.find(" <area shape=\"rect\"")));
    std::string koo;
    for (std::size_t i = 0; i < std::size(cases); ++i) koo += "10117  13.39  52.52\r\n";
    writeFile(dir_ / "LOKATOR.KOO", koo);
    const Result result = run();
    ASSERT_EQ(result.status, 0) << result.err;
    // The page to publish takes only http, https and mailto links.
    const std::string index = readFile(dir_ / "index.html");
    EXPECT_EQ(index.find("onclick"), std::string::npos);
    for (const Case& c : cases) {
        const bool link = index.find("href=\"" + c.href + "\"") != std::string::npos;
        EXPECT_EQ(link, c.kept && c.href != "seite.html#ort") << "index.html: " << c.href;
    }
    for (const char* page : {"karte.html", "karte-klein.html"}) {
        const std::string html = readFile(dir_ / page);
        EXPECT_EQ(html.find("onclick"), std::string::npos) << page;
        EXPECT_EQ(html.find("style=\"x\""), std::string::npos) << page;
        std::vector<std::string> areas;
        std::istringstream lines(html);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("<area shape=\"circle\"")) areas.push_back(line);
        ASSERT_EQ(areas.size(), std::size(cases)) << page;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const bool hasLink = areas[i].find(" href=") != std::string::npos;
            EXPECT_EQ(hasLink, cases[i].kept) << page << ": " << areas[i];
            if (cases[i].kept) {
                EXPECT_NE(areas[i].find(" href=\"" + cases[i].href + "\">"), std::string::npos) << areas[i];
            }
            EXPECT_NE(areas[i].find(" title=\"Ort\""), std::string::npos) << "the label stays: " << areas[i];
        }
    }
}

// Labels and links that put ESC and BEL into a terminal through their
// references, and an override that would turn the text after it.
TEST_F(SeiteCli, NoControlCharacterOfALabelOrLinkReachesAFile)
{
    const std::string hostile =
        "Berlin&#27;]0;PWNED&#7;&#27;[2J&#x9b;&#127;&Tab;&NewLine;\xE2\x80\xAE"
        "ztiM";
    const std::string areas = " <area shape=\"circle\" coords=\"200,340,2\" alt=\"" + hostile + "\" title=\"" +
                              hostile + "\" href=\"https://ort.test/&#27;[2J\">\r\n";
    std::string half = kHalfMap;
    half.replace(half.find(" <area shape=\"circle\""), half.find(" <area shape=\"rect\"") - half.find(" <area"),
                 " <area shape=\"circle\" coords=\"100,170,1\" alt=\"" + hostile + "\">\r\n");
    writeRun(bitmapWithMarker(), "<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n" + areas + "</map>\r\n", half);
    const Result result = run();
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* file : {"index.html", "karte.html", "karte-klein.html", "orte.csv", "orte.geojson"}) {
        const std::string bytes = readFile(dir_ / file);
        for (const char* control : {"\x1B", "\x07", "\x7F", "\xC2\x9B", "&#27;", "&#7;", "&#x9b;", "&Tab;", "\t"})
            EXPECT_EQ(bytes.find(control), std::string::npos) << file << " holds " << control;
        EXPECT_NE(bytes.find("Berlin\xEF\xBF\xBD]0;PWNED\xEF\xBF\xBD\xEF\xBF\xBD[2J"), std::string::npos) << file;
    }
    const std::string index = readFile(dir_ / "index.html");
    EXPECT_NE(index.find("<bdi>Berlin\xEF\xBF\xBD]0;"), std::string::npos) << "the label is isolated in the list";
    EXPECT_NE(index.find("\xE2\x81\xA8"
                         "Berlin\xEF\xBF\xBD]0;"),
              std::string::npos)
        << "and on the map";
}

TEST_F(SeiteCli, AnOverflowOfTheCoordinatesNamesTheFile)
{
    writeRun(bitmapWithMarker(), kFullMap, kHalfMap);
    writeFile(dir_ / "LOKATOR.KOO", "10117  11e57  52.52\r\n");
    writeFile(dir_ / "index.html", "before");
    const Result result = run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "lokator-seite: LOKATOR.KOO Zeile 1 hat Koordinaten au\xC3\x9F"
              "erhalb jeder Karte (\xC3\x9C"
              "berlauf)\n");
    EXPECT_EQ(readFile(dir_ / "index.html"), "before");
}

TEST_F(SeiteCli, CommandLine)
{
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Aufruf: lokator-seite [--layout=turned|wide] [--titel TEXT]")) << help.out;
    for (const char* part :
         {"karte.png", "karte-klein.png", "karte.html", "index.html", "--layout=LAGE", "LOKATOR.PLG", "67108864 Bytes",
          "16777216 Bytes", "153718 Bytes", "Codepage 437", "javascript:", "Status"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    EXPECT_EQ(run("-h").out, help.out);
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    const std::string number = version.out.substr(std::min<std::size_t>(version.out.size(), 14));
    EXPECT_TRUE(version.out.starts_with("lokator-seite ") && number.ends_with('\n') &&
                number.find_first_not_of("0123456789.\n") == std::string::npos &&
                std::count(number.begin(), number.end(), '.') == 2)
        << version.out;

    // Standard output that cannot be written is a write error like any other.
    for (const char* arguments : {"--help", "--version"}) {
        const std::string command = "cd '" + dir_.string() + "' && '" SEITE_BINARY "' " + arguments +
                                    " >/dev/full 2>../" + dir_.filename().string() + ".err";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << arguments;
        const fs::path err = dir_.string() + ".err";
        EXPECT_EQ(readFile(err),
                  "lokator-seite: die Standardausgabe kann nicht geschrieben werden: Diskette/Festplatte voll\n")
            << arguments;
        fs::remove(err);
    }

    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--layout=up", "lokator-seite: unbekannte Lage 'up' (turned oder wide)\n"},
        {"--layout", "lokator-seite: Option '--layout' braucht turned oder wide\n"},
        {"--colour", "lokator-seite: unbekannte Option '--colour'\n"},
        {"LISTE.TXT",
         "lokator-seite: unerwartetes Argument 'LISTE.TXT' (die Dateien des Kartenlaufs werden in diesem "
         "Ordner gelesen)\n"},
    };
    for (const Case& c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, std::string(c.message) + "Mehr mit 'lokator-seite --help'.\n") << c.arguments;
        EXPECT_TRUE(names().empty()) << c.arguments;
    }
}

}  // namespace
