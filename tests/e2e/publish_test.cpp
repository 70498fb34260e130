// lokator-seite --mindestens on real map runs: what it publishes stands for
// enough lines, names no line, and leaves no drawn page beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::Workdir;

struct ListCase {
    const char* what;
    std::vector<std::string> codes;  // one line each
    std::size_t placed;              // lines in groups on the map
};

// Labels and links no place name holds, so that any of them found in a
// published file came from the list.
std::string labelOf(std::size_t i) { return "Quastenflosser " + std::to_string(i) + " M\x81hlbauer"; }
std::string linkOf(std::size_t i) { return "https://mitglied.test/profil-" + std::to_string(i); }

std::vector<std::string> csvRow(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

TEST(PublishRun, NothingStandsForFewerThanTheMinimumOrNamesALine)
{
    const std::vector<ListCase> cases = {
        {"one code with many lines", {"80331", "80331", "80331", "80331", "80331"}, 5},
        {"single lines spread over a region", {"01067", "01069", "01097", "01099"}, 4},
        {"single lines in different regions", {"10117", "20095", "80331"}, 0},
        {"lines without a code beside a code", {"abcde", "50667", "", "50667", "50667"}, 3},
        {"a region joined by its first digit", {"01067", "02625", "04109", "20095", "20095", "20095"}, 6},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        dir.copyBuiltBaseData();
        dir.write("LOKATOR.STT", e2e::readFile(std::filesystem::path(BASE_DATA_DIR) / "LOKATOR.STT"));
        std::string list;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            list += (c.codes[i].empty() ? "" : c.codes[i] + " ") + labelOf(i) + "\t" + linkOf(i) + "\r\n";
        dir.write("LISTE.TXT", list);
        ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
        ASSERT_EQ(dir.seite().status, 0) << "a run before, with its drawn pages";
        ASSERT_TRUE(dir.exists("karte.html"));

        const e2e::Result result = dir.seite({"--mindestens", "3"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("eines fr\xC3\xBCheren Laufs entfernt"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("Auf den Webserver kopieren: index.html orte.geojson orte.csv orte.xlsx\n"),
                  std::string::npos)
            << result.out;
        for (const char* drawn : {"karte.html", "karte-klein.html", "karte.png", "karte-klein.png"})
            EXPECT_FALSE(dir.exists(drawn)) << drawn;

        const std::vector<std::string> published = {"index.html", "orte.geojson", "orte.csv"};
        for (const std::string& file : published) {
            const std::string bytes = dir.read(file);
            for (std::size_t i = 0; i < c.codes.size(); ++i) {
                for (const std::string& text : {labelOf(i), std::string("Quastenflosser"), std::string("hlbauer"),
                                                linkOf(i), std::string("mitglied.test")})
                    EXPECT_EQ(bytes.find(text), std::string::npos) << file << " holds '" << text << "'";
            }
        }

        const std::string csv = dir.read("orte.csv");
        std::size_t total = 0, placed = 0, start = csv.find("\r\n") + 2;
        for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::vector<std::string> row = csvRow(csv.substr(start, end - start));
            ASSERT_EQ(row.size(), 4u);
            const std::size_t count = std::stoul(row[1]);
            total += count;
            if (row[0] == "ohne Ort auf der Karte") continue;
            placed += count;
            EXPECT_GE(count, 3u) << row[0];
        }
        EXPECT_EQ(total, c.codes.size()) << "the counts add up to the lines";
        EXPECT_EQ(placed, c.placed);
        const std::string page = dir.read("index.html");
        EXPECT_NE(page.find("Orte mit weniger als 3 Eintr\xC3\xA4gen sind mit ihrer Region zusammengefasst."),
                  std::string::npos);
        EXPECT_EQ(page.find("karte.html"), std::string::npos) << "no link to a drawn page";
        EXPECT_NE(page.find("@media (prefers-color-scheme:dark){:root{"), std::string::npos) << "dark on request too";
    }
}

// The coordinates of a code as LOKATOR.KOO gives them, blanks dropped.
std::string kooPlace(const std::string& koo, const std::string& code)
{
    const std::size_t at = koo.find(code);
    std::istringstream line(koo.substr(at + code.size(), koo.find("\r\n", at) - at - code.size()));
    std::string lon, lat;
    line >> lon >> lat;
    return lon + "," + lat;
}

TEST(PublishRun, AGroupStandsAtItsTownNotAtAMembersCodeAndAnEarlierPrintedMapGoes)
{
    Workdir dir;
    dir.copyBuiltBaseData();
    dir.write("LOKATOR.STT", e2e::readFile(std::filesystem::path(BASE_DATA_DIR) / "LOKATOR.STT"));
    dir.write("LISTE.TXT", "01067 " + labelOf(0) + "\r\n01067 " + labelOf(1) + "\r\n01328 " + labelOf(2) + "\r\n");
    ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
    ASSERT_EQ(dir.seite({"--druck"}).status, 0);
    ASSERT_TRUE(dir.exists("karte.pdf"));

    const e2e::Result result = dir.seite({"--mindestens", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(dir.exists("karte.pdf")) << "it showed every place";
    EXPECT_NE(result.out.find("karte.pdf eines fr\xC3\xBCheren Laufs entfernt"), std::string::npos) << result.out;

    const std::string csv = dir.read("orte.csv"), koo = dir.read("LOKATOR.KOO");
    const std::size_t row = csv.find("Region Dresden,3,");
    ASSERT_NE(row, std::string::npos) << csv;
    const std::string place = csv.substr(row + 17, csv.find("\r\n", row) - row - 17);
    for (const std::string code : {"01067", "01328"}) {
        EXPECT_NE(place, kooPlace(koo, code)) << "the group stands at " << code;
        EXPECT_EQ(dir.read("index.html").find(kooPlace(koo, code)), std::string::npos);
        EXPECT_EQ(dir.read("orte.geojson").find(kooPlace(koo, code)), std::string::npos);
    }

    ASSERT_EQ(dir.seite({"--mindestens", "3", "--druck"}).status, 0);
    EXPECT_TRUE(dir.exists("karte.pdf")) << "drawn anew from the groups";
}

// The numbers of an attribute's values in the text, in order: "cx", "cy".
std::vector<double> attributeNumbers(const std::string& text, const std::string& name)
{
    std::vector<double> values;
    const std::string key = " " + name + "=\"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        values.push_back(std::stod(text.substr(at + key.size())));
    return values;
}

TEST(PublishRun, ACropShowsTheRegionOfItsPlacesAndLeavesTheDrawnPages)
{
    for (const std::string state : {"Bayern", "Saarland"}) {
        SCOPED_TRACE(state);
        Workdir dir;
        dir.copyBuiltBaseData();
        const std::string states = e2e::readFile(std::filesystem::path(BASE_DATA_DIR) / "LOKATOR.BND");
        std::string list;
        std::size_t taken = 0;
        for (std::size_t at = 0, n = 0; at < states.size(); at = states.find("\r\n", at) + 2, ++n)
            if (states.compare(at + 6, state.size() + 2, state + "\r\n") == 0 && n % 7 == 0 && ++taken)
                list += states.substr(at, 5) + " Mitglied " + std::to_string(taken) + "\r\n";
        ASSERT_GT(taken, 3u);
        dir.write("LISTE.TXT", list);
        ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
        ASSERT_EQ(dir.seite().status, 0);
        const std::string whole = dir.read("index.html"), picture = dir.read("karte.png"),
                          drawn = dir.read("karte.html");
        const e2e::Result result = dir.seite({"--ausschnitt"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(dir.read("karte.png"), picture) << "the drawn pages stay as the run drew them";
        EXPECT_EQ(dir.read("karte.html"), drawn);

        const std::string page = dir.read("index.html");
        const std::string viewBox = "<svg viewBox=\"0 0 ";
        const std::size_t svg = page.find(viewBox);
        ASSERT_NE(svg, std::string::npos);
        std::istringstream box(page.substr(svg + viewBox.size()));
        double width = 0, height = 0;
        box >> width >> height;
        const std::string map = page.substr(svg, page.find("</svg>", svg) - svg);
        const std::vector<double> xs = attributeNumbers(map, "cx"), ys = attributeNumbers(map, "cy");
        ASSERT_FALSE(xs.empty());
        const auto [left, right] = std::minmax_element(xs.begin(), xs.end());
        const auto [top, bottom] = std::minmax_element(ys.begin(), ys.end());
        EXPECT_GE(*left, 0);
        EXPECT_LE(*right, width);
        EXPECT_GE(*top, 0);
        EXPECT_LE(*bottom, height);
        EXPECT_TRUE(*right - *left > width / 2 || *bottom - *top > height / 2)
            << "the places fill the map: " << *left << ".." << *right << " x " << *top << ".." << *bottom;

        const std::string grenze = "class=\"grenze\" d=\"";
        const std::size_t path = map.find(grenze) + grenze.size();
        ASSERT_GT(path, grenze.size());
        std::istringstream outline(map.substr(path, map.find('"', path) - path));
        std::string token;
        std::size_t numbers = 0;
        for (bool across = true; outline >> token; across = !across, ++numbers) {
            const double value = std::stod(token[0] == 'M' ? token.substr(1) : token);
            EXPECT_GE(value, 0) << token;
            EXPECT_LE(value, across ? width : height) << token;
        }
        EXPECT_GT(numbers, 10u) << "some of the border is in the frame";
        EXPECT_NE(page, whole);
    }
}

TEST(PublishRun, AFrameByHandNamesTheLinesOutsideIt)
{
    Workdir dir;
    dir.copyBuiltBaseData();
    for (const char* file : {"LOKATOR.BND", "LOKATOR.STT"})
        dir.write(file, e2e::readFile(std::filesystem::path(BASE_DATA_DIR) / file));
    dir.write("LOKATOR.BUL", e2e::readFile(std::filesystem::path(DATA_DIR) / "LOKATOR.BUL"));
    dir.write("LISTE.TXT", "80331 A\r\n80331 B\r\n90402 C\r\n86150 D\r\n20095 E\r\n10117 F\r\n");
    ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
    struct Case {
        const char* option;
        const char* said;
    } const cases[] = {
        {"--ausschnitt=BY",
         "2 Eintr\xC3\xA4ge au\xC3\x9F"
         "erhalb des Ausschnitts: 10117, 20095\n"},
        {"--ausschnitt=Bayern",
         "2 Eintr\xC3\xA4ge au\xC3\x9F"
         "erhalb des Ausschnitts: 10117, 20095\n"},
        {"--ausschnitt=80-87",
         "3 Eintr\xC3\xA4ge au\xC3\x9F"
         "erhalb des Ausschnitts: 10117, 20095, 90402\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const e2e::Result result = dir.seite({c.option});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(c.said), std::string::npos) << result.out;
    }
    const e2e::Result grouped = dir.seite({"--ausschnitt=BY", "--mindestens", "2"});
    ASSERT_EQ(grouped.status, 0) << grouped.err;
    EXPECT_EQ(grouped.out.find("10117"), std::string::npos) << "no code of a line below the minimum";
    const e2e::Result bad = dir.seite({"--ausschnitt=Atlantis"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("--ausschnitt=Atlantis ist weder ein PLZ-Bereich"), std::string::npos) << bad.err;
}

TEST(PublishRun, TheMinimumIsRefusedOutsideItsRange)
{
    Workdir dir;
    for (const char* bad : {"1", "1001", "drei", "3x", ""}) {
        const e2e::Result result = dir.seite({"--mindestens=" + std::string(bad)});
        EXPECT_EQ(result.status, 1) << bad;
        EXPECT_NE(result.err.find("ist keine Zahl von 2 bis 1000"), std::string::npos) << result.err;
    }
    EXPECT_EQ(dir.seite({"--mindestens"}).status, 1);
}

}  // namespace
