#include <gtest/gtest.h>

#include "builder/raw_import.h"

namespace lokator {
namespace {

TEST(CodeItem, OnlyFiveDigitsAfterCompletionAreACode)
{
    using Kind = CodeItem::Kind;
    const struct {
        const char* item;
        Kind kind;
        const char* postalCode;
    } cases[] = {
        {"01067", Kind::Accepted, "01067"},
        {"1067", Kind::Accepted, "01067"},  // completed with zeros
        {" 1067", Kind::Accepted, "01067"},
        {"101097", Kind::Accepted, "01097"},  // cut to the last five
        {"", Kind::Accepted, "00000"},
        {"?", Kind::Skipped, ""},
        {" ?", Kind::Skipped, ""},
        // A decimal point reads back as itself and must not pass.
        {"1.234", Kind::Rejected, "1.234"},
        {".1234", Kind::Rejected, ".1234"},
        {"123.4", Kind::Rejected, "123.4"},
        {"1234.", Kind::Rejected, "1234."},
        {"12.", Kind::Rejected, "0012."},
        {"+1234", Kind::Rejected, "+1234"},
        {"-1234", Kind::Rejected, "-1234"},
        {"0123A", Kind::Rejected, "0123A"},
        {"12 34", Kind::Rejected, "12 34"},
        {"99 ", Kind::Rejected, "0099 "},
        {"  ?", Kind::Rejected, "000 ?"},
        {"9E999", Kind::Rejected, "9E999"},
        {"1E3", Kind::Rejected, "001E3"},
        {"&H1F", Kind::Rejected, "0&H1F"},
    };
    for (const auto& c : cases) {
        const CodeItem item = takeCodeItem(c.item);
        EXPECT_EQ(item.kind, c.kind) << '"' << c.item << '"';
        EXPECT_EQ(item.postalCode, c.postalCode) << '"' << c.item << '"';
    }
}

}  // namespace
}  // namespace lokator
