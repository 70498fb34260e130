#include "textio/numforms.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lokator {
namespace {

struct Digits {
    std::string digits;  // significant digits, no trailing zeros, at least one
    int exponent = 0;    // decimal exponent of the first digit
};

// `value` > 0, rounded to `significant` digits with halves away from zero.
// The exact binary value is expanded far enough that rounding it by hand is
// exact for every float and for the doubles we print.
Digits roundSignificant(double value, int significant)
{
    // std::to_chars, not printf: the C library's locale might put a comma
    // where our files need the point.
    char buffer[128];
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 60);
    const std::string_view text(buffer, static_cast<std::size_t>(done.ptr - buffer));
    const auto e = text.find('e');
    std::string mantissa;
    for (const char c : text.substr(0, e))
        if (c != '.') mantissa += c;
    int exponent = 0;
    for (const char c : text.substr(e + 2)) exponent = exponent * 10 + (c - '0');
    if (text[e + 1] == '-') exponent = -exponent;

    std::string kept = mantissa.substr(0, static_cast<std::size_t>(significant));
    if (mantissa[static_cast<std::size_t>(significant)] >= '5') {
        int i = significant - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
    return {kept, exponent};
}

std::string formatPlain(double value, int significant, char exponentLetter)
{
    if (value == 0) return " 0 ";
    // Values are range-checked where they are stored; this only keeps a
    // stray one from reading past the digits.
    if (std::isnan(value)) return " NaN ";
    if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
    std::string text = value < 0 ? "-" : " ";
    const Digits d = roundSignificant(std::fabs(value), significant);
    if (d.exponent >= significant || d.exponent < -significant) {
        text += d.digits[0];
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        text += exponentLetter;
        text += d.exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(d.exponent);
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    } else if (d.exponent >= 0) {
        const auto whole = static_cast<std::size_t>(d.exponent) + 1;
        if (d.digits.size() <= whole) {
            text += d.digits + std::string(whole - d.digits.size(), '0');
        } else {
            text += d.digits.substr(0, whole) + "." + d.digits.substr(whole);
        }
    } else {
        // No 0 before the point.
        text += "." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    return text + " ";
}

}  // namespace

std::string plainNumber(float value) { return formatPlain(value, 7, 'E'); }

std::string plainNumber(double value) { return formatPlain(value, 16, 'D'); }

std::string plainNumber(std::int32_t value) { return (value < 0 ? "" : " ") + std::to_string(value) + " "; }

std::string maskedNumber(float value, std::string_view mask)
{
    const auto point = mask.find('.');
    const bool hasPoint = point != std::string_view::npos;
    const int before = static_cast<int>(hasPoint ? point : mask.size());
    const int decimals = hasPoint ? static_cast<int>(mask.size() - point - 1) : 0;
    const bool negative = value < 0;
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!std::isfinite(magnitude)) return "%" + numberText(value).substr(negative ? 0 : 1);

    std::string whole, fraction;
    if (decimals <= 8 && magnitude < 1e6) {
        // A float times 10^8 needs at most 51 bits: exact in a double, and so is
        // the added half, which makes the rounding exact too.
        double scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        const auto rounded = static_cast<std::uint64_t>(std::floor(magnitude * scale + 0.5));
        const auto unit = static_cast<std::uint64_t>(scale);
        whole = std::to_string(rounded / unit);
        if (decimals > 0) {
            fraction = std::to_string(rounded % unit);
            fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        }
    } else {
        std::string text(64 + static_cast<std::size_t>(decimals), '\0');  // a single has 39 digits at most
        const auto done =
            std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, decimals);
        text.resize(static_cast<std::size_t>(done.ptr - text.data()));
        const auto dot = text.find('.');
        whole = text.substr(0, dot);
        if (dot != std::string::npos) fraction = text.substr(dot + 1);
    }
    if (whole == "0" && before == 0) whole.clear();

    std::string left = (negative ? "-" : "") + whole;
    std::string field = left;
    if (hasPoint) field += "." + fraction;
    if (static_cast<int>(left.size()) > before) return "%" + field;  // widens the field
    return std::string(mask.size() - field.size(), ' ') + field;
}

}  // namespace lokator
