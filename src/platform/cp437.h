#pragma once
// The program's own text is code page 437; the terminal and the file system speak UTF-8.
#include <string>
#include <string_view>

namespace lokator {

std::string cp437ToUtf8(std::string_view cp437);
// Characters without a code page 437 form become "?", and so does each bad
// character of malformed UTF-8 as decodeUtf8 counts them (an overlong form too).
std::string utf8ToCp437(std::string_view utf8);

}  // namespace lokator
