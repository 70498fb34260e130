#include "options.h"

#include <charconv>

#include "places/image_map.h"
#include "places/regions.h"
#include "site.h"

namespace seite {
namespace {

Layout layoutNamed(const std::string& name)
{
    if (name == "turned") return Layout::Turned;
    if (name == "wide") return Layout::Wide;
    throw UsageError("unbekannte Lage '" + name + "' (turned oder wide)");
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
            style.title = textAsUtf8(value);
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

std::size_t minimumNamed(const std::string& text)
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < kLeastMinimum || value > kGreatestMinimum)
        throw UsageError("Option '--mindestens': '" + text + "' ist keine Zahl von " + std::to_string(kLeastMinimum) +
                         " bis " + std::to_string(kGreatestMinimum));
    return value;
}

// The options of what is published.
bool takePublishingOption(const std::vector<std::string>& arguments, std::size_t& i, Publishing& publishing)
{
    const std::string& arg = arguments[i];
    if (arg == "--ausschnitt") {
        publishing.cropToPlaces = true;
    } else if (arg.starts_with("--ausschnitt=")) {
        publishing.cropToPlaces = true;
        publishing.cropArea = arg.substr(13);
        if (publishing.cropArea.empty())
            throw UsageError(
                "Option '--ausschnitt=' braucht einen PLZ-Bereich (etwa 8,9 oder 80-87) oder ein "
                "Bundesland");
    } else if (arg == "--druck" || arg.starts_with("--druck=")) {
        // An optional word after it: how the page is printed.
        publishing.printedMap = true;
        std::string word = arg.size() > 8 ? arg.substr(8) : std::string();
        if (arg.size() == 7 && i + 1 < arguments.size() &&
            (arguments[i + 1] == "hoch" || arguments[i + 1] == "quer" || arguments[i + 1] == "alle"))
            word = arguments[++i];
        if (word == "hoch")
            publishing.uprightPrint = true;
        else if (word == "quer")
            publishing.uprightPrint = false;
        else if (word == "alle")
            publishing.printEveryLine = true;
        else if (!word.empty() || arg.size() > 7)
            throw UsageError("Option '--druck': '" + word + "' ist weder hoch, quer noch alle");
    } else if (arg.starts_with("--mindestens=")) {
        publishing.minimum = minimumNamed(arg.substr(13));
    } else if (arg == "--mindestens") {
        if (i + 1 == arguments.size())
            throw UsageError("Option '--mindestens' braucht eine Zahl von " + std::to_string(kLeastMinimum) + " bis " +
                             std::to_string(kGreatestMinimum));
        publishing.minimum = minimumNamed(arguments[++i]);
    } else {
        return false;
    }
    return true;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg.starts_with("--layout=")) {
            options.layout = layoutNamed(arg.substr(9));
        } else if (arg == "--layout") {
            if (i + 1 == arguments.size()) throw UsageError("Option '--layout' braucht turned oder wide");
            options.layout = layoutNamed(arguments[++i]);
        } else if (takePageOption(arguments, i, options.style) ||
                   takePublishingOption(arguments, i, options.publishing)) {
        } else if (arg.starts_with("-")) {
            throw UsageError("unbekannte Option '" + arg + "'");
        } else {
            throw UsageError("unerwartetes Argument '" + arg +
                             "' (die Dateien des Kartenlaufs werden in diesem Ordner gelesen)");
        }
    }
    return options;
}

std::string usageText()
{
    return "Aufruf: lokator-seite [--layout=turned|wide] [--titel TEXT] [--farbe RRGGBB]\n"
           "                     [--hintergrund RRGGBB] [--mindestens N] [--ausschnitt[=BEREICH]]\n"
           "                     [--druck [hoch|quer|alle]]\n"
           "Macht eine Webseite aus einem Kartenlauf. Aufzurufen in dem Ordner, in dem\n"
           "lokator LISTE KARTE '{4,2}' LOKATOR.BMP, LOKATOR.MAP, LOKATOR2.MAP,\n"
           "LOKATOR.KOO und LOKATOR.LOG hinterlassen hat; schreibt daneben:\n"
           "\n"
           "  index.html       die Seite zum Ver\xC3\xB6"
           "ffentlichen: der Umriss als Vektorkarte mit\n"
           "                   den gr\xC3\xB6\xC3\x9Ften St\xC3\xA4"
           "dten, die Orte an ihrer wahren Lage\n"
           "                   (LOKATOR.KOO), die Zeilen einer PLZ als ein Marker mit\n"
           "                   ihrer Zahl, Marker, die sich auf einem Telefon \xC3\xBC"
           "berdecken\n"
           "                   w\xC3\xBCrden, zu einem vereint, feinere auf breiten\n"
           "                   Bildschirmen; gesch\xC3\xA4tzte Orte (LOKATOR.LOG)\n"
           "                   gekennzeichnet, zu jedem Marker eine Karte mit Ort, PLZ\n"
           "                   und Links, und unter der Karte die Liste jeder Zeile mit\n"
           "                   Name und Link, je Eintrag mit seinem Ort (LOKATOR.STT)\n"
           "  orte.geojson     ein Punkt je Zeile mit PLZ, f\xC3\xBCr GIS-Programme\n"
           "  orte.csv         eine Zeile je Eingabezeile, UTF-8, f\xC3\xBCr Tabellen\n"
           "  orte.xlsx        dieselben Zeilen als Arbeitsmappe: PLZ als Text, Ort aus\n"
           "                   LOKATOR.STT, Name, Link, L\xC3\xA4nge und Breite als Zahlen,\n"
           "                   gesch\xC3\xA4tzt ja oder nein\n"
           "  karte.png        die Karte genordet in voller Gr\xC3\xB6\xC3\x9F"
           "e, indiziert mit den\n"
           "                   16 Farben der Bitmap (0 und 15 in den Farben der Seite)\n"
           "  karte-klein.png  dieselbe in halber Gr\xC3\xB6\xC3\x9F"
           "e; ein Block von 2 x 2 Pixeln beh\xC3\xA4lt\n"
           "                   die Farbe 15 (Grenze und Marker), wenn eines sie hat,\n"
           "                   so bleiben Linien von einem Pixel erhalten\n"
           "  karte.html       die gro\xC3\x9F"
           "e gezeichnete Karte: karte.png mit den Fl\xC3\xA4"
           "chen aus\n"
           "                   LOKATOR.MAP, jeder Name zeigt sich unter dem Zeiger\n"
           "  karte-klein.html die kleine Karte: karte-klein.png mit den Fl\xC3\xA4"
           "chen aus\n"
           "                   LOKATOR2.MAP; ein Klick neben die Orte \xC3\xB6"
           "ffnet karte.html\n"
           "  karte.svg        die Karte von index.html allein f\xC3\xBCr Folien, 1920 x 1080:\n"
           "                   Umriss, Marker mit ihrer Zahl, Legende und Quellen, kein\n"
           "                   Name und kein Link einer Zeile\n"
           "  karte-gross.png  dieselbe als Bild, 1920 x 1080 Pixel\n"
           "\n"
           "index.html l\xC3\xA4sst sich auf A4 und Letter drucken: Titel, Karte, Legende,\n"
           "Summe und Quelle auf der ersten Seite, danach die Liste in Spalten; mehr als\n"
           "200 Zeilen als eine Zeile je Ort mit Anzahl und PLZ, jede Zeile nur mit\n"
           "--druck alle.\n"
           "\n"
           "Die Lage der Karte auf dem Bildschirm von 640 x 480 Pixeln nimmt es wie der\n"
           "Kartenlauf aus LOKATOR.PLG (aus dem Ordner, sonst die mit lokator\n"
           "installierte), die Namen der Orte und St\xC3\xA4"
           "dte ebenso aus LOKATOR.STT und\n"
           "LOKATOR.PLZ; ohne sie nennt die Seite nur PLZ. Eine Fl\xC3\xA4"
           "che nimmt als Klickfl\xC3\xA4"
           "che den Radius des gezeichneten\n"
           "Rings, mindestens 1. Ein Link wird in karte.html und karte-klein.html nur\n"
           "\xC3\xBC"
           "bernommen, wenn er mit http://, https://, mailto:, tel: oder ftp://\n"
           "beginnt oder relativ ist (vor dem ersten /, ? oder # weder : noch &), in\n"
           "index.html nur http, https und mailto; jeder andere (javascript: und\n"
           "dergleichen) f\xC3\xA4llt weg, der Name bleibt. Von einer Fl\xC3\xA4"
           "che werden nur\n"
           "shape, coords, alt, title und href gelesen, nichts sonst gelangt in die Seiten.\n"
           "\n"
           "Jede Datei wird unter einem vor\xC3\xBC"
           "bergehenden Namen geschrieben und erst\n"
           "umbenannt, wenn alle fertig sind; scheitert eine Umbenennung, kommen die\n"
           "schon ersetzten Dateien zur\xC3\xBC"
           "ck. Fehlerhafte Eingaben, Schreibfehler und\n"
           "SIGINT, SIGTERM oder SIGHUP lassen die Dateien von vorher, wie sie waren;\n"
           "vor\xC3\xBC"
           "bergehende Dateien eines abgebrochenen Laufs (.karte.png.* und so\n"
           "weiter) werden beim n\xC3\xA4"
           "chsten Lauf entfernt. Die Namen der Dateien des\n"
           "Kartenlaufs werden ohne Ansehen der Gro\xC3\x9F- und Kleinschreibung gefunden.\n"
           "Gelesen werden nur gew\xC3\xB6hnliche Dateien: LOKATOR.BMP von genau 153718 Bytes,\n"
           "LOKATOR.MAP und LOKATOR2.MAP von h\xC3\xB6"
           "chstens " +
           std::to_string(kImageMapLimit) + " Bytes (64 MiB) je Datei,\nLOKATOR.PLG von h\xC3\xB6" + "chstens " +
           std::to_string(kBorderFileLimit) + " Bytes (16 MiB), LOKATOR.KOO und LOKATOR.LOG von h\xC3\xB6" +
           "chstens " + std::to_string(kMaxRunFileBytes) +
           " Bytes (64 MiB).\n"
           "\n"
           "  --layout=LAGE    die Lage, statt der aus LOKATOR.PLG: 'turned' (Norden\n"
           "                   rechts, f\xC3\xBCr eine Karte h\xC3\xB6her als breit wie die\n"
           "                   Deutschlands; die Seite zeigt sie zur\xC3\xBC"
           "ckgedreht, 480 x 640)\n"
           "                   oder 'wide' (Norden oben, so gezeigt, wie sie ist)\n"
           "  --titel TEXT     Titel und \xC3\x9C"
           "berschrift von index.html, karte.html und karte-klein.html\n"
           "  --farbe RRGGBB   Farbe von Umriss und Markern auf index.html, und Farbe 15\n"
           "                   von karte.png und karte-klein.png\n"
           "  --hintergrund RRGGBB  der Grund von index.html und Farbe 0 der Bilder;\n"
           "                   ohne diese beiden feste Farben (1f5aa6 auf ffffff), in\n"
           "                   jedem Lauf dieselben; ohne --hintergrund ist index.html\n"
           "                   dunkel, wenn der Leser den dunklen Modus w\xC3\xA4hlt\n"
           "  --mindestens N   nichts Ver\xC3\xB6"
           "ffentlichte steht f\xC3\xBCr weniger als N Zeilen\n"
           "                   (2 bis 1000): eine PLZ mit weniger Zeilen kommt zu den\n"
           "                   anderen ihrer Region, erst der ersten zwei Ziffern, dann\n"
           "                   der ersten; eine Gruppe tr\xC3\xA4gt den Namen ihrer\n"
           "                   gr\xC3\xB6\xC3\x9Ften Stadt (der mit den meisten PLZ) und steht in\n"
           "                   deren Mitte, nie an der PLZ eines Mitglieds\n"
           "                   (\"Region Dresden\"); was\n"
           "                   auch dann zu wenige hat, z\xC3\xA4hlt die Seite \"ohne Ort auf\n"
           "                   der Karte\". Kein Name und kein Link einer Zeile wird\n"
           "                   ver\xC3\xB6"
           "ffentlicht: orte.geojson, orte.csv und orte.xlsx haben je\n"
           "                   Gruppe nur Ort und Anzahl; karte.html, karte-klein.html,\n"
           "                   karte.png und karte-klein.png werden nicht geschrieben und\n"
           "                   die eines fr\xC3\xBCheren Laufs mit dem Ersetzen der anderen\n"
           "                   entfernt\n"
           "  --ausschnitt[=BEREICH]\n"
           "                   die Karte von index.html und der Folie um die Orte des\n"
           "                   Laufs statt um ganz Deutschland: um die kleinste Fl\xC3\xA4"
           "che\n"
           "                   mit 95 % der Zeilen, oder um einen PLZ-Bereich (8,9 oder\n"
           "                   80-87) oder ein Bundesland (Bayern oder BY); mit Rand und\n"
           "                   unverzerrt, der Umriss an ihren Seiten abgeschnitten.\n"
           "                   Zeilen au\xC3\x9F"
           "erhalb stehen am Rand, die Konsole nennt\n"
           "                   sie; die gezeichneten Seiten bleiben, wie der Kartenlauf\n"
           "                   sie zeichnete\n"
           "  --druck [hoch|quer|alle]\n"
           "                   auch karte.pdf: die Karte mit Titel, Summe, Legende und\n"
           "                   Quelle auf einer Seite A4 quer (hoch: A4 hoch), als\n"
           "                   Vektorgrafik zum Drucken; alle: index.html druckt jede\n"
           "                   Zeile der Liste, nicht nur eine Zeile je Ort\n"
           "  -h, --help       diese Hilfe zeigen und enden\n"
           "  --version        die Version zeigen und enden\n"
           "\n"
           "Namen und Links sind die Bytes der Eingabeliste: jede Zeile einer Image-Map,\n"
           "die g\xC3\xBCltiges UTF-8 ist, wird als UTF-8 genommen, jede andere als\n"
           "Codepage 437. Seiten und Dateien sind UTF-8; jedes Steuerzeichen eines Namens\n"
           "oder Links, auch eines aus einem Zeichenverweis wie &#27;, wird zu U+FFFD,\n"
           "und auf den Seiten steht jeder Name f\xC3\xBCr sich, so dass ein\n"
           "Richtungszeichen darin nichts um ihn herum umkehrt. Eine Zelle von orte.csv,\n"
           "die mit =, +, -, @, TAB oder CR beginnt, bekommt ein ' davor.\n"
           "\n"
           "Status: 0, wenn die Seiten geschrieben sind; 1 bei einem falschen Aufruf\n"
           "oder bei Eingaben, die ein vollst\xC3\xA4ndiger Kartenlauf nicht hinterl\xC3\xA4sst\n"
           "(eine fehlende oder kurze Bitmap, eine Image-Map ohne ihre Schlusszeile,\n"
           "eine zu gro\xC3\x9F"
           "e Datei); 2, wenn eine Datei nicht gelesen oder geschrieben\n"
           "werden kann (auch die Standardausgabe); 128 + die Nummer des Signals nach\n"
           "SIGINT, SIGTERM oder SIGHUP.\n";
}

}  // namespace seite
