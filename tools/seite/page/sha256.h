#pragma once
// SHA-256 (FIPS 180-4), for the hash with which the page's Content Security
// Policy allows its one inline style sheet and nothing else.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace seite {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
std::string base64(const std::uint8_t* bytes, std::size_t size);

}  // namespace seite
