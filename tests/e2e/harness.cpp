#include "harness.h"

namespace e2e {

void Workdir::write(const std::string& name, const std::string& bytes) const
{
    test_support::writeFile(path() / name, bytes);
}

void Workdir::copyFixture(const std::string& fixtureName, const std::string& name) const
{
    write(name, fixture(fixtureName));
}

void Workdir::copyData(const std::string& file, const std::string& name) const
{
    write(name, readFile(std::filesystem::path(DATA_DIR) / file));
}

void Workdir::copyBuiltBaseData() const
{
    for (const char* file : {"LOKATOR.PLZ", "LOKATOR.PLG"})
        write(file, readFile(std::filesystem::path(BASE_DATA_DIR) / file));
}

std::string Workdir::read(const std::string& name) const { return readFile(path() / name); }

std::filesystem::path Workdir::installedPrefix(const std::vector<std::string>& programs) const
{
    const std::filesystem::path prefix = path() / "prefix";
    for (const char* folder : {"bin", "lib/lokator", "share/lokator"})
        std::filesystem::create_directories(prefix / folder);
    for (const auto& program : programs)
        std::filesystem::copy_file(program, prefix / "bin" / std::filesystem::path(program).filename());
    std::filesystem::copy_file(MSORT_BINARY, prefix / "lib/lokator/msort");
    return prefix;
}

bool Workdir::exists(const std::string& name) const { return std::filesystem::exists(path() / name); }

Result Workdir::lokator(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
                        StandardOutput out) const
{
    std::vector<std::string> argv = {LOKATOR_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test_support::runIn(path(), argv, env, out);
}

Result Workdir::seite(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv = {SEITE_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test_support::runIn(path(), argv);
}

Result Workdir::daten(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
                      StandardOutput out) const
{
    std::vector<std::string> argv = {DATEN_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test_support::runIn(path(), argv, env, out);
}

Result Workdir::shell(const std::string& command) const { return test_support::shellIn(path(), command); }

std::string readFile(const std::filesystem::path& path) { return test_support::readFile(path); }

std::string fixture(const std::string& name) { return readFile(std::filesystem::path(FIXTURE_DIR) / name); }

std::string banner()
{
    return "LOKATOR - Postleitzahlen in Koordinaten.\n"
           "Version " LOKATOR_VERSION
           " - das LOKATOR-Team\n"
           "Im Netz: https://lokator.example.org/\n";
}

}  // namespace e2e
