#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/cp437.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

const std::string kRadius = utf8ToCp437("Radius falsch übergeben, als 1 angenommen.");
const std::string kRings = utf8ToCp437("Anzahl der Kringel zu klein, als 1 angenommen.");

struct TailCase {
    const char* tail;
    TailOutcome outcome;
    const char* name;
    int radius, rings, spacing;
    bool create, map;
    std::vector<std::string> messages;  // texts, in order
};

std::vector<std::string> texts(const ParsedTail& parsed)
{
    std::vector<std::string> out;
    for (const auto& m : parsed.messages) out.push_back(m.text);
    return out;
}

TEST(CommandTail, IsTakenApartFromItsEnd)
{
    const std::string sort = utf8ToCp437("msort muß installiert sein!");
    const std::string build = "Basisdaten erzeugen...";
    const std::string map = "Karte wird gezeichnet (geht nur im Vollfenster von DOS)";
    const TailCase cases[] = {
        {"LISTE.TXT", TailOutcome::Proceed, "LISTE.TXT", 0, 0, 0, false, false, {}},
        {"L {5}", TailOutcome::Proceed, "L", 5, 2, 7, false, false, {}},
        {"L {5,}", TailOutcome::Proceed, "L", 5, 1, 7, false, false, {kRings}},
        {"L {}", TailOutcome::Proceed, "L", 1, 2, 3, false, false, {kRadius}},
        {"L {1,1}", TailOutcome::Proceed, "L", 1, 1, 1, false, false, {kRadius, kRings}},
        {"L {2.5,3.5}", TailOutcome::Proceed, "L", 2, 4, 4, false, false, {}},
        {"L {40,3}", TailOutcome::Proceed, "L", 30, 3, 42, false, false, {}},
        {"L {-7,3}", TailOutcome::Proceed, "L", 1, 3, 3, false, false, {kRadius}},
        {"L {ABC,X}", TailOutcome::Proceed, "L", 1, 1, 1, false, false, {kRadius, kRings}},
        {"A{B}{3,2}", TailOutcome::Proceed, "A{B}", 3, 2, 5, false, false, {}},
        {"LIST.TXT KARTE", TailOutcome::Proceed, "LIST.TXT", 0, 0, 0, false, true, {map}},
        {"LISTKARTE", TailOutcome::Proceed, "LIST", 0, 0, 0, false, true, {map}},
        {"L KARTE CREATE {4,2}", TailOutcome::Proceed, "L", 4, 2, 6, true, true, {sort, build, map}},
        {"L CREATE", TailOutcome::Proceed, "L", 0, 0, 0, true, false, {sort, build}},
        // In the wrong order the keyword stays part of the name.
        {"L CREATE KARTE", TailOutcome::Proceed, "L CREATE", 0, 0, 0, false, true, {map}},
        {"  L   {50}  ", TailOutcome::Proceed, "L", 30, 2, 52, false, false, {}},
        {"KARTE", TailOutcome::Usage, "", 0, 0, 0, false, true, {map}},
        {"{3,2}", TailOutcome::Usage, "", 3, 2, 5, false, false, {}},
        {"", TailOutcome::Usage, "", 0, 0, 0, false, false, {}},
        // A closing brace without an opening one: nothing else is looked at.
        {"L KARTE 3,2}", TailOutcome::BraceMissing, "", 0, 0, 0, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        const ParsedTail parsed = takeApartCommandTail(c.tail);
        EXPECT_EQ(parsed.outcome, c.outcome);
        EXPECT_EQ(parsed.options.inputFileName, c.name);
        EXPECT_EQ(parsed.options.markerRadius, c.radius);
        EXPECT_EQ(parsed.options.ringCount, c.rings);
        EXPECT_EQ(parsed.options.markerSpacing, c.spacing);
        EXPECT_EQ(parsed.options.createBaseData, c.create);
        EXPECT_EQ(parsed.options.drawMap, c.map);
        EXPECT_EQ(texts(parsed), c.messages);
    }
}

TEST(CommandTail, KeywordTextsStayOpenOnTheLine)
{
    const ParsedTail parsed = takeApartCommandTail("L CREATE KARTE");
    ASSERT_EQ(parsed.messages.size(), 1u);
    EXPECT_FALSE(parsed.messages[0].lineEnd);
    const ParsedTail both = takeApartCommandTail("L KARTE CREATE {2}");
    ASSERT_EQ(both.messages.size(), 3u);
    EXPECT_TRUE(both.messages[0].lineEnd);
    EXPECT_FALSE(both.messages[1].lineEnd);
    EXPECT_FALSE(both.messages[2].lineEnd);
}

TEST(CommandTail, OutOfRangeNumbersOverflow)
{
    for (const char* tail : {"L {40000}", "L {3,-40000}", "L {32766}", "L {32767,2}"}) {
        SCOPED_TRACE(tail);
        try {
            takeApartCommandTail(tail);
            ADD_FAILURE() << "no overflow";
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Overflow);
        }
    }
    EXPECT_EQ(takeApartCommandTail("L {32765}").options.markerSpacing, 32767);
}

TEST(CommandTail, ArgumentsAreJoinedAndUpperCased)
{
    EXPECT_EQ(joinCommandTail({"list.txt", "karte"}), "LIST.TXT KARTE");
    EXPECT_EQ(joinCommandTail({}), "");
    EXPECT_EQ(joinCommandTail({"  a", "b"}), "A B");
    // Only a-z change; umlauts arrive in code page 437 and keep their case.
    EXPECT_EQ(joinCommandTail({"stätte.txt"}), utf8ToCp437("STäTTE.TXT"));
}

// The name is tried as typed before its upper-cased form, so the typed text
// must hold the name at the same place.
TEST(CommandTail, TheTypedTailKeepsTheCase)
{
    const std::vector<std::string> arguments = {"  proj/Liste.txt", "karte", "{4,2}"};
    const std::string typed = typedCommandTail(arguments);
    EXPECT_EQ(typed, "proj/Liste.txt karte {4,2}");
    const std::string name = takeApartCommandTail(joinCommandTail(arguments)).options.inputFileName;
    EXPECT_EQ(name, "PROJ/LISTE.TXT");
    EXPECT_EQ(typed.substr(0, name.size()), "proj/Liste.txt");
    EXPECT_EQ(typedCommandTail({"stätte.txt"}), utf8ToCp437("stätte.txt"));
}

TEST(CommandTail, AHintWhenTheShellAteTheBraces)
{
    const struct {
        const char* name;
        const char* hint;
    } cases[] = {
        {"LISTE.TXT KARTE 4 2", "Geschweifte Klammern in Hochkommas setzen, z.b. '{4,2}'."},
        {"L -7 +3", "Geschweifte Klammern in Hochkommas setzen, z.b. '{-7,+3}'."},
        {"4 2", "Geschweifte Klammern in Hochkommas setzen, z.b. '{4,2}'."},
        {"L  10   2", "Geschweifte Klammern in Hochkommas setzen, z.b. '{10,2}'."},
        {"LISTE.TXT", ""},
        {"LISTE.TXT 2", ""},
        {"L 2.5 3.5", ""},
        {"L4 2", ""},
        {"L 4 2X", ""},
        {"L - 2", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shellBraceHint(c.name), c.hint) << c.name;
}

}  // namespace
}  // namespace lokator
