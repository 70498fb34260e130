#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "host_test_support.h"
#include "lookup/coordinate_lists.h"
#include "lookup/input_list.h"
#include "lookup/lookup.h"
#include "lookup/lookup_log.h"
#include "lookup/map_hand_on.h"
#include "lookup/place_names.h"
#include "lookup/postal_table.h"
#include "lookup/run_record.h"
#include "platform/io.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

// The record names the list the run read, its path with blanks too; a
// record of before, without that line, still reads.
TEST(RunRecord, TheListLineReadsBackAndARecordOfBeforeStillReads)
{
    RunRecord record{RunKind::kMap,
                     "Mitglieder 2025.txt KARTE {4,2}",
                     true,
                     {{"LOKATOR.KOO", true, 42, "0123456789abcdef", Before::kNew, "abc123"}},
                     ListSeal{1234, "89abcdef01234567", true, "Mitglieder 2025.txt"}};
    const std::string text = recordText(record);
    EXPECT_TRUE(
        text.starts_with("LOKATOR-Ergebnisse 1\r\nLauf: Karte Liste 1234 89abcdef01234567 Tabelle "
                         "Mitglieder 2025.txt\r\nAufruf: "))
        << text;
    const std::optional<RunRecord> back = parseRunRecord(text);
    ASSERT_TRUE(back && back->list);
    EXPECT_EQ(back->list->size, 1234u);
    EXPECT_EQ(back->list->checksum, "89abcdef01234567");
    EXPECT_TRUE(back->list->table);
    EXPECT_EQ(back->list->path, "Mitglieder 2025.txt");
    EXPECT_EQ(back->files.size(), 1u);

    // A record of before, and one of a list that is no file: no list.
    record.list.reset();
    const std::string before = recordText(record);
    EXPECT_NE(before.find("\r\nLauf: Karte\r\n"), std::string::npos);
    const std::optional<RunRecord> without = parseRunRecord(before);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->list);
    EXPECT_EQ(without->files.size(), 1u);
    const std::size_t kind = before.find("Lauf: Karte") + 11;
    for (const char* broken : {" Liste 12 0123456789abcdef Karte L.TXT", " Liste x 0123456789abcdef Liste L.TXT",
                               " Liste 12 0123456789abcdef Liste", "x"})
        EXPECT_FALSE(parseRunRecord(std::string(before).insert(kind, broken))) << broken;
}

TEST(TableLine, CoordinatesAfterTheLeadingBlanks)
{
    struct Case {
        std::string line;
        float lon, lat;
    };
    const Case cases[] = {
        {"01067 13.74 51.05", 13.74f, 51.05f},
        {"79098  7.85 47.99", 7.85f, 47.99f},
        {"99990%10000.50  0.50", 10000.5f, 0.5f},  // the overflow form of a wide longitude
        {"12345  -1.5 -2.25 rest", -1.5f, -2.25f},
        {"12345 8 4 7", 8, 47},  // the text value skips the blank after the latitude
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Coordinates got = tableLineCoordinates(c.line, "here");
        EXPECT_EQ(got.lon, c.lon);
        EXPECT_EQ(got.lat, c.lat);
    }
    for (const std::string line : {"10117 13.00", "10117    13.00", "10117      ", "12345", ""}) {
        SCOPED_TRACE("'" + line + "'");
        try {
            tableLineCoordinates(line, "LOKATOR.PLZ Zeile 2");
            ADD_FAILURE() << "split";
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), ErrorCode::IllegalFunctionCall);
            EXPECT_EQ(e.place(), "LOKATOR.PLZ Zeile 2");
        }
    }
}

TEST(InputList, CodeTextAndCodeValue)
{
    struct Case {
        std::string line, code, text;
        float value;
    };
    const Case cases[] = {
        {"10117 Berlin\thttps://www.berlin.de/", "10117", "Berlin\thttps://www.berlin.de/", 10117},
        {"20095", "20095", "", 20095},
        {"20095 ", "20095", "", 20095},
        {"20095 H", "20095", "H", 20095},
        {"1067 Dresden", "1067 ", "resden", 1067},  // character 6 is dropped, whatever it is
        {" 1067 x", " 1067", "x", 1067},
        {"101", "101", "", 101},
        {"", "", "", 0},
        {"abcde Ort", "abcde", "Ort", 0},
        {"1 2 3 Ort", "1 2 3", "Ort", 123},
        {"12\t34 Ort", "12\t34", "Ort", 1234},
        {"-1234", "-1234", "", -1234},
        {"1.5  x", "1.5  ", "", 1.5f},
        {"0x123", "0x123", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.line + "'");
        EXPECT_EQ(inputCodeOf(c.line), c.code);
        EXPECT_EQ(inputTextOf(c.line), c.text);
        EXPECT_EQ(inputCodeValue(inputCodeOf(c.line)), c.value);
    }
}

TEST(CoordinateLists, LineFormsAndSymbolSize)
{
    EXPECT_EQ(kooCoordinates(13.39f, 52.52f), "  13.39  52.52");
    EXPECT_EQ(kooCoordinates(0.5f, -0.5f), "   0.50  -0.50");
    EXPECT_EQ(kooCoordinates(10000, 0.5f), "%10000.00   0.50");
    EXPECT_EQ(priLine(13.39f, 52.52f, "0"), "13.39 -52.52 -0 scope2.wmf");
    EXPECT_EQ(priLine(-1.5f, 0.125f, ".125"), "1.5 -.125 -.125 scope2.wmf");  // the sign goes with the first character

    MapFrame frame;
    EXPECT_EQ(symbolSize(0, frame), 0);
    frame.lonSpan = 8;
    frame.latSpan = 10;
    EXPECT_EQ(symbolSize(4, frame), 0.125f);  // turned: latitude across the screen
    frame.wideLayout = true;
    EXPECT_EQ(symbolSize(4, frame), 0.1f);
    EXPECT_EQ(symbolSize(0, frame), 0);
}

class LookupRun : public ::testing::Test {
protected:
    LookupRun()
    {
        dir = std::filesystem::temp_directory_path() / ("lokator-lookup-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~LookupRun() override
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
        std::fclose(out);
        std::fclose(err);
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name)
    {
        std::ostringstream bytes;
        bytes << std::ifstream(dir / name, std::ios::binary).rdbuf();
        return bytes.str();
    }
    static long sizeOf(std::FILE* f)
    {
        std::fflush(f);
        std::fseek(f, 0, SEEK_END);
        return std::ftell(f);
    }
    std::filesystem::path dir, previous;
    std::FILE* out = lokator::test::scratchStream();
    std::FILE* err = lokator::test::scratchStream();
};

class NoShell : public CommandInterpreter {
public:
    int run(std::string_view) override { return 127; }
};

// Every marker stays where it was projected, in a frame of one degree a pixel.
class StillMarkers : public MarkerPlacer {
public:
    MarkerPosition placeMarker(float codeLon, float codeLat) override { return {codeLon, codeLat, codeLon, codeLat}; }
};

// Which table codes a guess lies between; a code above the last one is a
// guess too, although it takes the last line's coordinates as that code does.
TEST_F(LookupRun, OutcomesTellAFindFromAGuess)
{
    write("LOKATOR.PLZ", "01067 13.50 51.00\r\n20095 10.00 53.50\r\n10117 13.00 52.50\r\n99000  9.50 47.75");
    const PostalTable table = PostalTable::load();
    using S = PostalTable::Standing;
    const struct {
        float code;
        S standing;
        const char *below, *above;
        float lon, lat;
    } cases[] = {
        {1067, S::kFound, "", "", 13.5f, 51},
        {1, S::kBelowFirst, "", "01067", 11.75f, 50.5f},
        {0, S::kBelowFirst, "", "01067", 11.75f, 50.5f},
        {15000, S::kBetween, "01067", "20095", 11.75f, 52.25f},
        {10117, S::kBetween, "01067", "20095", 11.75f, 52.25f},  // behind a higher code: the scan never sees it
        {50000, S::kBetween, "10117", "99000", 11.25f, 50.125f},
        {99000, S::kFound, "", "", 9.5f, 47.75f},
        {99001, S::kAboveLast, "99000", "", 9.5f, 47.75f},
        {std::numeric_limits<float>::infinity(), S::kAboveLast, "99000", "", 9.5f, 47.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::size_t outcome = table.outcomeOf(c.code);
        ASSERT_LT(outcome, table.outcomeCount());
        EXPECT_EQ(table.isFound(outcome), c.standing == S::kFound);
        const PostalTable::Neighbours around = table.neighboursOf(outcome);
        EXPECT_EQ(around.standing, c.standing);
        EXPECT_EQ(around.below, c.below);
        EXPECT_EQ(around.above, c.above);
        const Coordinates got = table.coordinatesOf(outcome);
        EXPECT_EQ(got.lon, c.lon);
        EXPECT_EQ(got.lat, c.lat);
    }
    EXPECT_NE(table.outcomeOf(99000), table.outcomeOf(99001));
}

// The bytes of the table give the lines its file gives, each read by the
// same rule: a page's towns stand where lokator puts their codes.
TEST_F(LookupRun, TheTableFromItsBytesReadsAsItsFile)
{
    const std::string bytes = "01067 13.50 51.00\r\n20095   10.00 53.5\r\nkaputt\r\n10117 13.00 52.50";
    write("LOKATOR.PLZ", bytes);
    const PostalTable file = PostalTable::load();
    const PostalTable table = PostalTable::fromBytes(bytes);
    ASSERT_EQ(table.lineCount(), 4u);
    ASSERT_EQ(file.lineCount(), 4u);
    for (const std::size_t i : {0u, 1u, 3u}) {
        EXPECT_EQ(table.codeText(i), file.codeText(i));
        EXPECT_EQ(table.lineCoordinates(i).lon, file.lineCoordinates(i).lon);
        EXPECT_EQ(table.lineCoordinates(i).lat, file.lineCoordinates(i).lat);
    }
    EXPECT_EQ(table.codeText(1), "20095");
    EXPECT_EQ(table.lineCoordinates(1).lat, 53.5f);
    EXPECT_THROW(table.lineCoordinates(2), RunError) << "a line without its blank cannot be split";
    EXPECT_FALSE(table.coordinateTexts(2).has_value());
    const auto texts = table.coordinateTexts(1);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->first, "10.00");
    EXPECT_EQ(texts->second, "53.5");
    EXPECT_EQ(PostalTable::fromBytes("").lineCount(), 0u);
}

// With the map the console stays the map's, and the symbol size comes from the frame.
TEST_F(LookupRun, MapRunsWriteTheListsQuietly)
{
    write("LOKATOR.PLZ", "10117 13.00 52.50\r\n20095 10.00 53.50\r\n");
    write("LISTE.TXT", "10117 Berlin\r\n15000\r\n");
    LookupOptions options;
    options.inputFileName = "LISTE.TXT";
    options.drawMap = true;
    options.markerRadius = 4;
    options.frame.latSpan = 10;
    options.frame.screenWidth = 640;
    LookupCounters counters;
    counters.writtenCount = 7;
    {
        Console console(out, err, false);
        NoShell shell;
        GraphicsScreen screen;
        FixedClock clock;
        Io io{console, shell, screen, clock};
        StillMarkers markers;
        LookupFiles files = lookupPostalCodes(io, options, &markers, counters);
        files.commit(nullptr, "L.TXT KARTE {4,2}");
    }
    EXPECT_EQ(sizeOf(out), 0);
    EXPECT_EQ(sizeOf(err), 0);
    EXPECT_EQ(counters.writtenCount, 0);
    EXPECT_EQ(read("LOKATOR.KOO"), "10117  13.00  52.50\r\n15000  11.50  53.00\r\n");
    EXPECT_EQ(read("LOKATOR.PRI"), "13 -52.5 -.125 scope2.wmf\r\n11.5 -53 -.125 scope2.wmf\r\n");
    EXPECT_EQ(read("LOKATOR.PMP"), "13 -52.5 50 scope2.wmf\r\n11.5 -53 50 scope2.wmf\r\n");
    EXPECT_EQ(read("LOKATOR.MAP"),
              "<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n"
              " <area shape=\"circle\" coords=\"52.5,627,2\" alt=\"Berlin\">\r\n"
              " <area shape=\"circle\" coords=\"53,628.5,2\" alt=\"\">\r\n");
    EXPECT_EQ(read("LOKATOR.LOG"), "2 15000 nicht gefunden, Mitte zwischen 10117 und 20095\r\n");
}

TEST(CoordinateLists, KooLinesReadBackAsWritten)
{
    struct Case {
        std::string line;
        KooFault fault;
        std::string code, lonText;
        double lat;
    };
    const Case cases[] = {
        {"10117" + kooCoordinates(13.39f, 52.52f), KooFault::kNone, "10117", "13.39", 52.52},
        {"1067" + kooCoordinates(-0.5f, 0.5f), KooFault::kNone, "1067", "-0.50", 0.5},
        {kooCoordinates(7.0f, 50.0f), KooFault::kNone, "", "7.00", 50},
        {"10117" + kooCoordinates(10000, 0.5f), KooFault::kNotALine, "", "", 0},
        {"10117 13.39", KooFault::kNotALine, "", "", 0},
        {"10117    nan  52.52", KooFault::kNoCoordinates, "", "", 0},
        {"10117  13,39  52.52", KooFault::kNoCoordinates, "", "", 0},
    };
    for (const Case& c : cases) {
        KooLine read;
        EXPECT_EQ(readKooLine(c.line, read), c.fault) << c.line;
        if (c.fault != KooFault::kNone) continue;
        EXPECT_EQ(read.code, c.code);
        EXPECT_EQ(read.lonText, c.lonText);
        EXPECT_EQ(read.lat, c.lat);
    }
}

TEST(LookupLogLines, ReadBackAsWritten)
{
    const auto guessed = readLogLine("3 10118 nicht gefunden, Mitte zwischen 10117 und 10119");
    ASSERT_TRUE(guessed);
    EXPECT_EQ(guessed->number, 3u);
    EXPECT_EQ(guessed->code, "10118");
    EXPECT_FALSE(guessed->noCode);
    const auto noCode = readLogLine("12 abc keine PLZ");
    ASSERT_TRUE(noCode);
    EXPECT_EQ(noCode->number, 12u);
    EXPECT_EQ(noCode->code, "abc");
    EXPECT_TRUE(noCode->noCode);
    for (const char* line : {"", "3", "x 10118 keine PLZ", "3 10118", "3 123456 nicht gefunden, unter der ersten PLZ 1",
                             "3 10118 gefunden"})
        EXPECT_FALSE(readLogLine(line)) << line;
}

TEST(PlaceNames, EachCodeItsNamesInTheFilesOrder)
{
    // As create sorts them: a code's lines together, in code page 437.
    const PlaceNames names = parsePlaceNames(
        "01067 Dresden\r\n01067 Dresden-Innere Altstadt\r\n01156 Dresden-Gompitz (Z\x84llmen)\r\n"
        "\r\n99999\r\n 12345 Ohne Code\r\n79098 Freiburg im Breisgau\n80331 M\x81nchen");
    EXPECT_EQ(names.of("01067"), (std::vector<std::string>{"Dresden", "Dresden-Innere Altstadt"}));
    EXPECT_EQ(names.of("01156"), std::vector<std::string>{"Dresden-Gompitz (Z\xC3\xA4llmen)"});
    EXPECT_EQ(names.of("79098"), std::vector<std::string>{"Freiburg im Breisgau"});
    EXPECT_EQ(names.of("80331"), std::vector<std::string>{"M\xC3\xBCnchen"});
    EXPECT_TRUE(names.of("99999").empty());
    EXPECT_TRUE(names.of("12345").empty());
    EXPECT_EQ(names.byCode().size(), 4u);
    EXPECT_EQ(names.byCode().begin()->first, "01067");
}

TEST_F(LookupRun, PlaceNamesFromTheWorkingFolder)
{
    write("lokator.stt", "10115 Berlin\r\n10117 Berlin\r\n10117 Berlin-Mitte\r\n");
    const PlaceNames names = readPlaceNames();
    EXPECT_EQ(names.of("10117"), (std::vector<std::string>{"Berlin", "Berlin-Mitte"}));
    EXPECT_EQ(names.of("10115"), std::vector<std::string>{"Berlin"});
}

}  // namespace
}  // namespace lokator
