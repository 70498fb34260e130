#include "check/place_match.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace liste {
namespace {

// Latin-1 letters from U+00C0 on, as the folded letters they stand for;
// "" for × and ÷, which part words.
constexpr std::array<std::string_view, 64> kLatin1 = {
    "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i",  "i", "i",  "i",
    "d", "n", "o", "o", "o",  "o", "oe", "",  "o", "u", "u", "u", "ue", "y", "th", "ss",
    "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i",  "i", "i",  "i",
    "d", "n", "o", "o", "o",  "o", "oe", "",  "o", "u", "u", "u", "ue", "y", "th", "y"};

// Latin Extended-A (U+0100 to U+017F): the first code point of each run of
// one base letter, and the letter.
struct Run {
    std::uint32_t from;
    std::string_view letter;
};
constexpr std::array<Run, 22> kExtendedA = {
    {{0x100, "a"}, {0x106, "c"}, {0x10E, "d"}, {0x112, "e"}, {0x11C, "g"}, {0x124, "h"},  {0x128, "i"}, {0x132, "ij"},
     {0x134, "j"}, {0x136, "k"}, {0x139, "l"}, {0x143, "n"}, {0x14C, "o"}, {0x152, "oe"}, {0x154, "r"}, {0x15A, "s"},
     {0x162, "t"}, {0x168, "u"}, {0x174, "w"}, {0x176, "y"}, {0x179, "z"}, {0x17F, "s"}}};

// The code point at `at` of valid UTF-8, and how many bytes it takes.
std::uint32_t decode(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto b = static_cast<unsigned char>(text[at]);
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (at + length > text.size()) {
        length = 1;
        return b;
    }
    if (length == 1) return b;
    std::uint32_t code = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return code;
}

std::string_view foldedLetter(std::uint32_t code)
{
    if (code >= 0xC0 && code < 0x100) return kLatin1[code - 0xC0];
    if (code == 0x1E9E) return "ss";
    if (code >= 0x100 && code < 0x180) {
        std::string_view letter;
        for (const Run& run : kExtendedA)
            if (run.from <= code) letter = run.letter;
        return letter;
    }
    return {};
}

// Words that begin an ending such as "am Main", "an der Saale", "i. Ob.",
// "bei Hamburg", "im Glien" and everything after them.
constexpr std::array<std::string_view, 14> kEndingWords = {"am", "an", "a",   "im",  "in", "i",     "bei",
                                                           "b",  "ob", "auf", "vor", "ot", "unter", "ueber"};

// The folded words of a name up to an ending, "St." read as "Sankt".
std::string withoutEnding(const std::string& folded)
{
    std::string kept;
    std::size_t from = 0;
    while (from < folded.size()) {
        std::size_t end = folded.find(' ', from);
        if (end == std::string::npos) end = folded.size();
        std::string_view word = std::string_view(folded).substr(from, end - from);
        from = end + 1;
        if (!kept.empty() && std::find(kEndingWords.begin(), kEndingWords.end(), word) != kEndingWords.end()) break;
        if (word == "st") word = "sankt";
        kept += (kept.empty() ? "" : " ") + std::string(word);
    }
    return kept;
}

void addForm(std::vector<std::string>& forms, std::string form)
{
    if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
}

// The name before a bracket, a slash or a comma ("Halle (Saale)",
// "Frankfurt/Main", "Berlin, Mitte"), without a code written in front.
std::string_view mainPart(std::string_view name)
{
    const std::size_t cut = name.find_first_of("(/,");
    if (cut != std::string_view::npos) name = name.substr(0, cut);
    const std::size_t letters = name.find_first_not_of("0123456789 ");
    return letters == std::string_view::npos ? std::string_view() : name.substr(letters);
}

}  // namespace

std::string foldedName(std::string_view utf8)
{
    std::string folded;
    folded.reserve(utf8.size());
    bool gap = false;
    for (std::size_t i = 0, length = 1; i < utf8.size(); i += length) {
        const std::uint32_t code = decode(utf8, i, length);
        std::string_view letter;
        char ascii[1];
        if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) {
            ascii[0] = static_cast<char>(code);
            letter = std::string_view(ascii, 1);
        } else if (code >= 'A' && code <= 'Z') {
            ascii[0] = static_cast<char>(code - 'A' + 'a');
            letter = std::string_view(ascii, 1);
        } else if (code >= 0xC0) {
            letter = foldedLetter(code);
            // A letter of another script stays as it was written.
            if (letter.empty() && code >= 0x180 && code != 0x1E9E) letter = utf8.substr(i, length);
        }
        if (letter.empty()) {
            gap = !folded.empty();
            continue;
        }
        if (gap) folded += ' ';
        gap = false;
        folded += letter;
    }
    return folded;
}

std::vector<std::string> placeForms(std::string_view utf8)
{
    std::vector<std::string> forms;
    addForm(forms, foldedName(utf8));
    const std::string_view main = mainPart(utf8);
    addForm(forms, withoutEnding(foldedName(main)));
    // The parts around hyphens, and around " OT " (a district named after its town).
    std::string parts(main);
    for (std::size_t at = 0; (at = parts.find(" OT ", at)) != std::string::npos;) parts.replace(at, 4, "-");
    std::size_t from = 0;
    while (from <= parts.size()) {
        std::size_t end = parts.find('-', from);
        if (end == std::string::npos) end = parts.size();
        addForm(forms, withoutEnding(foldedName(std::string_view(parts).substr(from, end - from))));
        from = end + 1;
    }
    return forms;
}

std::vector<std::string> allPlaceForms(const std::vector<std::string>& codePlaces)
{
    std::vector<std::string> forms;
    for (const std::string& place : codePlaces)
        for (std::string& form : placeForms(place)) addForm(forms, std::move(form));
    return forms;
}

bool placeMatchesForms(std::string_view given, const std::vector<std::string>& codeForms)
{
    for (const std::string& form : placeForms(given))
        if (std::find(codeForms.begin(), codeForms.end(), form) != codeForms.end()) return true;
    return false;
}

bool placeMatches(std::string_view given, const std::vector<std::string>& codePlaces)
{
    return placeMatchesForms(given, allPlaceForms(codePlaces));
}

std::string placesNamed(const std::vector<std::string>& codePlaces)
{
    std::vector<std::string> names;
    for (const std::string& place : codePlaces) {
        std::string_view name = mainPart(place);
        name = name.substr(0, name.find('-'));
        while (name.ends_with(' ')) name.remove_suffix(1);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    }
    std::string text;
    const std::size_t shown = std::min<std::size_t>(names.size(), 3);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i == 0 ? "" : i + 1 == shown && names.size() == shown ? " oder " : ", ") + names[i];
    if (names.size() > shown) text += " oder " + std::to_string(names.size() - shown) + " weiteren Orten";
    return text;
}

}  // namespace liste
