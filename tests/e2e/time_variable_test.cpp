// LOKATOR_TIME matters only where the clock does: a map run refuses a value
// it cannot take, before any work, and says what the variable may hold; a
// lookup, which reads no clock, ignores it.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

using e2e::Workdir;

const std::string kTable = "10117  13.39 52.52\r\n";
const std::string kBorder = " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 0 \r\n";
const std::string kRange =
    "LOKATOR_TIME mu\xC3\x9F eine ganze Zahl von 0 bis 8639999 sein (Hundertstel seit Mitternacht).\n";

TEST(TimeVariable, OnlyAMapRunReadsItAndABadOneEndsItBeforeAnyWork)
{
    for (const char* value : {"", "abc", "8640000", "-1"}) {
        Workdir dir;
        dir.write("LISTE.TXT", "10117 Berlin\r\n");
        dir.write("LOKATOR.PLZ", kTable);
        dir.write("LOKATOR.PLG", kBorder);

        const e2e::Result lookup = dir.lokator({"LISTE.TXT"}, {{"LOKATOR_TIME", value}});
        EXPECT_EQ(lookup.status, 0) << value << lookup.err;
        EXPECT_EQ(lookup.err, "") << value;
        const std::string koo = dir.read("LOKATOR.KOO");

        const e2e::Result map = dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", value}});
        EXPECT_EQ(map.status, 2) << value;
        EXPECT_EQ(map.err, "Unzul\xC3\xA4ssiger Funktionsaufruf in Modul LOKATOR an Adresse LOKATOR_TIME\n" + kRange)
            << value;
        EXPECT_EQ(dir.read("LOKATOR.KOO"), koo) << value;
        EXPECT_FALSE(dir.exists("LOKATOR.MAP")) << value;
        EXPECT_FALSE(dir.exists("LOKATOR.BMP")) << value;
    }
}

}  // namespace
