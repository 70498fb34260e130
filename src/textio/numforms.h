#pragma once
// The fixed text forms of numbers. Other programs read them from our files,
// so they are reproduced character for character.
#include <cstdint>
#include <string>
#include <string_view>

namespace lokator {

// Sign position (blank or "-"), digits, one trailing blank.
std::string plainNumber(float value);
std::string plainNumber(double value);  // 16 significant digits, "D" exponent
std::string plainNumber(std::int32_t value);
inline std::string plainNumber(std::int16_t value) { return plainNumber(static_cast<std::int32_t>(value)); }

// The plain number form without its trailing blank (the sign position stays).
template <typename T>
std::string numberText(T value)
{
    std::string text = plainNumber(value);
    text.pop_back();
    return text;
}

// The number text from its second character on: a negative value loses its sign.
template <typename T>
std::string shortNumberText(T value)
{
    return numberText(value).substr(1);
}

// A number through a mask of "#" digit positions and at most one ".".
// Halves round away from zero, from the exact stored value.
std::string maskedNumber(float value, std::string_view mask);

}  // namespace lokator
