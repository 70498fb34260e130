/*
 * Sets up the devices a run needs and a temporary working folder, and hands them over bundled in
 * one Io. A test writes its input by name, runs the code with io, then reads the result files and
 * the console text back. Objects alive at the same time must end in reverse order, since each
 * restores the working folder it found.
 */
#pragma once
// A run's platform in a temporary folder, for the map's unit tests.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host_test_support.h"
#include "platform/io.h"

namespace lokator::testing {

class MapRun {
public:
    explicit MapRun(std::int32_t hundredths = 4321) : clock(hundredths)
    {
        // The counter is shared by the whole process, so together with the process number each
        // object gets a folder of its own.
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("lokator-map-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~MapRun()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ostringstream bytes;
        bytes << std::ifstream(dir / name, std::ios::binary).rdbuf();
        return bytes.str();
    }
    // Reads from the start each time, so a second call returns the earlier text again.
    static std::string contents(std::FILE* f)
    {
        std::fflush(f);
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    std::string console()
    {
        io.console.flush();
        return contents(out) + contents(err);
    }

    std::filesystem::path dir, previous;
    // Closed only after the console, whose last flush goes to them.
    struct Streams {
        std::FILE* out = lokator::test::scratchStream();
        std::FILE* err = lokator::test::scratchStream();
        ~Streams()
        {
            std::fclose(out);
            std::fclose(err);
        }
    } streams;
    // Members are built in the order they are declared: streams must come before these copies, and
    // the devices before io.
    std::FILE* out = streams.out;
    std::FILE* err = streams.err;
    Console consoleDevice{out, err, false};
    struct NoShell : CommandInterpreter {
        int run(std::string_view) override { return 127; }
    } shell;
    GraphicsScreen screen;
    FixedClock clock;
    Io io{consoleDevice, shell, screen, clock};
};

}  // namespace lokator::testing
