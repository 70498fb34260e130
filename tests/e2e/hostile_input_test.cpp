// What a user gives the program is data, never a command: the name of the
// input list does not reach the command interpreter, and the labels and
// links of a list cannot leave their attributes in the image maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

// Shell words that would run `touch` if the name were ever part of a command.
TEST(HostileInput, AListNameNeverReachesTheCommandInterpreter)
{
    // The noting interpreter is a sh script; on Windows msort.exe starts
    // without an interpreter at all.
    if (!e2e::kPosixHost) GTEST_SKIP() << e2e::kPosixOnly;
    const std::vector<std::string> fixedSorts = {
        "msort <LOKATOR.BND >LOKATOR.TMP",
        "msort <LOKATOR.STD >LOKATOR.STT",
        "msort <LOKATOR.PLZ >LOKATOR.TMP",
    };
    for (const std::string name : {"x;touch pwned", "$(touch pwned2)", "`touch pwned3`", "a&&touch pwned4"}) {
        for (const bool create : {false, true}) {
            SCOPED_TRACE(name + (create ? ", create" : ""));
            Workdir dir;
            for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD"})
                dir.copyFixture(std::string("builder/common/") + file, file);
            dir.write("LOKATOR.PLZ", "01067 13.74 51.05\r\n");
            dir.write(name, "01067 Dresden\r\n");
            // The interpreter notes every command text it is given, then runs it.
            dir.write("noting-shell", "#!/bin/sh\nprintf '%s\\n' \"$2\" >>\"$0.log\"\nexec /bin/sh -c \"$2\"\n");
            fs::permissions(dir.path() / "noting-shell", fs::perms::owner_all);
            std::vector<std::string> arguments = {name};
            if (create) arguments.push_back("create");
            const e2e::Result result = dir.lokator(arguments, {{"COMSPEC", (dir.path() / "noting-shell").string()}});
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(dir.read("LOKATOR.KOO"), "01067  13.74  51.05\r\n");
            std::string noted;
            if (create)
                for (const auto& sort : fixedSorts) noted += sort + "\n";
            EXPECT_EQ(dir.read("noting-shell.log"), noted);
            for (const char* touched : {"pwned", "pwned2", "pwned3", "pwned4", "PWNED", "PWNED2", "PWNED3", "PWNED4"})
                EXPECT_FALSE(dir.exists(touched)) << touched;
        }
    }
}

// Labels and links are written as given, but a quote or an angle bracket
// in them becomes a reference: no text can close its attribute and open
// another one or a tag of its own, and a link that could run script (or
// that its references could make one) is left out, its label kept.
TEST(HostileInput, LabelsAndLinksStayInsideTheirAttributes)
{
    const struct {
        const char* line;
        const char* attributes;  // of the area line, after its coords
    } cases[] = {
        {"10117 \"><script>alert(1)</script>\tjavascript:alert(\"x\")",
         " alt=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"},
        {"20095 Hamburg\" onmouseover=\"alert(1)\t\" onclick=\"alert(2)",
         " alt=\"Hamburg&quot; onmouseover=&quot;alert(1)\">"},
        {"80331 M\x81nchen & Umgebung &amp; mehr\thttps://example.org/?a=1&b=<2>",
         " alt=\"M\x81nchen &amp; Umgebung &amp; mehr\" href=\"https://example.org/?a=1&amp;b=&lt;2&gt;\">"},
        {"01067 '><img src=x onerror=alert(1)>", " alt=\"'&gt;&lt;img src=x onerror=alert(1)&gt;\">"},
    };
    Workdir dir;
    dir.write("LOKATOR.PLZ",
              "01067  13.74 51.05\r\n10117  13.39 52.52\r\n20095  10.00 53.55\r\n80331  11.57 48.14\r\n");
    dir.write("LOKATOR.PLG", " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 0 \r\n");
    std::string list;
    for (const auto& c : cases) list += std::string(c.line) + "\r\n";
    dir.write("LISTE.TXT", list);
    const e2e::Result result = dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}});
    ASSERT_EQ(result.status, 0) << result.err;

    for (const char* file : {"LOKATOR.MAP", "LOKATOR2.MAP"}) {
        SCOPED_TRACE(file);
        const std::string map = dir.read(file);
        // What follows the coords of each circle area, up to its line end.
        std::vector<std::string> attributes;
        const std::string start = " <area shape=\"circle\" coords=\"";
        for (std::size_t at = 0; (at = map.find(start, at)) != std::string::npos;) {
            const auto coordsEnd = map.find('"', at + start.size());
            const std::string coords = map.substr(at + start.size(), coordsEnd - at - start.size());
            EXPECT_EQ(coords.find_first_not_of("0123456789.,"), std::string::npos) << coords;
            const auto lineEnd = map.find("\r\n", coordsEnd);
            attributes.push_back(map.substr(coordsEnd + 1, lineEnd - coordsEnd - 1));
            at = lineEnd;
        }
        ASSERT_EQ(attributes.size(), std::size(cases));
        for (std::size_t i = 0; i < attributes.size(); ++i) EXPECT_EQ(attributes[i], cases[i].attributes);
    }
}

// A list line is a place: one beyond 1 MiB ends the run, naming the line,
// before it is held whole, and the results of before stay.
TEST(HostileInput, AListLineBeyondOneMebibyteEndsTheRun)
{
    Workdir dir;
    dir.copyFixture("lookup/LOKATOR.PLZ", "LOKATOR.PLZ");
    dir.write("LOKATOR.KOO", "alt\r\n");
    const std::string bound(std::size_t{1} << 20, 'x');
    dir.write("LISTE.TXT", "10117 " + bound.substr(6) + "\n20095 " + bound.substr(5) + "\n");
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Zeile l\xC3\xA4nger als 1 MiB in Modul LOKATOR an Adresse LISTE.TXT Zeile 2\n");
    EXPECT_EQ(dir.read("LOKATOR.KOO"), "alt\r\n");

    dir.write("LISTE.TXT", "10117 " + bound.substr(6) + "\r\n");  // 1 MiB exactly, CR LF not counted
    const e2e::Result atBound = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(atBound.status, 0) << atBound.err;
}

// A name's control characters are shown as "?", so that no escape sequence in
// it reaches the terminal.
TEST(HostileInput, ControlCharactersOfANameAreNotEchoed)
{
    Workdir dir;
    const e2e::Result result = dir.lokator({"a\x1B]0;PWNED\x07\x1B[2Jb.txt"});
    // Windows takes no control character in a file name: the name itself is refused.
    const std::string refusal = e2e::kPosixHost
                                    ? "Datei A?]0;PWNED??[2JB.TXT existiert nicht!"
                                    : "Unzul\xC3\xA4ssiger Dateiname in Modul LOKATOR an Adresse A?]0;PWNED??[2JB.TXT";
    EXPECT_EQ(result.status, e2e::kPosixHost ? 1 : 2);
    EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(result.err.find('\x1B'), std::string::npos);
    EXPECT_EQ(result.err.find('\x07'), std::string::npos);
    EXPECT_NE(result.out.find("A?]0;PWNED??[2JB.TXT"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(refusal), std::string::npos) << result.err;
}

}  // namespace
