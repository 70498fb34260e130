/*
 * Turns the arguments of a run into one Options value, or throws UsageError with a German message.
 * A single pass sorts them three ways: the tool's own options are stored at once, while those for
 * reading the table and those for the page are collected in two lists. After the pass come the
 * checks for missing arguments, then each list goes to the parser of its tool, whose result
 * replaces the matching part of Options. That order matters, because whatever was stored in such a
 * part before is overwritten. The help text is kept here too and has to follow the parser by hand.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace karte {
namespace {

// The options handed on, as lokator-liste and lokator-seite take them: with
// a value, or alone.
constexpr std::array<std::string_view, 5> kListValued = {"--plz", "--text", "--link", "--zustimmung", "--kopfzeile"};
// Options without a value match only as a whole: '--ausfuehrlich=1' fits none of the tests and
// ends as an unknown option.
constexpr std::array<std::string_view, 1> kListAlone = {"--ausfuehrlich"};
constexpr std::array<std::string_view, 4> kPageValued = {"--titel", "--farbe", "--hintergrund", "--mindestens"};
constexpr std::array<std::string_view, 2> kPageAlone = {"--ausschnitt", "--druck"};

// Exact match only; the form with '=' is left to joinedName. A template because the lists differ
// in length.
template <std::size_t N>
bool named(const std::array<std::string_view, N>& names, std::string_view arg)
{
    return std::find(names.begin(), names.end(), arg) != names.end();
}

// "--name=VALUE" of one of `names`: the name, else empty.
template <std::size_t N>
std::string_view joinedName(const std::array<std::string_view, N>& names, std::string_view arg)
{
    // The '=' must stand right behind the name: '--text=Ort' gives '--text', '--textil=Ort' gives
    // nothing. The size test comes first so that arg[name.size()] stays inside `arg`. An empty
    // value, as in '--text=', still matches and is handed on.
    for (const std::string_view name : names)
        if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') return name;
    return {};
}

// `text` is the one number to read, `whole` the complete option value, needed only for the
// message.
int markerNumber(std::string_view text, const std::string& whole)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the comparison of `end` refuses
    // '4x', and also the '2,1' left over from '{4,2,1}'. A number too large for int comes back as
    // an error, and a minus sign is read but fails the lower bound.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > 30)
        throw UsageError("--marker '" + whole + "': Radius und Kringel sind ganze Zahlen von 1 bis 30, z.b. '{4,2}'");
    return value;
}

}  // namespace

// Example: '{4,2}' has the inner text '4,2' with the comma at 1, so radius 4 and rings 2. '{4}'
// has no comma, so the whole inner text is the radius. '{4,}' leaves an empty second number, which
// markerNumber refuses.
MarkerSize parseMarker(const std::string& text)
{
    // The length is tested first because front() and back() need a string that is not empty; three
    // characters also mean that something stands between the braces.
    if (text.size() < 3 || text.front() != '{' || text.back() != '}')
        throw UsageError("--marker '" + text + "' ist keine Markergröße '{r,a}', z.b. '{4,2}'");
    const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
    const auto comma = inner.find(',');
    MarkerSize size;
    size.radius = markerNumber(inner.substr(0, comma), text);
    // As lokator takes '{r}': two rings.
    size.rings = comma == std::string_view::npos ? 2 : markerNumber(inner.substr(comma + 1), text);
    return size;
}

// Errors in the arguments surface in the order typed, then missing arguments, then what the two
// other parsers object to.
Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    std::vector<std::string> listArguments, pageArguments;
    // A flag of its own, because an empty argument also counts as a table and would leave
    // options.table looking unset.
    bool tableSeen = false, onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // The value when `arg` is the option `name`, else nothing. It moves `i` on only when the
        // value is the next argument, so trying one name after another in the chain below consumes
        // nothing until one fits.
        const auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (arg == name) {
                if (i + 1 == arguments.size()) throw UsageError("Option " + std::string(name) + " ohne Wert");
                return arguments[++i];
            }
            // Two-character names take the value directly behind them, longer ones after '=':
            // '-oweb' gives 'web', '--folien=web' too. With nothing behind the '=' there is no
            // match, and the argument ends as an unknown option.
            const std::string joined = name.size() == 2 ? std::string(name) : std::string(name) + "=";
            if (arg.size() > joined.size() && arg.starts_with(joined)) return arg.substr(joined.size());
            return std::nullopt;
        };
        // Called once the option has been recognised but before its slot is filled, so a filled
        // slot means a second occurrence.
        const auto once = [&](const auto& slot, std::string_view name) {
            if (slot) throw UsageError("Option " + std::string(name) + " zweimal angegeben");
        };
        // Tells whether `arg` was this option and has been stored. The chain below can therefore
        // do the work in its conditions, and the branch for the three plain paths has an empty
        // body.
        const auto path = [&](std::optional<std::string>& slot, std::string_view name) {
            const std::optional<std::string> given = value(name);
            if (!given) return false;
            once(slot, name);
            if (given->empty()) throw UsageError("Option " + std::string(name) + " ohne Namen");
            slot = *given;
            return true;
        };
        // options.folder is a plain string, while `path` wants an optional to detect a repeated
        // option. Empty can stand for "not given" because `path` refuses an empty name.
        std::optional<std::string> folder = options.folder.empty() ? std::nullopt : std::optional(options.folder);
        // A lone '-' is taken as the table and not as an option, and after '--' so is anything
        // else, such as '-x.csv'.
        if (onlyFiles || arg == "-" || !arg.starts_with("-")) {
            if (tableSeen) throw UsageError("mehr als eine Tabelle angegeben („" + arg + "“)");
            options.table = arg;
            tableSeen = true;
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (named(kListValued, arg) || named(kPageValued, arg)) {
            // Checked here because more is appended to listArguments after the loop: a trailing
            // '--plz' would otherwise have the '--' behind it, where its value belongs.
            if (i + 1 == arguments.size()) throw UsageError("Option " + arg + " ohne Wert");
            auto& to = named(kListValued, arg) ? listArguments : pageArguments;
            // Name and value stay two separate arguments, in the order typed. The value is not
            // examined, so '--titel --druck' makes '--druck' the title.
            to.push_back(arg);
            to.push_back(arguments[++i]);
        } else if (!joinedName(kListValued, arg).empty() || named(kListAlone, arg)) {
            listArguments.push_back(arg);
        } else if (!joinedName(kPageValued, arg).empty() || named(kPageAlone, arg)) {
            // Noted in addition to being handed on, so that the request itself stays visible
            // beside the parsed page options.
            if (arg == "--ausschnitt") options.croppedGiven = true;
            pageArguments.push_back(arg);
        } else if (path(folder, "-o")) {
            options.folder = *folder;
        } else if (path(options.baseData, "--basisdaten") || path(options.slides, "--folien") ||
                   path(options.report, "--bericht")) {
        } else if (auto v = value("--gruppe")) {
            // Kept in options.list only until that is replaced after the loop; `group` carries it
            // across.
            once(options.list.groupColumn, "--gruppe");
            options.list.groupColumn = *v;
        } else if (auto v = value("--marker")) {
            once(options.marker, "--marker");
            options.marker = parseMarker(*v);
        } else if (arg == "--ersetzen") {
            options.replace = true;
        } else if (arg == "--leise") {
            options.quiet = true;
        } else if (arg == "--streng") {
            options.strict = true;
        } else if (arg == "--oeffnen") {
            options.open = true;
        } else {
            throw UsageError("unbekannte Option „" + arg + "“");
        }
    }
    // Help and version need neither table nor folder, so they return before those checks. A wrong
    // option anywhere on the line has already thrown by then.
    if (options.help || options.version) return options;
    if (!tableSeen) throw UsageError("keine Tabelle angegeben");
    if (options.folder.empty()) throw UsageError("kein Ordner zum Hochladen angegeben (-o ORDNER)");
    // The two tools' own rules for their options, and their words.
    std::optional<std::string> group = options.list.groupColumn;
    // The table goes last, behind the mark that ends the options, so that a name beginning with
    // '-' is not presented as one.
    listArguments.push_back("--");
    listArguments.push_back(options.table);
    try {
        // Replaces the whole of options.list, including the group column stored during the loop.
        options.list = liste::parseOptions(listArguments);
    } catch (const liste::UsageError& e) {
        // Rethrown as this namespace's own type with the text unchanged, so a caller has one
        // UsageError to catch.
        throw UsageError(e.what());
    }
    // Puts the group column back; without this line '--gruppe' would have no effect.
    options.list.groupColumn = group;
    try {
        options.page = seite::parseOptions(pageArguments);
    } catch (const seite::UsageError& e) {
        throw UsageError(e.what());
    }
    // Possible only now, since printedMap is set by the page's parser and the slides folder by the
    // loop above.
    if (options.page.publishing.printedMap && !options.slides)
        throw UsageError("--druck braucht --folien ORDNER: karte.pdf kommt nicht auf den Webserver");
    return options;
}

// The text is UTF-8 with its umlauts as hex escapes. A hex escape runs on as long as hex digits
// follow, so a literal is closed and reopened where the next letter is one of a to f: the 'ö' of
// 'öffnen' would otherwise swallow both 'f'. Keep those breaks when rewording. The range 1 to 30
// for the marker repeats the limits in markerNumber, so the two change together.
std::string usageText()
{
    return "Aufruf: lokator-karte [OPTIONEN] TABELLE -o ORDNER\n"
           "Macht in einem Lauf aus einer Tabelle (CSV, .xlsx oder .ods) den Ordner zum\n"
           "Hochladen: liest sie wie lokator-liste, sucht die PLZ heraus und zeichnet die\n"
           "Karte wie lokator in einem eigenen Arbeitsordner unter TMPDIR (am Ende\n"
           "entfernt), und schreibt die Seiten wie lokator-seite nach ORDNER, genau die\n"
           "Dateien zum Ver\xC3\xB6"
           "ffentlichen, keine LOKATOR.*-Datei.\n"
           "\n"
           "Die Tabelle (wie lokator-liste):\n"
           "  --plz SPALTE     die Spalte der PLZ; ohne: nach ihrer \xC3\x9C"
           "berschrift\n"
           "  --text SPALTEN   die Beschriftung; Namen nur mit --text Name,Ort\n"
           "  --link SPALTE    der Link\n"
           "  --zustimmung SPALTE\n"
           "                   nur Zeilen, deren Zelle dort ja sagt\n"
           "  --kopfzeile N    Zeile N der Tabelle ist die Kopfzeile\n"
           "  --ausfuehrlich   jede Reparatur einzeln melden\n"
           "  --bericht DATEI.csv\n"
           "                   jede genannte Zeile als Tabelle: Zeile;Art;PLZ;Ort;Meldung,\n"
           "                   UTF-8 mit BOM, Trenner ; (nie in ORDNER)\n"
           "\n"
           "Die Karte:\n"
           "  --marker '{r,a}' Radius und Kringel der gezeichneten Karte (1 bis 30); ohne:\n"
           "                   der gr\xC3\xB6\xC3\x9Fte, der zur Zahl der Zeilen passt: '{6,2}' bis\n"
           "                   2.000, '{4,2}' bis 3.500, '{3,1}' bis 5.000, '{2,1}' bis\n"
           "                   8.000, sonst '{1,1}'\n"
           "  --basisdaten ORDNER\n"
           "                   LOKATOR.PLZ, LOKATOR.PLG und LOKATOR.STT aus ORDNER statt\n"
           "                   der installierten\n"
           "\n"
           "Die Seiten (wie lokator-seite):\n"
           "  -o ORDNER        der Ordner zum Hochladen (angelegt, wenn er fehlt)\n"
           "  --titel TEXT     Titel der Seiten\n"
           "  --farbe RRGGBB   Farbe von Umriss und Markern\n"
           "  --hintergrund RRGGBB\n"
           "                   der Grund der Seiten und Bilder\n"
           "  --mindestens N   nichts Ver\xC3\xB6"
           "ffentlichte steht f\xC3\xBCr weniger als N Zeilen (2 bis\n"
           "                   1000); keine Namen, keine Links, keine gezeichneten Seiten\n"
           "  --ausschnitt     die Karte um die Orte statt um ganz Deutschland\n"
           "  --gruppe SPALTE  ein Unterordner je Wert der SPALTE (der Name wie bei\n"
           "                   lokator-liste --gruppe), jeder mit seiner Seite um seine\n"
           "                   Orte (--ausschnitt), und ORDNER/index.html verlinkt alle mit\n"
           "                   ihrer Zahl\n"
           "  --folien ORDNER2 karte.svg und karte-gross.png f\xC3\xBCr Folien nach ORDNER2\n"
           "                   (nicht zum Hochladen; mit --gruppe je Gruppe in ihren\n"
           "                   Unterordner); ohne: keine\n"
           "  --druck          mit --folien auch karte.pdf (A4 quer)\n"
           "\n"
           "Der Ordner:\n"
           "  --ersetzen       auch in einen Ordner schreiben, der nicht leer ist und nicht\n"
           "                   von lokator-karte stammt\n"
           "  --oeffnen        ORDNER/index.html danach im Browser \xC3\xB6"
           "ffnen (xdg-open, unter\n"
           "                   WSL wslview oder explorer.exe); klappt es nicht, nur eine\n"
           "                   Warnung\n"
           "\n"
           "Die Ausgabe:\n"
           "  --leise          nur Fehler melden\n"
           "  --streng         Status 3, wenn eine Zeile ausgelassen oder eine PLZ\n"
           "                   gesch\xC3\xA4tzt wurde (ORDNER wird trotzdem geschrieben)\n"
           "  -h, --help       diese Hilfe\n"
           "  --version        die Version\n"
           "\n"
           "ORDNER wird ganz oder gar nicht ersetzt: jede Datei unter einem vorl\xC3\xA4ufigen\n"
           "Namen geschrieben und erst umbenannt, wenn alle fertig sind. In ORDNER steht\n"
           ".lokator-karte, die Liste der Dateien, die lokator-karte dort geschrieben hat;\n"
           "nur diese werden je entfernt (eine Datei eines fr\xC3\xBCheren Laufs, die dieser\n"
           "nicht schreibt, mit demselben Ersetzen), eigene Dateien wie .htaccess oder\n"
           ".git bleiben. Ein Ordner, der nicht leer ist und keine .lokator-karte h\xC3\xA4lt,\n"
           "wird ohne --ersetzen abgelehnt. Ein zweiter Lauf auf denselben ORDNER endet\n"
           "sofort. Dieselbe Tabelle gibt dieselben Bytes: die Karte verschiebt ihre\n"
           "Marker nach einer Pr\xC3\xBC"
           "fsumme der Liste, nicht nach der Uhr (au\xC3\x9F"
           "er mit\n"
           "LOKATOR_TIME).\n"
           "\n"
           "Auf der Standardausgabe nichts; auf der Standardfehlerausgabe der Bericht\n"
           "wie bei lokator-liste und am Ende eine Zusammenfassung: Zeilen, gesch\xC3\xA4tzte\n"
           "PLZ, Orte auf der Karte, die geschriebenen Dateien mit ihrer Gr\xC3\xB6\xC3\x9F"
           "e, was\n"
           "entfernt wurde und was ver\xC3\xB6"
           "ffentlicht wird.\n"
           "\n"
           "Exit-Status: 0 geschrieben; 1 abgelehnt (falscher Aufruf, keine brauchbare\n"
           "Zeile, ein fremder Ordner, ein Lauf auf ORDNER l\xC3\xA4uft schon); 2 ein Fehler;\n"
           "3 mit --streng, wenn Zeilen ausgelassen oder gesch\xC3\xA4tzt wurden; 128 + n\n"
           "nach dem Signal n, ORDNER wie vorher.\n";
}

}  // namespace karte
