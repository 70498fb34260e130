// The pages: the picture with its image map, a label on hover for every
// place, and nothing loaded from elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "drawn/page.h"

namespace {

std::string pageFor(const std::string& areaLines)
{
    const seite::ImageMap map =
        seite::parseImageMap("<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n" + areaLines + "</map>\r\n", "LOKATOR.MAP");
    return seite::mapPage(map, {"karte.png", 480, 640}, "Karte der Orte", "<p>note</p>\n");
}

TEST(MapPage, IsAWholePageWithThePictureAndItsMap)
{
    const std::string page =
        pageFor(" <area shape=\"circle\" coords=\"1.5,2,2\" alt=\"A\" href=\"https://a.test/\">\r\n");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n")) << page;
    EXPECT_TRUE(page.ends_with("</html>\n"));
    EXPECT_NE(page.find("<title>Karte der Orte</title>"), std::string::npos);
    EXPECT_NE(
        page.find("<img src=\"karte.png\" width=\"480\" height=\"640\" alt=\"Karte der Orte\" usemap=\"#LOKATOR\">\n"
                  "<map name=\"LOKATOR\">\n"),
        std::string::npos)
        << page;
    EXPECT_NE(page.find("<p>note</p>\n"), std::string::npos);
    for (const char* credit : {">GeoNames</a>", ">CC BY 4.0</a>", ">Natural Earth</a>, gemeinfrei"})
        EXPECT_NE(page.find(credit), std::string::npos) << credit;

    // Nothing runs, nothing is fetched: the only resource is the picture.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find("url("), std::string::npos);
    int sources = 0;
    for (std::size_t at = 0; (at = page.find(" src=\"", at)) != std::string::npos; ++at) ++sources;
    EXPECT_EQ(sources, 1);
}

TEST(MapPage, GivesEveryAreaItsLabelAsTitle)
{
    struct Case {
        const char* what;
        std::string line, element;
    };
    const Case cases[] = {
        {"label and link",
         " <area shape=\"circle\" coords=\"1,2,2\" alt=\"K&ouml;ln &amp; Bonn\" href=\"https://k.test/?a=1&amp;b\">",
         "<area shape=\"circle\" coords=\"1,2,2\" alt=\"K&ouml;ln &amp; Bonn\" title=\"K&ouml;ln &amp; Bonn\" "
         "href=\"https://k.test/?a=1&amp;b\">"},
        // An area that leads nowhere may not carry alt text.
        {"label only", " <area shape=\"circle\" coords=\"1,2,2\" alt=\"Leipzig\">",
         "<area shape=\"circle\" coords=\"1,2,2\" title=\"Leipzig\">"},
        {"link only", " <area shape=\"circle\" coords=\"1,2,2\" alt=\"\" href=\"https://l.test/\">",
         "<area shape=\"circle\" coords=\"1,2,2\" alt=\"https://l.test/\" title=\"https://l.test/\" "
         "href=\"https://l.test/\">"},
        {"neither", " <area shape=\"circle\" coords=\"1,2,1\" alt=\"\">", "<area shape=\"circle\" coords=\"1,2,1\">"},
        {"blanks kept", " <area shape=\"circle\" coords=\"1,2,2\" alt=\" a \" href=\"x\">",
         "<area shape=\"circle\" coords=\"1,2,2\" alt=\" a \" title=\" a \" href=\"x\">"},
        {"a title of its own",
         " <area shape=\"rect\" coords=\"1,1,240,320\" alt=\"Klick\" title=\"Karte der Orte\" href=\"karte.html\">",
         "<area shape=\"rect\" coords=\"1,1,240,320\" alt=\"Klick\" title=\"Karte der Orte\" href=\"karte.html\">"},
        {"code page 437 label", " <area shape=\"circle\" coords=\"1,2,2\" alt=\"M\x81nchen\" href=\"m\">",
         "<area shape=\"circle\" coords=\"1,2,2\" alt=\"M\xC3\xBCnchen\" title=\"M\xC3\xBCnchen\" href=\"m\">"},
        // A reference to no character reads as U+FFFD, as on the list page.
        {"references to no character",
         " <area shape=\"circle\" coords=\"1,2,2\" alt=\"a&#xD800;b&#x110000;c&#99999999999;d&#0;&#65;\" href=\"m\">",
         "<area shape=\"circle\" coords=\"1,2,2\" alt=\"a&#xFFFD;b&#xFFFD;c&#xFFFD;d\xEF\xBF\xBD&#65;\" "
         "title=\"a&#xFFFD;b&#xFFFD;c&#xFFFD;d\xEF\xBF\xBD&#65;\" href=\"m\">"},
    };
    for (const Case& c : cases) {
        const std::string page = pageFor(c.line + "\r\n");
        EXPECT_NE(page.find("\n" + c.element + "\n"), std::string::npos) << c.what << "\n" << page;
    }
}

TEST(MapPage, LeavesOutAreasNobodyCanReachAndLeadsBackToTheListPage)
{
    struct Case {
        const char* what;
        std::string line;
        bool kept;
    };
    const Case cases[] = {
        {"inside", " <area shape=\"circle\" coords=\"240,320,4\" alt=\"Mitte\">", true},
        {"over the left edge", " <area shape=\"circle\" coords=\"-3,320,4\" alt=\"Rand\">", true},
        {"beyond the left edge", " <area shape=\"circle\" coords=\"-5,320,4\" alt=\"Links\">", false},
        {"beyond the bottom", " <area shape=\"circle\" coords=\"240,645,4\" alt=\"Unten\">", false},
        {"beyond the right edge", " <area shape=\"circle\" coords=\"485,320,4\" alt=\"Rechts\">", false},
        {"a rectangle across", " <area shape=\"rect\" coords=\"-10,-10,500,700\" alt=\"Alles\" href=\"x\">", true},
        {"a rectangle above", " <area shape=\"rect\" coords=\"0,-20,10,-1\" alt=\"Oben\" href=\"x\">", false},
    };
    for (const Case& c : cases) {
        const std::string page = pageFor(c.line + "\r\n");
        EXPECT_EQ(page.find("<area") != std::string::npos, c.kept) << c.what;
    }

    const seite::ImageMap map = seite::parseImageMap("<map name=\"LOKATOR\">\r\n</map>\r\n", "LOKATOR.MAP");
    const std::string page = seite::mapPage(map, {"karte.png", 480, 640},
                                            "Vereine <Nord> & \"S\xC3\xBC"
                                            "d\"",
                                            "");
    EXPECT_NE(page.find("<title>Vereine &lt;Nord&gt; &amp; &quot;S\xC3\xBC"
                        "d&quot;</title>"),
              std::string::npos);
    EXPECT_NE(page.find("<h1>Vereine &lt;Nord&gt; &amp; &quot;S\xC3\xBC"
                        "d&quot;</h1>"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"index.html\">"), std::string::npos);
}

}  // namespace
