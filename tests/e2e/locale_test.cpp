// The program takes the user's locale; a German one, whose decimal separator
// is a comma, must change no byte of any file or of the console.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <string>

#include "harness.h"

namespace {

using e2e::Workdir;

bool localeAvailable(const char* name)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool available = std::setlocale(LC_ALL, name) != nullptr;
    std::setlocale(LC_ALL, saved.c_str());
    return available;
}

std::map<std::string, std::string> filesOf(const Workdir& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files[entry.path().filename().string()] = dir.read(entry.path().filename().string());
    return files;
}

TEST(Locale, AGermanLocaleChangesNoByte)
{
    constexpr const char* kGerman = "de_DE.UTF-8";
    if (!localeAvailable(kGerman)) GTEST_SKIP() << kGerman << " is not generated (scripts/install-deps.sh does it)";
    // The base data built and a map drawn, then a lookup of codes between
    // and beyond the table's, in the same folder.
    Workdir c, german;
    for (const Workdir* dir : {&c, &german}) {
        for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir->copyData(file, file);
        dir->write("ZWISCHEN.TXT", "01068 Dresden-Nord\r\n99999 Ende\r\n00001 Anfang\r\n 1067 vier\r\n");
    }
    for (const auto& [dir, locale] : {std::pair{&c, "C"}, std::pair{&german, kGerman}}) {
        SCOPED_TRACE(locale);
        const std::map<std::string, std::string> env = {{"LC_ALL", locale}, {"LOKATOR_TIME", "4523100"}};
        const e2e::Result built = dir->lokator({"LISTE.TXT", "KARTE", "create", "{4,2}"}, env);
        ASSERT_EQ(built.status, 0) << built.err;
        dir->write(std::string("console.") + "create", built.out + built.err);
        const e2e::Result lookup = dir->lokator({"ZWISCHEN.TXT"}, env);
        ASSERT_EQ(lookup.status, 0) << lookup.err;
        dir->write(std::string("console.") + "lookup", lookup.out + lookup.err);
    }
    const auto expected = filesOf(c), got = filesOf(german);
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        ASSERT_EQ(got.count(name), 1u) << name;
        EXPECT_TRUE(got.at(name) == bytes) << name << " differs under " << kGerman;
    }
    // The numbers that would show a comma are there to be compared.
    EXPECT_NE(expected.at("LOKATOR.KOO").find("01068  13."), std::string::npos);
    EXPECT_NE(expected.at("console.create").find("Breite: 47."), std::string::npos);
}

}  // namespace
