// The command line taken apart, without a file or the console: each row an
// argument list and the options it gives or the message that ends the run.
#include <gtest/gtest.h>

#include "options.h"

namespace {

struct OptionsCase {
    std::vector<std::string> arguments;
    std::string expected;  // the options in short, or "error: " and the message
};

std::string inShort(const liste::Options& o)
{
    std::string text = "table=" + o.table;
    if (o.codeColumn) text += " plz=" + *o.codeColumn;
    for (const std::string& column : o.textColumns) text += " text=" + column;
    if (o.linkColumn) text += " link=" + *o.linkColumn;
    if (o.consentColumn) text += " zustimmung=" + *o.consentColumn;
    if (o.headerRow) text += " kopfzeile=" + std::to_string(*o.headerRow);
    if (!o.sheet.empty()) text += " blatt=" + o.sheet;
    if (o.detailed) text += " ausfuehrlich";
    if (o.output) text += " o=" + *o.output;
    if (o.help) text += " help";
    if (o.version) text += " version";
    return text;
}

TEST(ListeOptions, Table)
{
    const std::vector<OptionsCase> cases = {
        {{"t.csv"}, "table=t.csv"},
        {{"--plz", "Post Leitzahl", "--text", "Name,Ort", "--link", "3", "-o", "L.TXT", "t.csv"},
         "table=t.csv plz=Post Leitzahl text=Name text=Ort link=3 o=L.TXT"},
        {{"--plz=2", "--text=Ort", "--link=Web", "-oL.TXT", "t.csv"}, "table=t.csv plz=2 text=Ort link=Web o=L.TXT"},
        {{"t.csv", "-o", "L.TXT"}, "table=t.csv o=L.TXT"},
        {{"--", "-t.csv"}, "table=-t.csv"},
        {{"--help"}, "table= help"},
        {{"--version"}, "table= version"},
        {{}, "error: keine Tabelle angegeben"},
        {{"a.csv", "b.csv"}, "error: mehr als eine Tabelle angegeben („b.csv“)"},
        {{"t.csv", "--plz"}, "error: Option --plz ohne Wert"},
        {{"--plz", "1", "--plz", "2", "t.csv"}, "error: Option --plz zweimal angegeben"},
        {{"--text", "Name", "--text", "Ort", "t.csv"},
         "error: Option --text zweimal angegeben (mehrere Spalten mit Komma: --text Name,Ort)"},
        {{"--text", "Name,,Ort", "t.csv"}, "error: --text „Name,,Ort“ enthält eine leere Spalte"},
        {{"--text=", "t.csv"}, "error: unbekannte Option „--text=“"},
        {{"-o", "", "t.csv"}, "error: Option -o ohne Dateinamen"},
        {{"--plzx", "t.csv"}, "error: unbekannte Option „--plzx“"},
        {{"--zustimmung", "Einverstanden", "--kopfzeile=3", "--ausfuehrlich", "t.csv"},
         "table=t.csv zustimmung=Einverstanden kopfzeile=3 ausfuehrlich"},
        {{"--kopfzeile", "0", "t.csv"}, "error: --kopfzeile „0“ ist keine Zeilennummer (ab 1)"},
        {{"--kopfzeile", "drei", "t.csv"}, "error: --kopfzeile „drei“ ist keine Zeilennummer (ab 1)"},
        {{"--kopfzeile", "99999999", "t.csv"}, "error: --kopfzeile „99999999“ ist keine Zeilennummer (ab 1)"},
        {{"--kopfzeile", "2", "--kopfzeile", "3", "t.csv"}, "error: Option --kopfzeile zweimal angegeben"},
        {{"--blatt", "Mitglieder 2025", "t.xlsx"}, "table=t.xlsx blatt=Mitglieder 2025"},
        {{"--blatt=2", "t.xlsx"}, "table=t.xlsx blatt=2"},
        {{"--blatt", "", "t.xlsx"}, "error: Option --blatt ohne Blatt"},
        {{"--blatt", "1", "--blatt", "2", "t.xlsx"}, "error: Option --blatt zweimal angegeben"},
        {{"--koordinaten", "--blatt", "2", "-o", "a.xlsx", "t.xlsx"},
         "error: --koordinaten und --blatt schließen einander aus: die Tabelle kommt mit ihrem ersten Blatt zurück"},
    };
    for (const OptionsCase& c : cases) {
        std::string got;
        try {
            got = inShort(liste::parseOptions(c.arguments));
        } catch (const liste::UsageError& e) {
            got = std::string("error: ") + e.what();
        }
        EXPECT_EQ(got, c.expected) << testing::PrintToString(c.arguments);
    }
}

}  // namespace
