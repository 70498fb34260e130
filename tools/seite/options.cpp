#include "options.h"

namespace seite {
namespace {

Layout layoutNamed(const std::string& name)
{
    if (name == "turned") return Layout::Turned;
    if (name == "wide") return Layout::Wide;
    throw UsageError("unknown layout '" + name + "' (turned or wide)");
}

// The options of index.html: "--name VALUE" or "--name=VALUE".
bool takePageOption(const std::vector<std::string>& arguments, std::size_t& i, PageStyle& style)
{
    static constexpr std::string_view kNames[] = {"--titel", "--farbe", "--hintergrund"};
    const std::string& arg = arguments[i];
    for (std::string_view name : kNames) {
        std::string value;
        if (arg.starts_with(std::string(name) + "=")) {
            value = arg.substr(name.size() + 1);
        } else if (arg == name) {
            if (i + 1 == arguments.size())
                throw UsageError("Option '" + arg + "' braucht " +
                                 (name == "--titel" ? "einen Text" : "eine Farbe RRGGBB"));
            value = arguments[++i];
        } else {
            continue;
        }
        if (name == "--titel") {
            style.title = lineAsUtf8(value);
            return true;
        }
        const auto colour = parseColour(value);
        if (!colour)
            throw UsageError("Option '" + std::string(name) + "': '" + value +
                             "' ist keine Farbe RRGGBB (etwa 1f5aa6)");
        (name == "--farbe" ? style.ink : style.background) = *colour;
        return true;
    }
    return false;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg.starts_with("--layout=")) {
            options.layout = layoutNamed(arg.substr(9));
        } else if (arg == "--layout") {
            if (i + 1 == arguments.size()) throw UsageError("option '--layout' needs turned or wide");
            options.layout = layoutNamed(arguments[++i]);
        } else if (takePageOption(arguments, i, options.style)) {
        } else if (arg.starts_with("-")) {
            throw UsageError("unknown option '" + arg + "'");
        } else {
            throw UsageError("unexpected argument '" + arg + "' (the files of the map run are read in this folder)");
        }
    }
    return options;
}

std::string usageText()
{
    return "Usage: lokator-seite [--layout=turned|wide]\n"
           "         [--titel TEXT] [--farbe RRGGBB] [--hintergrund RRGGBB]\n"
           "Make a web page of a map run. Run it in the folder where\n"
           "'lokator LIST KARTE {r,a}' left LOKATOR.BMP, LOKATOR.MAP, LOKATOR2.MAP,\n"
           "LOKATOR.KOO, LOKATOR.LOG and LOKATOR.PLG; it writes beside them:\n"
           "\n"
           "  index.html       the page to publish: the outline as a vector map with\n"
           "                   the places at their true positions (LOKATOR.KOO), the\n"
           "                   lines of one code as one marker with their count,\n"
           "                   markers that would overlap on a phone joined into one;\n"
           "                   guessed places (LOKATOR.LOG) marked, and below the map\n"
           "                   the list of every line with its label and link\n"
           "  orte.geojson     one point per line with a code, for GIS programs\n"
           "  orte.csv         one row per line, UTF-8, for spreadsheets\n"
           "  karte.png        the map north up at full size, indexed with the\n"
           "                   bitmap's own 16 colours\n"
           "  karte-klein.png  the same at half size; a block of 2 x 2 pixels keeps\n"
           "                   colour 15 (border and markers) when any of them has it,\n"
           "                   so one-pixel lines survive\n"
           "  karte.html       the large interactive map: karte.png with the areas of\n"
           "                   LOKATOR.MAP, each label shown on hover\n"
           "  karte-klein.html the small map: karte-klein.png with the areas of\n"
           "                   LOKATOR2.MAP; a click beside the places opens karte.html\n"
           "\n"
           "Each file is written under a temporary name and renamed once all seven are\n"
           "complete: bad input leaves the files of before as they were. The names of\n"
           "the run's files are found without regard to case.\n"
           "\n"
           "  --layout=LAYOUT  how the run laid the map on its 640 x 480 screen:\n"
           "                   'turned' (north to the right, a map taller than wide\n"
           "                   such as Germany's; the page shows it turned back,\n"
           "                   480 x 640) or 'wide' (north up, shown as it is).\n"
           "                   Without it the layout is read from LOKATOR.MAP: an area\n"
           "                   beyond 480 across means wide, one beyond 480 down\n"
           "                   means turned; when the areas fit both, the layout\n"
           "                   under which more of colour 15 lies around the areas'\n"
           "                   centres in the bitmap (the markers), and turned when\n"
           "                   that ties as well (no areas).\n"
           "  --titel TEXT     title and heading of index.html\n"
           "  --farbe RRGGBB   colour of outline and markers on index.html, and of\n"
           "                   colour 15 of karte.png and karte-klein.png\n"
           "  --hintergrund RRGGBB  the ground of index.html, and colour 0 of the\n"
           "                   pictures; without these two the page has fixed colours\n"
           "                   (1f5aa6 on ffffff) and the pictures the bitmap's own\n"
           "  -h, --help       show this help and exit\n"
           "\n"
           "Labels and links are the bytes of the input list: an image map that is\n"
           "valid UTF-8 is taken as UTF-8, any other as code page 437; for index.html\n"
           "and the data files this is decided line by line. The pages are UTF-8;\n"
           "control characters other than TAB become U+FFFD. On index.html only\n"
           "http, https and mailto links become links.\n"
           "\n"
           "Exit status: 0 when the pages are written; 1 on a bad command line or on\n"
           "input that a complete map run does not leave (a missing or short bitmap,\n"
           "an image map without its closing line); 2 when a file cannot be read or\n"
           "written.\n";
}

}  // namespace seite
