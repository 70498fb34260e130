#include "app/command_line.h"

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "textio/reading.h"

namespace lokator {
namespace {

void trimEnd(std::string& text) { text.resize(withoutTrailingBlanks(text).size()); }

void trimFront(std::string& text) { text.erase(0, text.size() - withoutLeadingBlanks(text).size()); }

// Returns false when the text holds no "{".
bool takeMarkerArgument(std::string& work, ParsedTail& result)
{
    RunOptions& o = result.options;
    const auto brace = work.rfind('{');
    if (brace == std::string::npos) return false;

    o.radiusText = work.substr(brace + 1, work.size() - brace - 2);
    const auto comma = o.radiusText.find(',');
    if (comma != std::string::npos) {
        o.ringCountText = o.radiusText.substr(comma + 1);
        o.radiusText.erase(comma);
    }
    o.markerRadius = toInteger(textValue(o.radiusText), "Radius");
    o.ringCount = toInteger(textValue(o.ringCountText), "Kringel");
    // The tests include 1 itself, so r = 1 prints its message too.
    if (o.markerRadius <= 1) {
        o.markerRadius = 1;
        result.messages.push_back({utf8ToCp437("Radius falsch übergeben, als 1 angenommen."), true});
    }
    if (o.ringCount <= 1) {
        o.ringCount = 1;
        result.messages.push_back({utf8ToCp437("Anzahl der Kringel zu klein, als 1 angenommen."), true});
    }
    o.markerSpacing = o.markerRadius == 1 && o.ringCount == 1
                          ? o.markerRadius
                          : toInteger(static_cast<double>(o.markerRadius) + 2, "Abstand");
    // Capped only after the spacing is taken: {50} draws radius 30 but keeps spacing 52.
    if (o.markerRadius > 30) o.markerRadius = 30;

    work.erase(brace);
    trimEnd(work);
    return true;
}

std::string joinedArguments(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (const auto& argument : arguments) {
        if (!joined.empty()) joined += ' ';
        joined += argument;
    }
    return joined;
}

}  // namespace

std::string typedCommandTail(const std::vector<std::string>& arguments)
{
    std::string tail = utf8ToCp437(joinedArguments(arguments));
    trimFront(tail);
    return tail;
}

std::string typedBytes(const std::vector<std::string>& arguments, std::size_t length)
{
    std::string joined = joinedArguments(arguments);
    trimFront(joined);
    // Each character, or each bad one as the decoder counts it, converts to
    // one byte: the prefix ends after `length` of them.
    std::size_t end = 0;
    for (std::size_t taken = 0; taken < length && end < joined.size(); ++taken)
        end += decodeUtf8(std::string_view(joined).substr(end)).length;
    const std::string prefix = joined.substr(0, end);
    return utf8ToCp437(prefix) == typedCommandTail(arguments).substr(0, length) ? prefix : std::string();
}

std::string joinCommandTail(const std::vector<std::string>& arguments)
{
    return asciiUppered(typedCommandTail(arguments));
}

std::string shellBraceHint(std::string_view inputFileName)
{
    // The last word of the text and the text before its blank; false when it
    // is no whole number.
    auto takeWholeNumber = [](std::string_view& text, std::string_view& number) {
        text = withoutTrailingBlanks(text);
        const auto blank = text.rfind(' ');
        number = blank == std::string_view::npos ? text : text.substr(blank + 1);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(0, blank);
        std::string_view digits = number;
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        if (digits.empty()) return false;
        for (const char c : digits)
            if (c < '0' || c > '9') return false;
        return true;
    };
    std::string_view rest = inputFileName;
    std::string_view rings, radius;
    if (!takeWholeNumber(rest, rings) || !takeWholeNumber(rest, radius)) return {};
    return "Geschweifte Klammern in Hochkommas setzen, z.b. '{" + std::string(radius) + "," + std::string(rings) +
           "}'.";
}

ParsedTail takeApartCommandTail(std::string_view tail)
{
    ParsedTail result;
    RunOptions& o = result.options;

    std::string work(tail);
    trimFront(work);
    trimEnd(work);
    o.ringCountText = "2";

    if (!work.empty() && work.back() == '}' && !takeMarkerArgument(work, result)) {
        result.outcome = TailOutcome::BraceMissing;
        return result;
    }

    if (endsWithIgnoringCase(work, "create")) {
        result.messages.push_back({utf8ToCp437("msort muß installiert sein!"), true});
        result.messages.push_back({"Basisdaten erzeugen...", false});
        o.createBaseData = true;
        work.erase(work.size() - 6);
        trimEnd(work);
    }
    if (endsWithIgnoringCase(work, "KARTE")) {
        result.messages.push_back({"Karte wird gezeichnet (geht nur im Vollfenster von DOS)", false});
        o.drawMap = true;
        work.erase(work.size() - 5);
        trimEnd(work);
    }
    if (work.empty()) {
        result.outcome = TailOutcome::Usage;
        return result;
    }
    o.inputFileName = work;
    return result;
}

const std::vector<std::string>& usageText()
{
    static const std::vector<std::string> lines = {
        utf8ToCp437("Syntax: LOKATOR Datei [KARTE] [create] {r,a}"),
        utf8ToCp437("Datei muß existieren."),
        utf8ToCp437("[] werden nicht geschrieben, sind optional."),
        utf8ToCp437("{} müßen mitgeschrieben werden. Standardwert ist 1,1."),
        utf8ToCp437("Reihenfolge muß eingehalten werden."),
    };
    return lines;
}

}  // namespace lokator
