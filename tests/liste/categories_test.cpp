// --kategorie: each line's category in the file beside the list, which the
// list's own lines and every file of the map run do not notice; the page
// shows the categories only while the list is the one they were written for.
#include <cstdlib>

#include <gtest/gtest.h>

#include "common/category_file.h"
#include "platform/checksum.h"
#include "support.h"

namespace {

using namespace liste_test;

// Row 4 is left out (no code), row 5 has an empty category.
const std::string kTable =
    "Name;PLZ;Ort;Gruppe\n"
    "A;10117;Berlin;Nord\n"
    "B;80331;München;Süd\n"
    "C;;Nirgends;Nord\n"
    "D;01067;Dresden;\n"
    "E;10117;Berlin;Süd\n";

class Categories : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(dir_.path() / "tabelle.csv", kTable);
        for (const char* name : {"LOKATOR.PLZ", "LOKATOR.PLG", "LOKATOR.STT"})
            fs::copy_file(fs::path(BASE_DATA_DIR) / name, dir_.path() / name);
    }
    Result liste(std::vector<std::string> arguments)
    {
        arguments.push_back("tabelle.csv");
        return run(dir_.path(), LISTE_BINARY, arguments);
    }
    std::string file(const std::string& name) const { return readFile(dir_.path() / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_.path() / name); }

    TempDir dir_;
};

std::string checksumOf(const std::string& bytes)
{
    lokator::Checksum sum;
    sum.add(bytes);
    return sum.text();
}

TEST_F(Categories, TheFileBesideTheListHoldsACategoryPerLineAndTheListsChecksum)
{
    ASSERT_EQ(liste({"--kategorie", "Gruppe", "-o", "LISTE.TXT"}).status, 0);
    const std::string list = file("LISTE.TXT");
    EXPECT_EQ(list, "10117 Berlin\n80331 München\n01067 Dresden\n10117 Berlin\n");
    EXPECT_EQ(file("LISTE.KAT"), "LOKATOR-Kategorien 1\nSpalte: Gruppe\nListe: " + std::to_string(list.size()) + " " +
                                     checksumOf(list) + "\nNord\nSüd\n\nSüd\n");

    // Written again without categories, the list takes its file with it;
    // a file of the user's under that name stays.
    ASSERT_EQ(liste({"-o", "LISTE.TXT"}).status, 0);
    EXPECT_EQ(file("LISTE.TXT"), list);
    EXPECT_FALSE(exists("LISTE.KAT"));
    writeFile(dir_.path() / "LISTE.KAT", "meine Notizen\n");
    ASSERT_EQ(liste({"-o", "LISTE.TXT"}).status, 0);
    EXPECT_EQ(file("LISTE.KAT"), "meine Notizen\n");
}

TEST_F(Categories, EachGroupsListHasItsOwn)
{
    // The column named by its number is named by its header in the file.
    ASSERT_EQ(liste({"--gruppe", "Gruppe", "--kategorie", "3", "-o", "L.TXT"}).status, 0);
    const auto parsed = tools::parseCategoryFile(file("L-Nord.KAT"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->column, "Ort");
    EXPECT_EQ(parsed->values, (std::vector<std::string>{"Berlin"}));
    EXPECT_EQ(parsed->listChecksum, checksumOf(file("L-Nord.TXT")));
    EXPECT_EQ(tools::parseCategoryFile(file("L-Süd.KAT"))->values, (std::vector<std::string>{"München", "Berlin"}));
}

TEST_F(Categories, RefusedCommandLines)
{
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--kategorie", "Gruppe"}, "--kategorie braucht -o LISTE"},
        {{"--kategorie", "Gruppe", "--koordinaten", "-o", "x.csv"}, "--koordinaten und --kategorie"},
        {{"--kategorie", "Gruppe", "-o", "LISTE.kat"}, "darf nicht auf .KAT enden"},
        {{"--kategorie", "Farbe", "-o", "LISTE.TXT"}, "Farbe"},
    };
    for (const auto& c : cases) {
        const Result result = liste(c.arguments);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(exists("LISTE.TXT") || exists("LISTE.KAT") || exists("LISTE.kat")) << c.message;
    }
}

// The map run's files are the same bytes with categories and without; the
// page and its data files carry them, and lose them when the list changes.
TEST_F(Categories, TheMapRunsFilesDoNotNoticeThem)
{
    ::setenv("LOKATOR_TIME", "4523100", 1);
    // Without categories in a folder of its own, so that both runs are first runs.
    TempDir plain;
    for (const char* name : {"LOKATOR.PLZ", "LOKATOR.PLG", "LOKATOR.STT", "tabelle.csv"})
        fs::copy_file(dir_.path() / name, plain.path() / name);
    ASSERT_EQ(run(plain.path(), LISTE_BINARY, {"-o", "LISTE.TXT", "tabelle.csv"}).status, 0);
    ASSERT_EQ(run(plain.path(), LOKATOR_BINARY, {"LISTE.TXT", "KARTE", "{4,2}"}).status, 0);
    ASSERT_EQ(run(plain.path(), SEITE_BINARY, {}).status, 0);
    EXPECT_EQ(readFile(plain.path() / "index.html").find("kategorien"), std::string::npos);

    ASSERT_EQ(liste({"--kategorie", "Gruppe", "-o", "LISTE.TXT"}).status, 0);
    ASSERT_EQ(run(dir_.path(), LOKATOR_BINARY, {"LISTE.TXT", "KARTE", "{4,2}"}).status, 0);
    std::size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(plain.path())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("LOKATOR") && name != "LISTE.TXT") continue;
        EXPECT_EQ(file(name), readFile(entry.path())) << name << " changed";
        ++compared;
    }
    EXPECT_GE(compared, 10u) << "the list and the map run's files";
    const Result page = run(dir_.path(), SEITE_BINARY, {});
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(file("index.html").find("<bdi>Süd</bdi> · 2"), std::string::npos);
    EXPECT_NE(file("index.html").find("<bdi>ohne Angabe</bdi> · 1"), std::string::npos);
    EXPECT_NE(file("orte.csv").find(",kategorie\r\n1,10117,Berlin,,"), std::string::npos);
    EXPECT_NE(file("orte.geojson").find("\"kategorie\":\"Süd\""), std::string::npos);

    // Published by region, a group names its categories only where each
    // stands for enough lines: Berlin's two lines are of two groups.
    // The group stands where its town does.
    const Result grouped = run(dir_.path(), SEITE_BINARY, {"--mindestens", "2"});
    ASSERT_EQ(grouped.status, 0) << grouped.err;
    EXPECT_NE(file("index.html").find("Bei 1 Ort ist die Gruppe nicht genannt"), std::string::npos);
    EXPECT_NE(file("orte.csv").find("Breite,Kategorien\r\nBerlin,2,13.39,52.50,\r\n"), std::string::npos)
        << file("orte.csv");
    EXPECT_NE(file("orte.geojson").find("\"kategorien\":null"), std::string::npos);

    // A list edited by hand since: the page says so and shows none.
    writeFile(dir_.path() / "LISTE.TXT", file("LISTE.TXT") + "99084 Erfurt\n");
    ASSERT_EQ(run(dir_.path(), LOKATOR_BINARY, {"LISTE.TXT", "KARTE", "{4,2}"}).status, 0);
    const Result edited = run(dir_.path(), SEITE_BINARY, {});
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_NE(edited.out.find("LISTE.KAT gehört nicht zu LISTE.TXT"), std::string::npos) << edited.out;
    EXPECT_EQ(file("index.html").find("kategorien"), std::string::npos);
    ::unsetenv("LOKATOR_TIME");
}

}  // namespace
