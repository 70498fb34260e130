#include "textio/link_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lokator {
namespace {

TEST(LinkRule, KeepsLinksThatCannotRunScript)
{
    const std::vector<std::string> kept = {
        "https://www.berlin.de/",
        "http://a.test/x?y=1&z=2",
        "HTTPS://A.TEST/",
        "mailto:post@a.test",
        "MailTo:post@a.test?subject=a&body=b",
        "tel:+49301234",
        "ftp://a.test/pub",
        " \t https://a.test/",
        "ht\ttp\r\ns://a.test/",
        "seite.html",
        "orte/berlin.html?bezirk=mitte&plz=10117#karte",
        "../karte.html",
        "/orte/a:b",
        "#oben",
        "?a&b",
        "M\x81nchen.html",
        "",
    };
    for (const std::string& link : kept) EXPECT_TRUE(isAllowedLink(link)) << link;
}

TEST(LinkRule, DropsEveryOtherScheme)
{
    const std::vector<std::string> dropped = {
        "javascript:alert(7)",
        "JaVaScRiPt:alert(7)",
        "java\tscript:alert(7)",
        "java\nscript:alert(7)",
        "java\rscript:alert(7)",
        " javascript:alert(7)",
        std::string("\0javascript:alert(7)", 20),
        "\x01\x1F\x7F javascript:alert(7)",
        "javascript&#58;alert(7)",
        "javascript&#x3A;alert(7)",
        "javascript&#X3a;alert(7)",
        "javascript&colon;alert(7)",
        "&#106;avascript:alert(7)",
        "jav&#x09;ascript:alert(7)",
        "data:text/html,<script>alert(7)</script>",
        "vbscript:msgbox(7)",
        "file:///etc/passwd",
        "http:alert(7)",
        "https:\\\\a.test",
        "\xFFjavascript:alert(7)",
        "a&b.html",
    };
    for (const std::string& link : dropped) EXPECT_FALSE(isAllowedLink(link)) << link;
}

TEST(LinkRule, OnlyHttpHttpsAndMailtoArePublished)
{
    for (const char* link : {"https://a.test/", "http://a.test", "HTTPS://A.TEST/", " https://a.test/",
                             "\thttp://a.test", "mailto:a@b.test"}) {
        EXPECT_TRUE(isPublishedLink(link)) << link;
        EXPECT_TRUE(isAllowedLink(link)) << link;
    }
    for (const char* link : {"",
                             "javascript:alert(1)",
                             "JavaScript:x",
                             "ftp://a.test/",
                             "tel:+49",
                             "data:text/html,x",
                             "https:",
                             "https:/a",
                             "https://",
                             "mailto:",
                             "a.html",
                             "//a.test/",
                             "vbscript:x",
                             "ht tp://a.test",
                             "1http://a.test",
                             "https://www.hahn-reisen,de",
                             "http://a test/",
                             "https://a_b.test/",
                             "https://a..test/",
                             "https://.test/",
                             "https://a.test:/",
                             "https://a.test:8o/",
                             "https://[::1]/",
                             "https://a\xC2\xA0"
                             "b.test/",
                             "https://a\xE2\x80\x8B"
                             "b.test/",
                             "https://a\xEF\xBC\x8C"
                             "b.test/"})
        EXPECT_FALSE(isPublishedLink(link)) << link;
}

TEST(LinkRule, AHostAsBrowsersOpenIt)
{
    for (const char* host : {"a.test", "A-1.test", "müller.de", "xn--mller-kva.de", "a.test.", "a.test:8080",
                             "localhost", "192.168.0.1", "\xE4\xBE\x8B.\xE6\xB5\x8B\xE8\xAF\x95"})
        EXPECT_TRUE(isHostName(host)) << host;
    for (const char* host :
         {"", ".", "a,test", "a test", "a..test", ".a.test", "a.test..", "a.test:", "a.test:123456", "a/b", "a@b",
          "a\xC3\x97"
          "b.test",
          "a\xFF.test", "a\xC3"})
        EXPECT_FALSE(isHostName(host)) << host;
}

TEST(LinkRule, TheSchemeAsUrlsWriteIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HTTPS://a.test", "https"},
        {"mailto:a@b", "mailto"},
        {"svn+SSH://x", "svn+ssh"},
        {"a1.-b:", "a1.-b"},
        {"www.a.test", ""},
        {"1a:b", ""},
        {":x", ""},
        {" http://a", ""},
        {"ht tp://a", ""},
        {"http", ""},
        {"", ""},
    };
    for (const auto& [link, scheme] : cases) EXPECT_EQ(linkScheme(link), scheme) << link;
}

}  // namespace
}  // namespace lokator
