#include "options.h"

namespace liste {
namespace {

std::vector<std::string> columnList(const std::string& value)
{
    std::vector<std::string> columns;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = value.find(',', from);
        columns.push_back(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (columns.back().find_first_not_of(' ') == std::string::npos)
            throw UsageError("--text „" + value + "“ enthält eine leere Spalte");
        if (comma == std::string::npos) return columns;
        from = comma + 1;
    }
}

std::size_t rowNumber(const std::string& value)
{
    if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(value) == 0)
        throw UsageError("--kopfzeile „" + value + "“ ist keine Zeilennummer (ab 1)");
    return std::stoul(value);
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    bool tableSeen = false;
    bool textSeen = false;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // The value of an option given as "--name=VALUE", "--name VALUE" or "-oVALUE".
        auto value = [&](const std::string& name) -> std::optional<std::string> {
            if (arg == name) {
                if (i + 1 == arguments.size()) throw UsageError("Option " + name + " ohne Wert");
                return arguments[++i];
            }
            const std::string joined = name.size() == 2 ? name : name + "=";
            if (arg.size() > joined.size() && arg.starts_with(joined)) return arg.substr(joined.size());
            return std::nullopt;
        };
        auto once = [&](auto& slot, const std::string& name) {
            if (slot) throw UsageError("Option " + name + " zweimal angegeben");
        };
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
        } else if (auto v = value("--plz")) {
            once(options.codeColumn, "--plz");
            options.codeColumn = *v;
        } else if (auto v = value("--text")) {
            if (textSeen)
                throw UsageError("Option --text zweimal angegeben (mehrere Spalten mit Komma: --text Name,Ort)");
            options.textColumns = columnList(*v);
            textSeen = true;
        } else if (auto v = value("--link")) {
            once(options.linkColumn, "--link");
            options.linkColumn = *v;
        } else if (auto v = value("--zustimmung")) {
            once(options.consentColumn, "--zustimmung");
            options.consentColumn = *v;
        } else if (auto v = value("--kopfzeile")) {
            once(options.headerRow, "--kopfzeile");
            options.headerRow = rowNumber(*v);
        } else if (arg == "--ausfuehrlich") {
            options.detailed = true;
        } else if (arg == "--koordinaten") {
            options.coordinates = true;
        } else if (auto v = value("--gruppe")) {
            once(options.groupColumn, "--gruppe");
            options.groupColumn = *v;
        } else if (auto v = value("--bericht")) {
            once(options.reportFile, "--bericht");
            if (v->empty()) throw UsageError("Option --bericht ohne Dateinamen");
            options.reportFile = *v;
        } else if (auto v = value("-o")) {
            once(options.output, "-o");
            if (v->empty()) throw UsageError("Option -o ohne Dateinamen");
            options.output = *v;
        } else {
            throw UsageError("unbekannte Option „" + arg + "“");
        }
    }
    if (!tableSeen && !options.help && !options.version) throw UsageError("keine Tabelle angegeben");
    if (options.coordinates && options.groupColumn)
        throw UsageError("--koordinaten und --gruppe schließen einander aus");
    if (options.coordinates && !options.output) throw UsageError("--koordinaten braucht -o AUSGABE");
    if (options.groupColumn && !options.output) throw UsageError("--gruppe braucht -o LISTE");
    return options;
}

namespace {

// The call and its options.
constexpr std::string_view kCallHelp =
    "Aufruf: lokator-liste [--plz SPALTE] [--text SPALTE[,SPALTE...]]\n"
    "                     [--link SPALTE] [--zustimmung SPALTE] [--kopfzeile N]\n"
    "                     [--ausfuehrlich] [--bericht DATEI.csv] [-o LISTE] TABELLE\n"
    "       lokator-liste --koordinaten [OPTIONEN] -o AUSGABE TABELLE\n"
    "       lokator-liste --gruppe SPALTE [OPTIONEN] -o LISTE TABELLE\n"
    "Macht aus einer Tabelle (CSV, .xlsx oder .ods) eine Eingabeliste für lokator:\n"
    "eine Zeile je Tabellenzeile, die PLZ (fünf Ziffern), ein Leerzeichen, die\n"
    "Beschriftung und, nach einem TAB, der Link. UTF-8, Zeilenende LF.\n"
    "\n"
    "  TABELLE          eine CSV-Datei, wie Tabellenprogramme sie schreiben\n"
    "                   (Trenner ; , oder TAB, aus der Kopfzeile bestimmt;\n"
    "                   Felder in Anführungszeichen), oder eine .xlsx- oder\n"
    "                   .ods-Mappe (ihr erstes Blatt; hat eine Zelle der\n"
    "                   Link-Spalte einen Link, zählt sein Ziel statt ihres\n"
    "                   Textes). Kopfzeile ist die erste der ersten 20\n"
    "                   Zeilen, die eine Spalte der PLZ benennt (sonst die\n"
    "                   erste nicht leere); Zeilen darüber werden übergangen.\n"
    "                   Zeichensatz: UTF-8, wenn die ganze Datei gültiges\n"
    "                   UTF-8 ist (mit oder ohne BOM), sonst Windows-1252.\n"
    "  --plz SPALTE     die Spalte der PLZ; ohne: die Spalte mit der Überschrift\n"
    "                   PLZ, Postleitzahl, ZIP, Zip Code, Postal Code oder Postcode\n"
    "  --text SPALTEN   die Beschriftung, mehrere Spalten mit \", \" verbunden\n"
    "                   (leere ausgelassen); ohne: die Spalte Ort, Stadt, Wohnort,\n"
    "                   City oder Place, sonst keine. Namen kommen nur mit\n"
    "                   --text Name,Ort auf die Karte.\n"
    "  --link SPALTE    der Link; ohne: die Spalte URL, Link, Webseite, Website,\n"
    "                   Homepage, Internet oder Web, sonst keiner\n"
    "  --zustimmung SPALTE\n"
    "                   nur Zeilen, deren Zelle dort ja sagt (ja, j, x, ✓, 1,\n"
    "                   yes, y, true, wahr; groß oder klein); die anderen\n"
    "                   werden ausgelassen und nur gezählt\n"
    "  --kopfzeile N    Zeile N der Tabelle ist die Kopfzeile\n"
    "  --ausfuehrlich   jede Reparatur einzeln melden, nicht je Art zusammengefasst\n"
    "  --bericht DATEI.csv\n"
    "                   den Bericht auch als Tabelle: je genannte Zeile\n"
    "                   Zeile;Art;PLZ;Ort;Meldung (Art: ausgelassen, gemeldet\n"
    "                   oder repariert; ohne die Zeilen ohne Zustimmung),\n"
    "                   UTF-8 mit BOM, Trenner ;\n"
    "  --koordinaten    statt der Liste die Tabelle zurück, wie sie kam: jede\n"
    "                   Zeile einer CSV-Datei mit ihren Bytes, eine .xlsx- oder\n"
    "                   .ods-Mappe mit allem, was sie hat (nur das gelesene\n"
    "                   Blatt bekommt die Zellen); AUSGABE endet wie die\n"
    "                   Tabelle (.csv, .txt, .tsv; .xlsx; .ods). Am Ende vier\n"
    "                   Spalten: PLZ (geprüft), Länge, Breite (mit Dezimalkomma,\n"
    "                   wenn der Trenner ; ist) und PLZ-Status (gefunden,\n"
    "                   geschätzt oder warum die Zeile keinen Ort hat: keine\n"
    "                   PLZ, nicht in Deutschland, ...). Die Orte wie lokator\n"
    "                   sie setzt; braucht LOKATOR.PLZ und -o AUSGABE\n"
    "  --gruppe SPALTE  eine Liste je Wert der SPALTE: -o LISTE.TXT schreibt\n"
    "                   LISTE-Nord.TXT, LISTE-Süd.TXT, ... (der Wert als\n"
    "                   Dateiname: / \\ : * ? \" < > | und Steuerzeichen werden\n"
    "                   _, ein Punkt am Anfang auch; leer: \"ohne\"), alle oder\n"
    "                   keine, und meldet jede mit ihrer Zeilenzahl\n"
    "  -o LISTE         in die Datei LISTE schreiben (unter einem vorläufigen\n"
    "                   Namen, umbenannt, wenn sie vollständig ist; sonst bleibt\n"
    "                   eine alte LISTE, wie sie war); ohne: Standardausgabe\n"
    "  -h, --help       diese Hilfe\n"
    "  --version        die Version\n"
    "\n";

// The rules a row is taken by, the report and the exit status.
constexpr std::string_view kRulesHelp =
    "SPALTE ist eine Überschrift (Groß- und Kleinschreibung und Leerzeichen\n"
    "zählen nicht) oder eine Spaltennummer ab 1.\n"
    "\n"
    "PLZ: Leerzeichen und ein \"D-\", \"D \", \"DE-\" oder \"DE \" davor fallen weg;\n"
    "\"1067.0\" und \"1067,0\" werden 1067. Geprüft wird mit LOKATOR.PLZ (aus dem\n"
    "Arbeitsordner, sonst der installierten): vier Ziffern bekommen ihre\n"
    "führende Null zurück, wenn es diese PLZ gibt, sonst wird die Zeile\n"
    "ausgelassen; fünf Ziffern, die dort fehlen, bleiben und werden gemeldet.\n"
    "Alles andere ist keine PLZ: die Zeile wird ausgelassen. Ohne LOKATOR.PLZ\n"
    "wird nichts geprüft. Land (Spalte Land, Staat, Country, Länderkennzeichen\n"
    "oder LKZ): ein anderes Land lässt die Zeile aus; Deutschland, ein\n"
    "Bundesland, leer oder unbekannt behält sie. Ort (Spalte Ort, Stadt,\n"
    "Wohnort, Gemeinde oder City): ein Ort, der nicht zur PLZ gehört (laut\n"
    "LOKATOR.STT), wird gemeldet. Beschriftung: Steuerzeichen werden\n"
    "Leerzeichen, Leerzeichen an den Enden fallen weg. Link: \"www.…\" und eine\n"
    "Domain wie \"verein.de\" bekommen \"https://\" davor, eine E-Mail-Adresse\n"
    "\"mailto:\"; http-, https- und mailto-Links bleiben, jeder andere\n"
    "fällt weg (die Zeile bleibt, ohne Link). Leere Zeilen zählen nicht.\n"
    "\n"
    "Auf der Standardfehlerausgabe: zuerst jede ausgelassene und jede\n"
    "gemeldete Zeile mit ihrer Zeilennummer der Tabelle (und der Zeile der\n"
    "Liste, die sie wurde), dann die Reparaturen je Art, dann \"N Zeilen\n"
    "übernommen, M ausgelassen.\"\n"
    "\n"
    "Exit-Status: 0, wenn mindestens eine Zeile geschrieben wurde; 1, wenn keine\n"
    "Zeile brauchbar war, eine Spalte fehlt, die Datei keine lesbare Tabelle ist\n"
    "oder der Aufruf falsch ist; 2, wenn eine Datei nicht gelesen oder\n"
    "geschrieben werden kann.\n";

}  // namespace

std::string usageText() { return std::string(kCallHelp) + std::string(kRulesHelp); }

}  // namespace liste
