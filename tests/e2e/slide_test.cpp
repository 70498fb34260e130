// karte.svg and karte-gross.png of a real map run: the map of index.html
// alone, read back as a slide program would.
#include <expat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "decoded_png.h"
#include "harness.h"

namespace {

using e2e::Workdir;

struct Mark {
    double x, y;
    std::size_t count;
    bool operator==(const Mark&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mark& m)
{
    return out << m.x << "," << m.y << " (" << m.count << ")";
}

// The markers of karte.svg: every <g class="ort">, its circle that is no
// ring and the figure in it; and the canvas's size.
struct SvgRead {
    std::vector<Mark> marks;
    std::string width, height, text;
    int depth = 0, markerDepth = -1;
    bool inCount = false;
};

void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& read = *static_cast<SvgRead*>(data);
    std::map<std::string, std::string> a;
    for (int i = 0; attributes[i]; i += 2) a[attributes[i]] = attributes[i + 1];
    ++read.depth;
    const std::string element = name;
    if (element == "svg" && read.depth == 1) {
        read.width = a["width"];
        read.height = a["height"];
    } else if (element == "g" && a["class"] == "ort" && read.markerDepth < 0) {
        read.markerDepth = read.depth;
        read.marks.push_back({0, 0, 1});
    } else if (read.markerDepth > 0 && element == "circle" && a["class"] != "ring") {
        read.marks.back().x = std::stod(a["cx"]);
        read.marks.back().y = std::stod(a["cy"]);
    } else if (read.markerDepth > 0 && element == "text") {
        read.inCount = true;
        read.text.clear();
    }
}

void XMLCALL end(void* data, const XML_Char* name)
{
    auto& read = *static_cast<SvgRead*>(data);
    if (read.inCount && std::string(name) == "text") {
        read.marks.back().count = std::stoul(read.text);
        read.inCount = false;
    }
    if (read.depth == read.markerDepth) read.markerDepth = -1;
    --read.depth;
}

void XMLCALL characters(void* data, const XML_Char* text, int length)
{
    auto& read = *static_cast<SvgRead*>(data);
    if (read.inCount) read.text.append(text, static_cast<std::size_t>(length));
}

SvgRead readSvg(const std::string& bytes)
{
    SvgRead read;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &read);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, characters);
    const bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    EXPECT_TRUE(ok) << XML_ErrorString(XML_GetErrorCode(parser)) << " at line " << XML_GetCurrentLineNumber(parser);
    XML_ParserFree(parser);
    return read;
}

// The markers of index.html's map: in each <a class="ort"> of the first
// set, the circle that is no ring; and the count drawn at its place over the
// markers, 1 where it shows none.
std::vector<Mark> pageMarks(const std::string& page)
{
    std::vector<Mark> marks;
    const std::string number = "=\"";
    const auto text = [&](const std::string& in, const std::string& key) {
        const std::size_t at = in.find(" " + key + number) + key.size() + 3;
        return in.substr(at, in.find('"', at) - at);
    };
    const std::size_t group = page.find("zahlen\"");
    const std::string counts = page.substr(group, page.find("</g>", group) - group);
    std::map<std::string, std::size_t> countAt;
    for (std::size_t at = counts.find("<text "); at != std::string::npos; at = counts.find("<text ", at + 1)) {
        const std::string figure = counts.substr(at, counts.find("</text>", at) - at);
        countAt[text(figure, "x") + " " + text(figure, "y")] = std::stoul(figure.substr(figure.find('>') + 1));
    }
    for (std::size_t at = page.find("<a id=\"k"); at != std::string::npos; at = page.find("<a id=\"k", at + 1)) {
        const std::string marker = page.substr(at, page.find("</a>", at) - at);
        const std::size_t circle = marker.find("<circle cx=");
        const std::string shape = marker.substr(circle, marker.find("/>", circle) - circle);
        const auto count = countAt.find(text(shape, "cx") + " " + text(shape, "cy"));
        marks.push_back(
            {std::stod(text(shape, "cx")), std::stod(text(shape, "cy")), count == countAt.end() ? 1 : count->second});
    }
    return marks;
}

// The towns named on index.html's map, in the order drawn.
std::vector<std::string> pageTowns(const std::string& page)
{
    std::vector<std::string> towns;
    const std::string start = "<text class=\"st\"";
    for (std::size_t at = page.find(start); at != std::string::npos; at = page.find(start, at + 1)) {
        const std::size_t from = page.find('>', at) + 1;
        towns.push_back(page.substr(from, page.find('<', from) - from));
    }
    return towns;
}

TEST(SlideRun, TheSlideHoldsTheMarkersOfThePageAndNoLabel)
{
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--ausschnitt"}, {"--mindestens", "2"}}) {
        SCOPED_TRACE(options.empty() ? "" : options.front());
        Workdir dir;
        dir.copyBuiltBaseData();
        dir.write("LOKATOR.STT", e2e::readFile(std::filesystem::path(BASE_DATA_DIR) / "LOKATOR.STT"));
        dir.copyFixture("seite/GEDRAENGE.TXT", "GEDRAENGE.TXT");
        ASSERT_EQ(dir.lokator({"GEDRAENGE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
        const e2e::Result result = dir.seite(options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("F\xC3\xBCr Folien: karte.svg karte-gross.png\n"), std::string::npos) << result.out;

        const std::string svg = dir.read("karte.svg");
        const SvgRead read = readSvg(svg);
        EXPECT_EQ(read.width, "1920");
        EXPECT_EQ(read.height, "1080");
        const std::vector<Mark> page = pageMarks(dir.read("index.html"));
        ASSERT_GT(page.size(), 3u);
        // The legend's symbols follow the map's markers.
        ASSERT_GE(read.marks.size(), page.size());
        EXPECT_EQ(std::vector<Mark>(read.marks.begin(), read.marks.begin() + static_cast<long>(page.size())), page);
        for (const char* label : {"M\xC3\xBCller", "verein.test", "Bernd"})
            EXPECT_EQ(svg.find(label), std::string::npos) << label;
        // Grouped or not, page and slide name the towns around the markers.
        const std::vector<std::string> towns = pageTowns(dir.read("index.html"));
        ASSERT_FALSE(towns.empty());
        EXPECT_NE(svg.find(">" + towns.front() + "</text>"), std::string::npos) << towns.front();

        const seite_test::DecodedPng png = seite_test::decodePng(dir.read("karte-gross.png"));
        ASSERT_TRUE(png.ok) << png.message;
        EXPECT_EQ(png.width, 1920);
        EXPECT_EQ(png.height, 1080);
    }
}

TEST(SlideRun, PrintedTheSlideIsOnePageOfA4AcrossTheSameEachRun)
{
    Workdir dir;
    dir.copyBuiltBaseData();
    dir.copyFixture("seite/GEDRAENGE.TXT", "GEDRAENGE.TXT");
    ASSERT_EQ(dir.lokator({"GEDRAENGE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
    ASSERT_EQ(dir.seite().status, 0);
    EXPECT_FALSE(dir.exists("karte.pdf")) << "only when asked for";
    const e2e::Result result = dir.seite({"--druck"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("F\xC3\xBCr Folien: karte.svg karte-gross.png karte.pdf\n"), std::string::npos);
    const std::string pdf = dir.read("karte.pdf");
    ASSERT_TRUE(pdf.starts_with("%PDF-"));
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 841.89"), std::string::npos) << "A4 across";
    std::size_t pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 1u);
    ASSERT_EQ(dir.seite({"--druck"}).status, 0);
    EXPECT_EQ(dir.read("karte.pdf"), pdf) << "nothing of the clock in it";
}

// The texts of the elements of a class in an SVG, in order.
std::vector<std::string> texts(const std::string& svg, const std::string& cls)
{
    std::vector<std::string> found;
    const std::string start = "class=\"" + cls + "\"";
    for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
        const std::size_t from = svg.find('>', at) + 1;
        found.push_back(svg.substr(from, svg.find('<', from) - from));
    }
    return found;
}

TEST(SlideRun, ALongTitleIsWholeTheTotalIsGivenAndFiguresAreLegible)
{
    // 80 characters, the longest title a slide is tried with.
    const std::string title =
        "Kunden 2025 \xE2\x80\x93 alle Vertriebsgebiete Deutschland, Stand 04.01.2025, ohne Filialen S\xC3\xBC"
        "d und Lager";
    Workdir dir;
    dir.copyBuiltBaseData();
    dir.copyFixture("seite/GEDRAENGE.TXT", "GEDRAENGE.TXT");
    ASSERT_EQ(dir.lokator({"GEDRAENGE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}}).status, 0);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--titel", title, "--druck", "hoch"}, {"--titel", title, "--mindestens", "2"}}) {
        SCOPED_TRACE(options.back());
        const e2e::Result result = dir.seite(options);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string svg = dir.read("karte.svg");
        readSvg(svg);
        const std::vector<std::string> lines = texts(svg, "titel");
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), 2u);
        std::string whole;
        for (const std::string& line : lines) whole += (whole.empty() ? "" : " ") + line;
        EXPECT_EQ(whole, title) << "never cut";
        const std::vector<std::string> total = texts(svg, "summe");
        ASSERT_EQ(total.size(), 1u);
        EXPECT_NE(total[0].find(" Eintr\xC3\xA4ge, "), std::string::npos) << total[0];
        EXPECT_NE(total[0].find(" auf der Karte"), std::string::npos) << total[0];

        // The map's scale on the canvas, and every figure at least 18 pixels there.
        const std::size_t karte = svg.find("<g class=\"karte\"");
        const std::size_t scaleAt = svg.find("scale(", karte);
        const double scale = std::stod(svg.substr(scaleAt + 6));
        const std::size_t mapEnd = svg.find("</g>\n</g>\n", karte);
        std::size_t figures = 0;
        for (std::size_t at = svg.find("<text class=\"n\"", karte); at < mapEnd;
             at = svg.find("<text class=\"n\"", at + 1)) {
            const std::size_t size = svg.find("font-size=\"", at);
            EXPECT_GE(scale * std::stod(svg.substr(size + 11)), 18 - 0.1);
            ++figures;
        }
        EXPECT_GT(figures, 0u);
        if (options.back() == "hoch") {
            EXPECT_NE(dir.read("karte.pdf").find("/MediaBox [ 0 0 595.28 841.89 ]"), std::string::npos) << "A4 upright";
        }
    }
    const e2e::Result result = dir.seite({"--druck=seitlich"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("'seitlich' ist weder hoch, quer noch alle"), std::string::npos) << result.err;
}

}  // namespace
