// The text value of any text, and the number forms of any single or double
// through any mask: each form reads back as the value it was made from.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "support.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace {

bool onlyChars(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

void checkPlain(const std::string& text, double value, double tolerance, char exponent)
{
    fuzz::check(text.size() >= 3 && (text.front() == ' ' || text.front() == '-') && text.back() == ' ',
                "plain number form without sign position or trailing blank: '" + text + "'");
    fuzz::check(onlyChars(text.substr(1, text.size() - 2), std::string("0123456789.+-").append(1, exponent).c_str()),
                "stray character in '" + text + "'");
    const double read = lokator::textValue(text);
    // Rounded up to its 16 digits, the largest double reads back as infinity.
    if (std::isinf(read) && std::fabs(value) > 1.7976931348623e308) return;
    // Seven significant digits for a single: half a unit of the seventh.
    fuzz::check(std::fabs(read - value) <= tolerance * std::fabs(value), "'" + text + "' does not read back");
}

void checkMasked(float value, const std::string& mask)
{
    const std::string text = lokator::maskedNumber(value, mask);
    const auto point = mask.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mask.size() - point - 1);
    if (text.empty() || text.front() != '%') {
        fuzz::check(text.size() == mask.size(), "'" + text + "' is not as wide as the mask " + mask);
    }
    if (!std::isfinite(value)) return;
    const std::string digits = text.front() == '%' ? text.substr(1) : text;
    fuzz::check(onlyChars(digits, " 0123456789.-"), "stray character in '" + text + "'");
    fuzz::check((point == std::string::npos) == (digits.find('.') == std::string::npos),
                "'" + text + "' and the mask " + mask + " disagree on the point");
    const double unit = std::pow(10.0, -decimals);
    const double read = lokator::textValue(digits);
    fuzz::check(std::fabs(read - value) <= unit / 2 * (1 + 1e-9) + std::fabs(value) * 1e-15,
                "'" + text + "' through " + mask + " does not read back as " + std::to_string(value));
}

}  // namespace

// Under a locale whose decimal separator is a comma, so that a form that
// took the C library's locale would show it (the checks run under it too).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::fprintf(stderr, "no de_DE.UTF-8: runs in C\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = lokator::textValue(text);
    fuzz::check(!std::isnan(value), "text value NaN of '" + text + "'");
    try {
        const float single = lokator::storedSingle(value, "test");
        fuzz::check(std::isfinite(single), "stored single beyond the range");
        lokator::toInteger(value, "test");
    } catch (const lokator::RunError& e) {
        fuzz::check(e.code() == lokator::ErrorCode::Overflow, "storing ends with another error than an overflow");
    }
    if (size < 8) return 0;

    float single;
    double wide;
    std::memcpy(&single, data, sizeof single);
    std::memcpy(&wide, data, sizeof wide);
    if (std::isfinite(single) && single != 0) checkPlain(lokator::plainNumber(single), single, 5.0000001e-7, 'E');
    if (std::isfinite(wide) && wide != 0 && std::fabs(wide) > 1e-300)
        checkPlain(lokator::plainNumber(wide), wide, 6.2e-16, 'D');
    std::int32_t whole;
    std::memcpy(&whole, data, sizeof whole);
    fuzz::check(lokator::textValue(lokator::plainNumber(whole)) == whole, "integer form does not read back");

    // A mask of up to 12 positions with at most one point, from byte 4 on.
    std::string mask;
    const std::size_t length = 1 + data[4] % 12;
    bool point = false;
    for (std::size_t i = 0; i < length; ++i) {
        const bool wantsPoint = !point && 5 + i < size && data[5 + i] % 5 == 0;
        mask += wantsPoint ? '.' : '#';
        point = point || wantsPoint;
    }
    checkMasked(single, mask);
    return 0;
}
