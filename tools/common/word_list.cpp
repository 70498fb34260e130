/*
 * Joins the words in their order, with " und " before the last; no words give "".
 */
#include "common/word_list.h"

namespace tools {

std::string wordList(const std::vector<std::string_view>& words)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += i + 1 == words.size() ? " und " : ", ";
        text += words[i];
    }
    return text;
}

}  // namespace tools
