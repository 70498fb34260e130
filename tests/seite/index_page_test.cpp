#include "index_page.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "grouped_page.h"
#include "options.h"
#include "page/place_list.h"
#include "page/sha256.h"

namespace seite {
namespace {

PlaceLine line(std::uint64_t number, std::string code, std::string label, std::string link, double lon, double lat,
               Standing standing = Standing::Found)
{
    PlaceLine place;
    place.number = number;
    place.code = std::move(code);
    place.label = std::move(label);
    place.link = std::move(link);
    place.lon = lon;
    place.lat = lat;
    place.lonText = std::to_string(lon);
    place.latText = std::to_string(lat);
    place.standing = standing;
    return place;
}

BorderFrame germany()
{
    return readBorderFrame(
        " 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 5 \r\n 7 \r\n 48 \r\n 8 \r\n 48 \r\n 8 \r\n 49 \r\n 7 \r\n 48 \r\n"
        " 0 \r\n 0 \r\n");
}

const std::vector<PlaceLine> kLines = {
    line(1, "24103", "Kiel <Hafen> & \"F\xC3\xB6rde\"", "https://kiel.test/?a=1&b=2", 10.13, 54.32),
    line(2, "10117", "Berlin Eins", "https://berlin.test/1", 13.39, 52.52),
    line(3, "10117", "Berlin Zwei", "", 13.39, 52.52),
    line(4, "80331", "M\xC3\xBCnchen", "javascript:alert(1)", 11.57, 48.13),
    line(5, "99999", "Gesch\xC3\xA4tzt hier", "https://weit.test/", 10.56, 51.21, Standing::Guessed),
    line(6, "abcde", "Ohne Code", "mailto:ohne@code.test", 11.86, 50.53, Standing::NoCode),
    line(7, "01067", "Dresden", "https://dresden.test/", 13.73, 51.05),
    line(8, "01069",
         "Dresden S\xC3\xBC"
         "d",
         "https://dresden.test/sued", 13.74, 51.04),
};

TEST(IndexPage, HoldsEveryLabelAndOnlyPageLinks)
{
    const IndexFiles files = buildIndexFiles(kLines, germany(), {});
    const std::string& page = files.page;
    for (const char* text : {"Kiel &lt;Hafen&gt; &amp; &quot;F\xC3\xB6rde&quot;", "Berlin Eins", "Berlin Zwei",
                             "M\xC3\xBCnchen", "Gesch\xC3\xA4tzt hier", "Ohne Code",
                             "Dresden S\xC3\xBC"
                             "d"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_NE(page.find("href=\"https://kiel.test/?a=1&amp;b=2\""), std::string::npos);
    EXPECT_EQ(page.find("href=\"javascript:"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"u\" dir=\"auto\">javascript:alert(1)</span>"), std::string::npos)
        << "shown as text";
    EXPECT_NE(page.find("<a href=\"mailto:ohne@code.test\">Ohne Code</a>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    for (const char* link : {"href=\"karte.html\"", "href=\"karte-klein.html\"", "href=\"orte.geojson\"",
                             "href=\"orte.csv\"", "<base target=\"_top\">"})
        EXPECT_NE(page.find(link), std::string::npos) << link;
}

// The text between `from` and the next `to`, after `at`; at moves past it.
std::string between(const std::string& page, std::size_t& at, const std::string& from, const std::string& to)
{
    const auto begin = page.find(from, at);
    if (begin == std::string::npos) return "(missing " + from + ")";
    const auto end = page.find(to, begin + from.size());
    at = end + to.size();
    return page.substr(begin + from.size(), end - begin - from.size());
}

TEST(IndexPage, MarkersShowCardsHeadedByTheirPlace)
{
    std::vector<PlaceLine> lines = kLines;
    lines.push_back(line(9, "01099", "Gesch\xC3\xA4tzt in Dresden", "", 13.75, 51.06, Standing::Guessed));
    lines.push_back(line(10, "10117", "Berlin Zwei", "", 13.39, 52.52));
    const lokator::PlaceNames names = lokator::parsePlaceNames(
        "01067 Dresden\r\n01069 Dresden\r\n10117 Berlin\r\n10117 Berlin-Mitte\r\n24103 Kiel\r\n80331 M\x81nchen\r\n");
    const std::string page = buildIndexFiles(lines, germany(), {}, names).page;

    // Every marker of both sets leads to its card on the page, which leads
    // to the entry in the list and closes back onto the marker.
    std::map<std::string, std::string> classesByTitle, cardByTitle;
    std::size_t phone = 0, wide = 0;
    for (const char* set : {"k", "w"}) {
        const std::string start = std::string("<a id=\"") + set;
        for (auto at = page.find(start); at != std::string::npos; at = page.find(start, at)) {
            const std::string id = between(page, at, start, "\"");
            const std::string classes = between(page, at, " class=\"ort", "\"");
            const std::string href = between(page, at, " href=\"", "\"");
            const std::string target = between(page, at, " target=\"", "\"");
            const std::string interest = between(page, at, " interestfor=\"", "\">");
            const std::string title = between(page, at, "<title>", "</title>");
            const std::string card = std::string(set) == "k" ? "p" + id : "q" + id;
            EXPECT_EQ(href, "#" + card) << title;
            EXPECT_EQ(target, "_self") << "SVG links take no base target: " << title;
            // Its interest shows its name, as its title says it.
            EXPECT_EQ(interest, "n" + std::string(set) + id) << title;
            std::size_t from = 0;
            EXPECT_EQ(between(page, from, "<div id=\"" + interest + "\" popover=\"hint\" class=\"nm\">", "</div>"),
                      title);
            from = 0;
            // A wide screen's card stands beside its marker, drawn by an
            // element of its own.
            const std::string body =
                std::string(set) == "k"
                    ? between(page, from, "<div class=\"info\" id=\"" + card + "\"", "</div>")
                    : between(page, from, "<div class=\"info b\" id=\"" + card + "\"", "</div></div>");
            EXPECT_NE(body.find("<a class=\"zu\" href=\"#" + std::string(set) + id + "\" target=\"_self\""),
                      std::string::npos)
                << title;
            EXPECT_NE(body.find(" in der Liste</a>"), std::string::npos) << title;
            if (std::string(set) == "k") {
                ++phone;
                classesByTitle[title] = classes;
                cardByTitle[title] = body;
                // The entry's own card is that of its marker, and closes
                // back onto the entry, where it was opened.
                EXPECT_NE(page.find("<li id=\"m" + id + "\"><a class=\"k\" href=\"#l" + id + "\""), std::string::npos);
                std::size_t in = 0;
                const std::string own = between(page, in, "<div class=\"info\" id=\"l" + id + "\"", "</div>");
                EXPECT_NE(own.find("<a class=\"zu\" href=\"#m" + id + "\""), std::string::npos) << title;
                const auto facts = [](const std::string& card, const std::string& end) {
                    const auto from = card.find("</h2>");
                    return card.substr(from, card.find(end) - from);
                };
                EXPECT_EQ(facts(own, "<a class=\"zu\""), facts(body, "<p><a href=\"#m")) << title;
            } else {
                ++wide;
            }
        }
    }
    EXPECT_GE(wide, phone);
    ASSERT_EQ(phone, 5u) << page;

    const std::string kiel =
        "\xE2\x81\xA8Kiel &lt;Hafen&gt; &amp; &quot;F\xC3\xB6rde&quot;\xE2\x81\xA9 \xC2\xB7 24103 Kiel";
    ASSERT_EQ(cardByTitle.count(kiel), 1u);
    EXPECT_NE(cardByTitle[kiel].find("<a href=\"https://kiel.test/?a=1&amp;b=2\">"), std::string::npos);
    EXPECT_NE(cardByTitle[kiel].find("<p>PLZ 24103 Kiel</p>"), std::string::npos);
    const std::string berlin = "Berlin 10117 \xC2\xB7 3 Eintr\xC3\xA4ge";
    ASSERT_EQ(cardByTitle.count(berlin), 1u) << "the first of a code's names";
    EXPECT_NE(cardByTitle[berlin].find("<li><bdi>Berlin Zwei</bdi> (2\xC3\x97)</li>"), std::string::npos)
        << "once, with its count";
    EXPECT_NE(page.find("\n<bdi>Berlin Zwei</bdi> (2\xC3\x97)"), std::string::npos)
        << "in the list too, a line of its own";
    const std::string munich = "\xE2\x81\xA8M\xC3\xBCnchen\xE2\x81\xA9 \xC2\xB7 80331 M\xC3\xBCnchen";
    ASSERT_EQ(cardByTitle.count(munich), 1u);
    EXPECT_NE(cardByTitle[munich].find("<span class=\"u\" dir=\"auto\">javascript:alert(1)</span>"), std::string::npos);
    EXPECT_EQ(classesByTitle.at("\xE2\x81\xA8Gesch\xC3\xA4tzt hier\xE2\x81\xA9 \xC2\xB7 99999 (gesch\xC3\xA4tzt)"),
              " g");
    // The crowd in Dresden holds one guessed line of three: its marker is
    // drawn as found, and its card and entry say how many were guessed.
    const std::string dresden = "Dresden und Umgebung \xC2\xB7 3 Eintr\xC3\xA4ge, davon 1 gesch\xC3\xA4tzt";
    ASSERT_EQ(classesByTitle.count(dresden), 1u);
    EXPECT_EQ(classesByTitle[dresden], " c");
    EXPECT_NE(
        cardByTitle[dresden].find("3 Eintr\xC3\xA4ge \xC2\xB7 PLZ 01067 bis 01099 \xC2\xB7 davon 1 gesch\xC3\xA4tzt"),
        std::string::npos);
    EXPECT_NE(page.find("</div> \xC2\xB7 3 Eintr\xC3\xA4ge, davon 1 gesch\xC3\xA4tzt<ul><li>01067 <a "),
              std::string::npos);
    // The legend shows the guessed kinds the map shows, and no other.
    EXPECT_NE(page.find("<g class=\"ort g\">"), std::string::npos);
    EXPECT_EQ(page.find("<g class=\"ort c gg\">"), std::string::npos);

    // Without names the code heads the marker.
    EXPECT_NE(buildIndexFiles(lines, germany(), {}).page.find("<title>PLZ 01067 und Umgebung"), std::string::npos);
    EXPECT_EQ(page.find("<a class=\"skip\" href=\"#orte\""), page.find("<a "));
}

TEST(IndexPage, ALongListFoldsTheLinesOfEachEntryAndTheCardsOpenThem)
{
    // Berlin's crowd of many lines and a code of two, Kiel alone; one line
    // more than a list is laid out whole for, and then exactly as many.
    std::vector<PlaceLine> lines;
    for (std::size_t i = 1; i + 3 <= kFoldAbove; ++i)
        lines.push_back(line(i, i % 2 ? "10117" : "10119", "Berlin " + std::to_string(i),
                             "https://b.test/" + std::to_string(i), 13.39, 52.52));
    lines.push_back(line(kFoldAbove - 2, "80331", "M\xC3\xBCnchen A", "", 11.57, 48.13));
    lines.push_back(line(kFoldAbove - 1, "80331", "M\xC3\xBCnchen B", "https://m.test/", 11.57, 48.13));
    lines.push_back(line(kFoldAbove, "24103", "Kiel", "https://kiel.test/", 10.13, 54.32));
    lines.push_back(line(kFoldAbove + 1, "24103", "Kiel", "https://kiel.test/", 10.13, 54.32));
    const std::string folded = buildIndexFiles(lines, germany(), {}).page;
    lines.pop_back();
    const std::string whole = buildIndexFiles(lines, germany(), {}).page;

    EXPECT_EQ(whole.find("<details"), std::string::npos);
    // Markers by code: Berlin, Kiel, Munich.
    EXPECT_NE(folded.find(" \xC2\xB7 997 Eintr\xC3\xA4ge<details><summary>Alle 997 Eintr\xC3\xA4ge</summary><ul "
                          "id=\"e1\"><li>10117\n<a "),
              std::string::npos);
    EXPECT_NE(folded.find("<details><summary>Alle 2 Eintr\xC3\xA4ge</summary><p id=\"e2\"><a "
                          "href=\"https://kiel.test/\">Kiel</a> (2\xC3\x97)</p></details>"),
              std::string::npos)
        << "a code's lines start at once";
    EXPECT_NE(folded.find("<p id=\"e3\"><bdi>M\xC3\xBCnchen A</bdi>\n<a href=\"https://m.test/\">"), std::string::npos);
    for (const std::string& page : {folded, whole})
        for (const char* text : {">Berlin 1<", ">Berlin 996<", ">M\xC3\xBCnchen A<", ">Kiel<"})
            EXPECT_NE(page.find(text), std::string::npos) << text;
    // A card's link to the list opens the folded lines.
    std::size_t at = 0;
    const std::string card = between(folded, at, "<div class=\"info\" id=\"p1\"", "</div>");
    EXPECT_NE(card.find("<a href=\"#e1\" target=\"_self\">Alle 997 Eintr\xC3\xA4ge in der Liste</a>"),
              std::string::npos);
    at = 0;
    EXPECT_NE(between(whole, at, "<div class=\"info\" id=\"p1\"", "</div>").find("<a href=\"#m1\""), std::string::npos);
}

TEST(IndexPage, TheStyleSheetIsAllowedByItsHashAndNothingElseIs)
{
    const std::string page = buildIndexFiles(kLines, germany(), {}).page;
    const auto open = page.find("<style>") + 7, close = page.find("</style>");
    ASSERT_LT(open, close);
    const auto digest = sha256(page.substr(open, close - open));
    EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'sha256-" + base64(digest.data(), digest.size()) +
                        "'; base-uri 'none'; form-action 'none'\""),
              std::string::npos);
    EXPECT_EQ(page.find(" style=\""), std::string::npos) << "a style attribute would need more than the hash";

    // The digest itself, against the standard's own examples.
    const auto abc = sha256("abc");
    EXPECT_EQ(base64(abc.data(), abc.size()), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    const auto empty = sha256("");
    EXPECT_EQ(base64(empty.data(), empty.size()), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    const auto twoBlocks = sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    EXPECT_EQ(base64(twoBlocks.data(), twoBlocks.size()), "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE=");
}

TEST(IndexPage, ColoursAreFixedAndPassTheirContrast)
{
    const PageColours fixed = pageColours({});
    EXPECT_GE(contrastRatio(fixed.text, fixed.background), 4.5);
    EXPECT_GE(contrastRatio(fixed.link, fixed.background), 4.5);
    EXPECT_GE(contrastRatio(fixed.ink, fixed.background), 3);
    EXPECT_NEAR(contrastRatio({0, 0, 0}, {255, 255, 255}), 21, 1e-9);
    // A dark page keeps the contrasts; the given ink where it stands out
    // on the dark ground, else the dark page's own; towns' names stay text.
    PageStyle inked;
    inked.ink = Rgb{0x10, 0x20, 0x80};
    for (const PageStyle& style : {PageStyle{}, inked}) {
        for (const PageColours& c : {pageColours(style), *darkColours(style)}) {
            EXPECT_GE(contrastRatio(c.text, c.background), 4.5);
            EXPECT_GE(contrastRatio(c.link, c.background), 4.5);
            EXPECT_GE(contrastRatio(c.quiet, c.background), 4.5);
            EXPECT_LT(contrastRatio(c.quiet, c.background), contrastRatio(c.text, c.background));
            EXPECT_GE(contrastRatio(c.ink, c.background), 3);
        }
    }
    EXPECT_NE(darkColours(inked)->ink, *inked.ink) << "too dark on the dark ground";

    // Club colours: the text turns light on a dark ground, and a link that
    // would not stand out takes the text's colour.
    PageStyle club;
    club.ink = Rgb{0xff, 0xd7, 0x00};
    club.background = Rgb{0x10, 0x20, 0x40};
    const PageColours given = pageColours(club);
    EXPECT_EQ(given.text, (Rgb{0xff, 0xff, 0xff}));
    EXPECT_EQ(given.link, *club.ink);
    club.ink = Rgb{0x20, 0x30, 0x50};
    EXPECT_EQ(pageColours(club).link, pageColours(club).text);

    const std::string a = buildIndexFiles(kLines, germany(), {}).page;
    EXPECT_EQ(a, buildIndexFiles(kLines, germany(), {}).page);
    EXPECT_NE(a.find("--i:#1f5aa6;"), std::string::npos);
    PageStyle titled;
    titled.title = "Vereinsmitglieder <2026>";
    titled.ink = Rgb{0xc0, 0x10, 0x20};
    const std::string b = buildIndexFiles(kLines, germany(), titled).page;
    EXPECT_NE(b.find("<title>Vereinsmitglieder &lt;2026&gt;</title>"), std::string::npos);
    EXPECT_NE(b.find("<h1>Vereinsmitglieder &lt;2026&gt;</h1>"), std::string::npos);
    EXPECT_NE(b.find("--i:#c01020;"), std::string::npos);
    EXPECT_NE(b.find("@media (prefers-color-scheme:dark)"), std::string::npos) << "no ground given";
    PageStyle grounded = titled;
    grounded.background = Rgb{0xff, 0xff, 0xf0};
    EXPECT_EQ(buildIndexFiles(kLines, germany(), grounded).page.find("prefers-color-scheme"), std::string::npos)
        << "a ground given stays in every scheme";

    Picture picture;
    picture.palette[0] = {1, 2, 3};
    picture.palette[15] = {4, 5, 6};
    picture.palette[7] = {7, 8, 9};
    applyColours(picture, titled);
    EXPECT_EQ(picture.palette[15], (Rgb{0xc0, 0x10, 0x20}));
    EXPECT_EQ(picture.palette[0], (Rgb{0xff, 0xff, 0xff})) << "no ground given: the fixed one";
    EXPECT_EQ(picture.palette[7], (Rgb{7, 8, 9}));
}

TEST(IndexPage, OptionsSetTitleAndColours)
{
    const Options options = parseOptions({"--titel", "Unser Verein", "--farbe=#C01020", "--hintergrund", "fffff0"});
    EXPECT_EQ(options.style.title, "Unser Verein");
    EXPECT_EQ(options.style.ink, (Rgb{0xc0, 0x10, 0x20}));
    EXPECT_EQ(options.style.background, (Rgb{0xff, 0xff, 0xf0}));
    EXPECT_EQ(parseOptions({"--titel=M\x81nster"}).style.title, "M\xC3\xBCnster") << "not UTF-8: code page 437";
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--farbe"},
                                                                                     {"--farbe", "rot"},
                                                                                     {"--hintergrund=12345"},
                                                                                     {"--farbe", "1234567"},
                                                                                     {"--farbe", "+12345"},
                                                                                     {"--titel"}})
        EXPECT_THROW(parseOptions(bad), UsageError) << bad.front();
}

}  // namespace
}  // namespace seite

namespace seite {
namespace {

TEST(GroupedPage, AGroupLooksGuessedOnlyWhenMostOfItsLinesAre)
{
    // Far apart, so that each is a marker of its own.
    RegionGrouping grouping;
    grouping.groups.push_back({"Region Dresden", "01067", 3, 2, 13.75, 51.05, "13.75", "51.05", 1});
    grouping.groups.push_back({"Region München", "80331", 4, 3, 11.55, 48.15, "11.55", "48.15", 3});
    const IndexFiles files = buildGroupedIndexFiles(grouping, 7, 3, germany(), {});
    const std::string& page = files.page;
    EXPECT_NE(page.find("class=\"ort\" href=\"#m1\" target=\"_self\" interestfor=\"nk1\"><title>Region Dresden "
                        "\xC2\xB7 3 Eintr\xC3\xA4"
                        "ge, davon 1 gesch\xC3\xA4tzt</title>"),
              std::string::npos);
    EXPECT_NE(page.find("class=\"ort g\" href=\"#m2\""), std::string::npos) << "three of four guessed";
    EXPECT_NE(page.find(">Region M\xC3\xBCnchen \xC2\xB7 4 Eintr\xC3\xA4ge, davon 3 gesch\xC3\xA4tzt</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<g class=\"ort g\">"), std::string::npos) << "the legend shows the kind the map shows";
    EXPECT_EQ(page.find("<g class=\"ort c gg\">"), std::string::npos);
    ASSERT_EQ(files.slide.markers.size(), 2u);
    EXPECT_FALSE(files.slide.markers[0].guessed);
    EXPECT_TRUE(files.slide.markers[1].guessed);
}

}  // namespace
}  // namespace seite
