// Links as people type them into a sheet: a bare domain and an e-mail
// address get the scheme they mean; everything else keeps the rule of
// http, https and mailto.
#include <gtest/gtest.h>

#include "check/fields.h"

namespace {

TEST(LinkAsTyped, DomainsAndAddressesGetTheirScheme)
{
    const std::string none = "keine Adresse mit http, https oder mailto";
    struct Case {
        std::string cell;
        std::string link;         // when it is kept
        std::string reason = {};  // when it is left out
    };
    const std::string other = "nur http, https und mailto";
    const std::vector<Case> cases = {
        {"sv-braun.de", "https://sv-braun.de"},
        {" SV-Braun.DE/verein?seite=1#termine ", "https://SV-Braun.DE/verein?seite=1#termine"},
        {"turnverein.hof.bayern", "https://turnverein.hof.bayern"},
        {"müller-kiel.de", "https://müller-kiel.de"},
        {"info@becker-kiel.de", "mailto:info@becker-kiel.de"},
        {"Vor.Name+chor@mail.example.org", "mailto:Vor.Name+chor@mail.example.org"},
        {"www.x.de", "https://www.x.de"},
        {"mailto:info@x.de", "mailto:info@x.de"},
        {"sv braun.de", "", none},
        {"sv-braun.de/ein pfad", "", none},
        {"1.5", "", none},
        {"192.168.0.1", "", none},
        {"e.V.", "", none},
        {"z.B.", "", none},
        {"verein.d", "", none},
        {"verein.de.", "", none},
        {".de", "", none},
        {"a..de", "", none},
        {"localhost", "", none},
        {"verein.de\xC2\xA0x", "", none},
        {"info@", "", none},
        {"@verein.de", "", none},
        {"a@b@verein.de", "", none},
        {"info verein@x.de", "", none},
        {"info@x", "", none},
        {"verein.de:8080", "", other},
    };
    for (const Case& c : cases) {
        const liste::Link link = liste::checkLink(c.cell);
        EXPECT_EQ(link.verdict, c.link.empty() ? liste::Link::Verdict::Refused : liste::Link::Verdict::Kept) << c.cell;
        EXPECT_EQ(link.link, c.link) << c.cell;
        EXPECT_EQ(link.reason, c.reason) << c.cell;
    }
}

}  // namespace
