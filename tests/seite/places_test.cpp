#include "places/places.h"

#include <gtest/gtest.h>

#include <string>

#include "places/picture.h"

namespace seite {
namespace {

std::string mapFile(const std::string& areas)
{
    return "<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n" + areas + "</map>\r\n";
}

std::string area(const std::string& texts) { return " <area shape=\"circle\" coords=\"1,2,2\"" + texts + ">\r\n"; }

TEST(Places, TakesCodeAndPlaceFromTheCoordinatesAndTextsFromTheImageMap)
{
    const std::string koo =
        "10117  13.39  52.52\r\n1067   13.73  51.05\r\n99999  10.56  51.21\r\nabc  11.86  50.53\r\n";
    const std::string log =
        "3 99999 nicht gefunden, \x81"
        "ber der letzten PLZ 99998\r\n4 abc keine PLZ\r\n";
    const std::string map =
        mapFile(area(" alt=\"Berlin &amp; &quot;Mitte&quot;\" href=\"https://a.test/?x=1&amp;y=2\"") +
                area(" alt=\"M&uuml;hle &#252; &#xFC; &bogus; & x\"") + area(" alt=\"\"") +
                area(" alt=\"\" href=\"https://c.test/\""));
    const std::vector<PlaceLine> lines = readPlaces(koo, log, parseImageMap(map, "LOKATOR.MAP"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].number, 1u);
    EXPECT_EQ(lines[0].code, "10117");
    EXPECT_EQ(lines[0].lonText, "13.39");
    EXPECT_DOUBLE_EQ(lines[0].lat, 52.52);
    EXPECT_EQ(lines[0].label, "Berlin & \"Mitte\"");
    EXPECT_EQ(lines[0].link, "https://a.test/?x=1&y=2");
    EXPECT_EQ(lines[0].standing, Standing::Found);
    EXPECT_EQ(lines[1].code, "1067 ") << "the code as written; its key makes it 01067";
    EXPECT_EQ(lines[1].label, "M\xC3\xBChle \xC3\xBC \xC3\xBC &bogus; & x");
    EXPECT_EQ(lines[1].link, "");
    EXPECT_EQ(lines[2].standing, Standing::Guessed);
    EXPECT_EQ(lines[3].standing, Standing::NoCode);
    EXPECT_EQ(lines[3].code, "abc");
    EXPECT_EQ(lines[3].link, "https://c.test/");
}

TEST(Places, DecidesTheEncodingLineByLine)
{
    // One label in UTF-8, the next in code page 437, a third damaged: each
    // keeps its own umlauts.
    const std::string koo = "50667   6.95  50.94\r\n80331  11.57  48.13\r\n01067  13.73  51.05\r\n";
    const std::string map =
        mapFile(area(" alt=\"K\xC3\xB6ln\"") + area(" alt=\"M\x81nchen\"") + area(" alt=\"Dresden \xC3\""));
    const std::vector<PlaceLine> lines = readPlaces(koo, "", parseImageMap(map, "LOKATOR.MAP"));
    EXPECT_EQ(lines[0].label, "K\xC3\xB6ln");
    EXPECT_EQ(lines[1].label, "M\xC3\xBCnchen");
    EXPECT_EQ(lines[2].label, "Dresden \xE2\x94\x9C") << "0xC3 alone is code page 437";
    EXPECT_EQ(textAsUtf8("a\x01"
                         "b\x7F"
                         "c\xC2\x85"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD")
        << "control characters become U+FFFD";
    EXPECT_EQ(decodeCharacterReferences("&#0;&#x110000;&#99999999999;&#55296;"),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Places, RefusesFilesThatAreNotOfOneMapRun)
{
    const std::string koo = "10117  13.39  52.52\r\n20095  10.01  53.55\r\n";
    const std::string twoAreas = mapFile(area(" alt=\"A\"") + area(" alt=\"B\""));
    struct Case {
        std::string koo, log, map, message;
    };
    const Case cases[] = {
        {koo, "", mapFile(area(" alt=\"A\"")),
         "LOKATOR.KOO hat 2 Zeilen und LOKATOR.MAP 1 Orte: sie sind nicht vom selben Kartenlauf"},
        {koo, "", twoAreas.substr(0, twoAreas.size() - 8),
         "LOKATOR.MAP hat keine Schlusszeile </map>: der Kartenlauf, der sie schrieb, endete vorzeitig"},
        {koo, "", mapFile(" <area shape=\"rect\" coords=\"1,1,2,2\" alt=\"A\">\r\n" + area(" alt=\"B\"")),
         "LOKATOR.KOO hat 2 Zeilen und LOKATOR.MAP 1 Orte: sie sind nicht vom selben Kartenlauf"},
        {koo, "", mapFile(" <area shape=\"circle\" coords=\"1,2,2\" alt=\">\r\n" + area(" alt=\"B\"")),
         "LOKATOR.MAP Zeile 2 ist keine Zeile einer Fl\xC3\xA4"
         "che, wie ein Kartenlauf sie schreibt"},
        {"10117  13.39\r\n", "", mapFile(area(" alt=\"A\"")),
         "LOKATOR.KOO Zeile 1 ist keine Zeile PLZ und Koordinaten"},
        {"10117  13.39  5x.52\r\n", "", mapFile(area(" alt=\"A\"")), "LOKATOR.KOO Zeile 1 hat keine Koordinaten"},
        {koo, "3 30000 keine PLZ\r\n", twoAreas,
         "LOKATOR.LOG Zeile 1 nennt die Zeile 3, LOKATOR.KOO hat 2: sie sind nicht vom selben Kartenlauf"},
        {koo, "2 30000 keine PLZ\r\n", twoAreas,
         "LOKATOR.LOG Zeile 1 nennt eine andere PLZ als LOKATOR.KOO: sie sind nicht vom selben Kartenlauf"},
        {koo, "2 20095 gefunden\r\n", twoAreas, "LOKATOR.LOG Zeile 1 ist keine Zeile, wie ein Kartenlauf sie schreibt"},
    };
    for (const Case& c : cases) {
        try {
            readPlaces(c.koo, c.log, parseImageMap(c.map, "LOKATOR.MAP"));
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const InputError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(Places, CodesCompareByValue)
{
    EXPECT_EQ(codeKey("10117"), "10117");
    EXPECT_EQ(codeKey("1067 "), "01067");
    EXPECT_EQ(codeKey(" 1067"), "01067");
    EXPECT_EQ(codeKey("abcde"), "abcde");
    EXPECT_EQ(codeKey("10-17"), "10-17");
}

}  // namespace
}  // namespace seite
