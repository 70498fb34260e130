#pragma once
// The settled coordinates of input codes and their list texts. A table of n
// lines settles every code in one of 2n + 1 ways (PostalTable::outcomeOf), so
// each way is searched for, parsed and formatted once per run at most.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lokator {

class PostalTable;

struct ResolvedCode {
    std::size_t outcome = 0;  // PostalTable::outcomeOf
    float lon = 0;
    float lat = 0;
    std::string_view kooCoordinates;  // with its line end
    std::string_view priLine;         // with its line end
};

class ResolvedCodes {
public:
    ResolvedCodes(const PostalTable& table, std::string symbolSizeText);
    ResolvedCodes(const ResolvedCodes&) = delete;
    ResolvedCodes& operator=(const ResolvedCodes&) = delete;

    // The texts stay valid as long as this object.
    ResolvedCode of(float codeValue);

private:
    struct NumberTexts {
        std::string koo;
        std::string pri;
    };
    const char* recordOf(float codeValue);
    const char* store(const ResolvedCode& code);
    // Formatting is the dear part, and many outcomes share a longitude or a
    // latitude.
    const NumberTexts& textsOf(float value);

    const PostalTable& table_;
    const std::string sizeText_;
    std::vector<const char*> recordOfOutcome_;  // null until first met
    // The same for every five-digit code, so that a code met again is not
    // even searched for.
    std::unique_ptr<const char*[]> recordOfCode_;
    std::unordered_map<std::uint32_t, NumberTexts> textsOfValue_;  // by the bits of the single
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockRoom_ = 0;
    char* blockFree_ = nullptr;
};

}  // namespace lokator
