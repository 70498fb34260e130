// The export turned into LOKATOR.DAT and LOKATOR.BUL, from the bundled data
// down to exports of a few lines made here.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export_data.h"
#include "export_file.h"
#include "platform/cp437.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One export line from its twelve fields, as GeoNames writes it.
std::string exportLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (const auto& field : fields) line += (line.empty() ? "" : "\t") + field;
    return line + "\n";
}

std::string place(const std::string& code, const std::string& name, const std::string& lat, const std::string& lon,
                  const std::string& state = "SN", const std::string& accuracy = "4")
{
    return exportLine({"DE", code, name, state.empty() ? "" : "Sachsen", state, "", "00", "Landkreis Meißen", "14627",
                       lat, lon, accuracy});
}

// The data lines of LOKATOR.DAT (after its three comment lines), in UTF-8.
std::vector<std::string> dataLines(const daten::BaseData& data)
{
    std::vector<std::string> lines;
    std::istringstream in(lokator::cp437ToUtf8(data.rawData));
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        if (i >= 3) lines.push_back(line);
    }
    return lines;
}

TEST(ExportData, RebuildsTheBundledBaseDataByteForByte)
{
    const fs::path data(DATA_DIR);
    const daten::BaseData made = daten::makeBaseData(readFile(data / "geonames-DE.txt"), "");
    // Compared as a whole, never printed: each file is over a megabyte.
    EXPECT_TRUE(made.rawData == readFile(data / "LOKATOR.DAT"));
    EXPECT_EQ(made.stateTable, readFile(data / "LOKATOR.BUL"));
    EXPECT_EQ(made.notes, std::vector<std::string>{"Zeile 16477 (PLZ 87491, Jungholz) nennt kein Bundesland"});
}

TEST(ExportData, MapsTheFieldsOfEachLine)
{
    const daten::BaseData made = daten::makeBaseData(
        exportLine({"DE", "01665", "Diera", "Sachsen", "SN", "", "00", "", "", "51.2", "13.4", ""}) +
            place("01662", "Meißen", "51.1667", "13.4833"),
        "");
    EXPECT_EQ(dataLines(made), (std::vector<std::string>{
                                   "1; DE; SN; -; -; -; Diera; -; -; 51.2; 13.4; Ort; 01665",
                                   "2; DE; SN; Landkreis Meißen; 14627; 4; Meißen; -; -; 51.1667; 13.4833; Ort; 01662",
                               }));
    EXPECT_EQ(made.stateTable, "SN Sachsen\r\n");
    EXPECT_TRUE(made.notes.empty());
}

TEST(ExportData, TakesPartsOfAPlaceOnlyUnderACodeThatListsThePlace)
{
    const std::string text =
        place("01968", "Schipkau Hörlitz", "51.5299", "13.9508", "SN", "") +
        place("01968", "Schipkau", "51.5456", "13.9121") + place("01994", "Schipkau", "51.5456", "13.9121") +
        place("01994", "Schipkau Annahütte, Herrnmühle", "51.5558", "13.8891", "SN", "") +
        // No "Bad" under this code: the name stands whole.
        place("01814", "Bad Schandau", "50.9178", "14.1544") + place("01968", "Schipkauer Heide", "51.52", "13.95");
    EXPECT_EQ(dataLines(daten::makeBaseData(text, "")),
              (std::vector<std::string>{
                  "1; DE; SN; Landkreis Meißen; 14627; -; Schipkau; Hörlitz; -; 51.5299; 13.9508; Ortsteil; 01968",
                  // Lines alike but for the code are one line with both codes.
                  "2; DE; SN; Landkreis Meißen; 14627; 4; Schipkau; -; -; 51.5456; 13.9121; Ort; 01968, 01994",
                  "3; DE; SN; Landkreis Meißen; 14627; -; Schipkau; Annahütte; Herrnmühle; 51.5558; 13.8891; "
                  "Ortsteil; 01994",
                  "4; DE; SN; Landkreis Meißen; 14627; 4; Bad Schandau; -; -; 50.9178; 14.1544; Ort; 01814",
                  "5; DE; SN; Landkreis Meißen; 14627; 4; Schipkauer Heide; -; -; 51.52; 13.95; Ort; 01968",
              }));
}

TEST(ExportData, ReportsWhatItCannotWriteAsItStands)
{
    const daten::BaseData made = daten::makeBaseData(
        place("01001", "Łagów", "51.0", "13.0") + place("87491", "Jungholz", "47.5741", "10.4472", ""), "");
    EXPECT_EQ(dataLines(made)[0], "1; DE; SN; Landkreis Meißen; 14627; 4; ?agów; -; -; 51.0; 13.0; Ort; 01001");
    EXPECT_EQ(dataLines(made)[1], "2; DE; ; Landkreis Meißen; 14627; 4; Jungholz; -; -; 47.5741; 10.4472; Ort; 87491");
    EXPECT_EQ(made.stateTable, "SN Sachsen\r\n");
    EXPECT_EQ(made.notes, (std::vector<std::string>{
                              "Zeile 1 (PLZ 01001): \"Ł\" (U+0141) fehlt in Codepage 437 und steht dort als \"?\"",
                              "Zeile 2 (PLZ 87491, Jungholz) nennt kein Bundesland",
                          }));
}

TEST(ExportData, PutsTheDateOfTheExportIntoTheHeader)
{
    const daten::BaseData made = daten::makeBaseData(place("01001", "A", "51", "13"), "2027-01-03");
    EXPECT_EQ(made.rawData.substr(0, made.rawData.find("# Felder")),
              "# Orte mit Koordinaten und Postleitzahlen\r\n"
              "# Quelle: GeoNames Postleitzahlen DE (geonames.org), Stand 2027-01-03, Lizenz CC BY 4.0\r\n");
}

TEST(ExportData, RefusesAnExportItCannotTurnIntoBaseData)
{
    const struct {
        std::string text, message;
    } cases[] = {
        {"DE\t01001\tA\n",
         "Zeile 1 hat 3 Felder statt 12 (durch TAB getrennt): kein Postleitzahlen-Export von GeoNames?"},
        {place("01001", "A; B", "51", "13"), "Zeile 1 enthält ein \";\", das Trennzeichen von LOKATOR.DAT"},
        {place("01001", "A", "51,5", "13"),
         "Zeile 1: Breite \"51,5\" und Länge \"13\" müssen Zahlen mit Dezimalpunkt sein"},
        {place("", "A", "51", "13"), "Zeile 1: die Postleitzahl \"\" ist leer oder enthält ein Komma"},
        {place("01001", "M\xFCnchen", "51", "13"), "Zeile 1 ist kein UTF-8 (so schreibt GeoNames den Export)"},
        {place("01001", "A", "51", "13", "SNX"), "Zeile 1: das Kürzel des Bundeslands \"SNX\" hat nicht zwei Zeichen"},
        {"\n", "Der Export enthält keine Zeile."},
    };
    for (const auto& c : cases) {
        try {
            daten::makeBaseData(c.text, "");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const daten::ExportError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(ExportFile, ReadsTheTextInsideDEzipWithItsDate)
{
    const fs::path folder = fs::temp_directory_path() / ("daten-zip-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "DE.zip").string();
    const std::string text = place("01001", "A", "51", "13");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    const std::string readme = "readme\n";
    for (const auto& [name, bytes] : {std::pair{"readme.txt", &readme}, std::pair{"DE.txt", &text}}) {
        zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
        std::tm noon{};
        noon.tm_year = 2027 - 1900;
        noon.tm_mon = 0;
        noon.tm_mday = 3;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), std::mktime(&noon), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);

    const daten::ExportFile file = daten::readExport(path);
    EXPECT_EQ(file.text, text);
    EXPECT_EQ(file.date, "2027-01-03");

    std::ofstream(folder / "ANDERS.zip", std::ios::binary) << "PK no archive";
    EXPECT_THROW(daten::readExport((folder / "ANDERS.zip").string()), daten::ExportError);
    fs::remove_all(folder);
}

}  // namespace
