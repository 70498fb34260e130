#pragma once
// UTF-8 as the terminal, the file system and web pages speak it: the one
// decoder of the program and its tools.
#include <cstddef>
#include <string>
#include <string_view>

namespace lokator {

struct Utf8Char {
    char32_t codePoint = 0;  // meaningful only when valid
    std::size_t length = 1;  // bytes taken, at least one
    bool valid = false;
};

// The character at the start of `text`, which must not be empty. Valid means
// the shortest form of a code point up to U+10FFFF that is no surrogate. An
// ill-formed sequence whose lead byte (C0 to F7) has all the continuation
// bytes its form calls for takes them all, so that an overlong form, a
// surrogate or a code point beyond U+10FFFF is one bad character; any other
// bad byte (a stray continuation byte, F8 to FF, a cut sequence) is one.
Utf8Char decodeUtf8(std::string_view text);

// The bytes a character beginning with `lead` takes by its form: 1 for
// ASCII, 2 to 4 for a lead byte (C0 to F7), 0 for any other byte.
constexpr std::size_t utf8SequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
}

bool isValidUtf8(std::string_view text);

void appendUtf8(std::string& out, char32_t codePoint);

// Characters counted and cut as a line of a terminal or a page shows them:
// every byte that is no continuation byte (10xxxxxx) begins one, so that
// no cut splits a character, whatever the text holds.
constexpr bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
std::size_t utf8Length(std::string_view text);
// The bytes of the first `characters` characters; all of them when the
// text has no more.
std::size_t utf8Prefix(std::string_view text, std::size_t characters);
// `at` (at most the text's size) moved back to the start of its character.
std::size_t utf8CharStart(std::string_view text, std::size_t at);

}  // namespace lokator
