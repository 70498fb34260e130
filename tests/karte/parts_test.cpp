// The parts of lokator-karte that decide alone: the record of the folder,
// the marker size, the command line.
#include <gtest/gtest.h>

#include "command_line.h"
#include "group_index.h"
#include "karte.h"
#include "upload_folder.h"

namespace {

TEST(KarteParts, TheRecordKeepsOnlyNamesInsideTheFolder)
{
    // The appended text begins directly with "../geheim.txt", so recordText has to end its last
    // name with a newline, or the two would fuse. Every appended line must be dropped: a climb out
    // at the front or midway, an absolute path, a "./" prefix, an empty line, the name
    // .lokator-karte, a doubled slash. "./index.html" is not tidied into a second "index.html".
    const std::string record = karte::recordText({"index.html", "Nord/", "Nord/karte.png"}) +
                               "../geheim.txt\n/etc/passwd\nNord/../../x\n./index.html\n\n.lokator-karte\na//b\n";
    EXPECT_EQ(karte::parseRecord(record), (std::vector<std::string>{"index.html", "Nord/", "Nord/karte.png"}));
}

TEST(KarteParts, TheMarkerIsTheLargestThePictureHasRoomFor)
{
    // Each pair is radius, then rings. Two bounds are pinned from both sides, 2000/2001 and
    // 8000/8001; between 3500 and 5000 the step from {4,2} to {3,1} may move without a failure
    // here.
    const std::vector<std::pair<std::size_t, std::pair<int, int>>> cases = {
        {1, {6, 2}},    {2000, {6, 2}}, {2001, {4, 2}}, {3500, {4, 2}},
        {5000, {3, 1}}, {8000, {2, 1}}, {8001, {1, 1}}, {20000, {1, 1}},
    };
    for (const auto& [lines, size] : cases) {
        const karte::MarkerSize chosen = karte::markerFor(lines);
        EXPECT_EQ(std::make_pair(chosen.radius, chosen.rings), size) << lines;
    }
}

TEST(KarteParts, MarkerSizesAreReadOrRefused)
{
    EXPECT_EQ(karte::parseMarker("{4,2}").radius, 4);
    // The ring count may be left out and is then 2.
    EXPECT_EQ(karte::parseMarker("{3}").rings, 2);
    for (const std::string bad : {"4,2", "{0,1}", "{31,1}", "{4,}", "{a,b}", "{4,2", "{}"})
        EXPECT_THROW(karte::parseMarker(bad), karte::UsageError) << bad;
}

TEST(KarteParts, TheCommandLineHandsOnTheOptionsOfTheOtherTools)
{
    // Both ways of giving a value occur, "--plz Post" and "--titel=Kunden", and -o may follow the
    // table.
    const karte::Options options = karte::parseOptions(
        {"--plz", "Post", "--titel=Kunden", "--mindestens", "3", "--zustimmung", "OK", "tabelle.csv", "-o", "hoch"});
    EXPECT_EQ(options.list.codeColumn, "Post");
    EXPECT_EQ(options.list.consentColumn, "OK");
    EXPECT_EQ(options.list.table, "tabelle.csv");
    EXPECT_EQ(options.page.style.title, "Kunden");
    EXPECT_EQ(options.page.publishing.minimum, 3u);
    EXPECT_EQ(options.folder, "hoch");

    const std::vector<std::vector<std::string>> refused = {
        {"tabelle.csv"},                                  // no folder
        {"-o", "hoch"},                                   // no table
        {"--druck", "tabelle.csv", "-o", "hoch"},         // karte.pdf only beside the slides
        {"--mindestens", "1", "tabelle.csv", "-o", "h"},  // lokator-seite's own bounds
        {"--kopfzeile", "x", "tabelle.csv", "-o", "h"},   // lokator-liste's own
        {"--marker", "{4,2}", "--marker", "{1,1}", "t", "-o", "h"},
        {"--gibtsnicht", "tabelle.csv", "-o", "hoch"},
    };
    for (const auto& arguments : refused)
        EXPECT_THROW(karte::parseOptions(arguments), karte::UsageError) << arguments.front();
}

TEST(KarteParts, AGroupsFolderIsALinkThatStaysOneSegment)
{
    // ü is two bytes in UTF-8, and each is escaped by itself.
    EXPECT_EQ(karte::linkPart("Süd West"), "S%C3%BCd%20West");
    // Left bare, # and ? would end the link's path and / would split it.
    EXPECT_EQ(karte::linkPart("a#b?c/d"), "a%23b%3Fc%2Fd");
    // The second group has an empty name and a count of one, for the singular.
    const std::string page = karte::groupIndexPage({{"<Nord>", "_Nord_", 12}, {"", "ohne", 1}}, {});
    EXPECT_NE(page.find("<a href=\"_Nord_/index.html\">&lt;Nord&gt;</a> \xC2\xB7 12 Eintr\xC3\xA4ge"),
              std::string::npos);
    EXPECT_NE(page.find(">ohne</a> \xC2\xB7 1 Eintrag"), std::string::npos);
}

}  // namespace
