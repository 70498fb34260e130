// The checks of a row against the real base data: the place matching, the
// country rule, and what a row becomes.
#include <gtest/gtest.h>

#include <fstream>

#include "check/base_data.h"
#include "check/country.h"
#include "check/place_match.h"
#include "check/row_check.h"
#include "platform/cp437.h"

namespace {

using namespace liste;

std::vector<std::string> lines(const std::string& name)
{
    std::ifstream in(std::string(BASE_DATA_DIR) + "/" + name, std::ios::binary);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        found.push_back(lokator::cp437ToUtf8(line));
    }
    return found;
}

// The codes of LOKATOR.PLZ and the place lines of LOKATOR.STT that `create` built.
const BaseData& realData()
{
    static const BaseData data = [] {
        std::vector<std::string> codes;
        for (const std::string& line : lines("LOKATOR.PLZ")) codes.push_back(line.substr(0, 5));
        return BaseData::of(codes, lines("LOKATOR.STT"));
    }();
    return data;
}

TEST(PlaceMatching, AsPeopleWritePlaces)
{
    struct Case {
        std::string code, given;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"60311", "Frankfurt", true},  // Frankfurt am Main
        {"60311", "Frankfurt a. M.", true},
        {"60311", "Frankfurt/Main", true},
        {"60311", "FRANKFURT AM MAIN", true},
        {"70173", "Stuttgart-Mitte", true},  // Stuttgart-Stuttgart-Mitte
        {"70173", "Stuttgart", true},
        {"06108", "Halle", true},
        {"06108", "Halle (Saale)", true},
        {"06108", "Halle/Saale", true},
        {"06108", "Halle an der Saale", true},
        {"14641", "Bredow", true},  // one of the code's 29 places
        {"14641", "Nauen OT Bredow", true},
        {"14641", "Wustermark", true},
        {"80331", "München", true},
        {"80331", "Muenchen", true},
        {"80331", "MÜNCHEN", true},
        {"80331", "80331 München", true},
        {"01067", "Dresden-Friedrichstadt", true},
        {"01067", "Dresden Innere Altstadt", true},
        {"45468", "Mülheim", true},  // Mülheim an der Ruhr
        {"45468", "Muelheim a.d. Ruhr", true},
        {"79098", "Freiburg", true},     // Freiburg im Breisgau
        {"66386", "St. Ingbert", true},  // Sankt Ingbert
        {"02929", "Rothenburg", true},   // Rothenburg/Oberlausitz
        {"07806", "Neustadt", true},     // Neustadt an der Orla
        {"07806", "Lausnitz", true},     // Lausnitz bei Neustadt an der Orla
        {"80331", "Hamburg", false},
        {"80331", "Münchberg", false},
        {"60311", "Offenbach", false},
        {"14641", "Berlin", false},
        {"10117", "Potsdam", false},
        {"01067", "Leipzig", false},
        {"06108", "Hallenberg", false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string>& places = realData().placesOf(c.code);
        ASSERT_FALSE(places.empty()) << c.code;
        EXPECT_EQ(placeMatches(c.given, places), c.matches) << c.code << " " << c.given;
    }
}

TEST(PlaceMatching, TheMessageNamesThePlacesOfTheCode)
{
    EXPECT_EQ(placesNamed(realData().placesOf("80331")), "München");
    EXPECT_EQ(placesNamed(realData().placesOf("01067")), "Dresden");
    EXPECT_EQ(placesNamed(realData().placesOf("14641")), "Berge, Bergerdamm, Bredow oder 26 weiteren Orten");
    EXPECT_EQ(placesNamed({"Ahrensfelde", "Blumberg"}), "Ahrensfelde oder Blumberg");
}

TEST(CountryRule, OtherCountriesAreNamedGermanyAndItsStatesAndTheUnknownKeep)
{
    const Countries countries;
    const std::vector<std::pair<std::string, std::string>> foreign = {
        {"CH", "Schweiz"},
        {"che", "Schweiz"},
        {"Suisse", "Schweiz"},
        {"A", "Österreich"},
        {"AT", "Österreich"},
        {"Österreich", "Österreich"},
        {"Oesterreich", "Österreich"},
        {"Austria", "Österreich"},
        {"NL", "Niederlande"},
        {"Holland", "Niederlande"},
        {"F", "Frankreich"},
        {"PL", "Polen"},
        {"Polska", "Polen"},
        {"CZ", "Tschechien"},
        {"Czechia", "Tschechien"},
        {"DK", "Dänemark"},
        {"Danmark", "Dänemark"},
        {"B", "Belgien"},
        {"BEL", "Belgien"},
        {"L", "Luxemburg"},
        {"LUX", "Luxemburg"},
        {"FL", "Liechtenstein"},
        {"I", "Italien"},
        {"España", "Spanien"},
        {"GB", "Vereinigtes Königreich"},
        {"UK", "Vereinigtes Königreich"},
        {"Türkei", "Türkei"},
        {"USA", "Vereinigte Staaten"},
        {" nl ", "Niederlande"},
        {"BLR", "Belarus"},
        {"Ungarn", "Ungarn"},
        {"Kroatien", "Kroatien"},
        {"Malta", "Malta"},
    };
    for (const auto& [cell, name] : foreign) EXPECT_EQ(countries.foreign(cell).value_or("(behalten)"), name) << cell;

    // In German files "Land" often holds the federal state; BY, BE, SN, ST, SH,
    // TH, MV, NI and BB are states here, whatever else ISO gives them.
    for (const std::string cell : {"DE",
                                   "D",
                                   "DEU",
                                   "de",
                                   "Deutschland",
                                   "DEUTSCHLAND",
                                   "Germany",
                                   "Bayern",
                                   "BY",
                                   "Berlin",
                                   "BE",
                                   "SN",
                                   "ST",
                                   "SH",
                                   "TH",
                                   "MV",
                                   "NI",
                                   "BB",
                                   "NRW",
                                   "Nordrhein-Westfalen",
                                   "Baden-Württemberg",
                                   "Baden-Wuerttemberg",
                                   "",
                                   "  ",
                                   "Mond",
                                   "X",
                                   "Europa"})
        EXPECT_FALSE(countries.foreign(cell)) << cell;
}

TEST(RowCheck, WhatARowBecomes)
{
    Columns columns;
    columns.code = 0;
    columns.text = {1};
    columns.place = 1;
    columns.country = 2;
    const Countries countries;
    const RowChecker checker(columns, 3, TableKind::Csv, realData(), countries);
    struct Case {
        std::vector<std::string> cells;
        RowStatus status;
        LeftOut why;
        std::string line;
        std::size_t flags;
    };
    const std::vector<Case> cases = {
        {{"80331", "München", "DE"}, RowStatus::Kept, LeftOut::None, "80331 München", 0},
        {{"1067", "Dresden", ""}, RowStatus::Repaired, LeftOut::None, "01067 Dresden", 0},
        {{"8001", "Zürich", "CH"}, RowStatus::LeftOut, LeftOut::Foreign, "", 0},
        {{"8031", "München", ""}, RowStatus::LeftOut, LeftOut::NotGerman, "", 0},
        {{"", "München", ""}, RowStatus::LeftOut, LeftOut::NoCode, "", 0},
        {{"8O331", "München", ""}, RowStatus::LeftOut, LeftOut::NotACode, "", 0},
        {{"80331", "Hamburg", "Bayern"}, RowStatus::Kept, LeftOut::None, "80331 Hamburg", 1},
        {{"99999", "Irgendwo", ""}, RowStatus::Kept, LeftOut::None, "99999 Irgendwo", 1},
        {{"80331", "München", "DE", "x"}, RowStatus::LeftOut, LeftOut::ShiftedColumns, "", 0},
    };
    for (const Case& c : cases) {
        Row row;
        row.number = 7;
        row.cells = c.cells;
        const RowResult result = checker.check(row);
        EXPECT_EQ(result.status, c.status) << c.cells[0];
        EXPECT_EQ(result.why, c.why) << c.cells[0];
        EXPECT_EQ(result.line, c.line) << c.cells[0];
        EXPECT_EQ(result.flags.size(), c.flags) << c.cells[0];
        EXPECT_EQ(result.codeKnown, c.status != RowStatus::LeftOut && c.cells[0] != "99999") << c.cells[0];
    }
}

}  // namespace
