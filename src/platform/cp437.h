#pragma once
// The program's own text is code page 437; the terminal and the file system speak UTF-8.
#include <string>
#include <string_view>

namespace lokator {

std::string cp437ToUtf8(std::string_view cp437);
// Characters without a code page 437 form (and malformed UTF-8) become "?".
std::string utf8ToCp437(std::string_view utf8);

}  // namespace lokator
