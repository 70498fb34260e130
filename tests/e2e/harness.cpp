/*
 * Sets up the folder a test works in, starts the programs there and reads back what they leave.
 * Files pass through as plain bytes: the copy functions get a source with readFile and hand it to
 * write. lokator, seite and daten put the path of their binary before the arguments and leave the
 * rest to run, while collected turns a finished run into a Result. The folder lasts as long as its
 * Workdir, so files must be read before that goes. The paths in capitals are macros the build has
 * to define.
 */
#include "harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

Workdir::~Workdir()
{
    // With an error code remove_all does not throw on a file system error, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void Workdir::write(const std::string& name, const std::string& bytes) const
{
    // Lets a name contain folders, as "LOKATOR.STT/x" does.
    std::filesystem::create_directories((path_ / name).parent_path());
    // Binary, so that \r\n and bytes outside UTF-8 arrive unchanged on every host. An existing
    // file is overwritten.
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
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

std::string Workdir::read(const std::string& name) const { return readFile(path_ / name); }

std::filesystem::path Workdir::installedPrefix(const std::vector<std::string>& programs) const
{
    const std::filesystem::path prefix = path_ / "prefix";
    for (const char* folder : {"bin", "lib/lokator", "share/lokator"})
        std::filesystem::create_directories(prefix / folder);
    // copy_file keeps the permissions, so the copy can be executed. It throws if the target
    // exists, so a Workdir takes one such prefix only.
    for (const auto& program : programs)
        std::filesystem::copy_file(program, prefix / "bin" / std::filesystem::path(program).filename());
    std::filesystem::copy_file(MSORT_BINARY, prefix / "lib/lokator/msort");
    return prefix;
}

bool Workdir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

Result Workdir::lokator(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
                        StandardOutput out) const
{
    std::vector<std::string> argv = {LOKATOR_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv, env, out);
}

Result Workdir::seite(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv = {SEITE_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv, {}, StandardOutput::Captured);
}

Result Workdir::daten(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
                      StandardOutput out) const
{
    std::vector<std::string> argv = {DATEN_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv, env, out);
}

// A file that cannot be opened gives an empty string, just like an empty file; where the
// difference matters, ask exists.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Result collected(int status, const std::filesystem::path& out, const std::filesystem::path& err)
{
    Result result;
    result.status = status;
    // Both files are read before they are removed, so they do not appear among the files the run
    // left.
    result.out = readFile(out);
    result.err = readFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

std::string fixture(const std::string& name) { return readFile(std::filesystem::path(FIXTURE_DIR) / name); }

std::string banner()
{
    return "LOKATOR - Postleitzahlen in Koordinaten.\n"
           "Version " LOKATOR_VERSION
           " - das LOKATOR-Team\n"
           "Im Netz: https://lokator.example.org/\n";
}

}  // namespace e2e
