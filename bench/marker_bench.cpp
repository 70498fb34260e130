// Places the markers of a coordinate list with the program's grid, on the
// clock fixed by LOKATOR_TIME and on the real one; then against the
// plain scan on the fixed clock, comparing time and result.
// Run in a folder that holds LOKATOR.PLG:
//   lokator-marker-bench LOKATOR.KOO [SECONDS]
// The plain scan gets the largest prefix (doubling from 250 lines) that it
// is expected to finish within SECONDS (default 60; 0 leaves it out).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "map/map_frame.h"
#include "map/markers.h"
#include "plain_scan.h"
#include "platform/io.h"
#include "textio/reading.h"

namespace {

using namespace lokator;
using Stopwatch = std::chrono::steady_clock;

struct NoShell : CommandInterpreter {
    int run(std::string_view) override { return 127; }
};

double secondsSince(Stopwatch::time_point start)
{
    return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: lokator-marker-bench LOKATOR.KOO [SECONDS]\n");
        return 2;
    }
    const double limit = argc > 2 ? std::atof(argv[2]) : 60;
    const char* fixed = std::getenv("LOKATOR_TIME");
    const std::int32_t time = fixed != nullptr ? std::atoi(fixed) : 4523100;

    std::vector<Degrees> places;
    std::ifstream koo(argv[1], std::ios::binary);
    for (std::string line; std::getline(koo, line);)
        places.push_back(
            {static_cast<float>(textValue(line.substr(5, 7))), static_cast<float>(textValue(line.substr(12, 7)))});

    std::FILE* null = std::fopen("/dev/null", "w");
    Console console(null, null, false);
    NoShell shell;
    GraphicsScreen screen;
    FixedClock clock(time);
    Io io{console, shell, screen, clock};
    MapFrame frame;
    drawMapFrame(io, frame);
    const MarkerOptions options{4, 2, 6};

    std::uint64_t moves = 0;
    auto grid = [&](std::size_t count, Clock& source) {
        RandomNumbers random(source);
        GraphicsScreen gridScreen;
        gridScreen.switchOn();
        Markers markers(frame, options, gridScreen, random, console);
        for (std::size_t i = 0; i < count; ++i) markers.placeMarker(places[i].lon, places[i].lat);
        std::vector<PlacedMarker> rows;
        for (std::size_t i = 0; i < count; ++i) rows.push_back(markers.placed().row(i));
        moves = markers.movesMade();
        return rows;
    };
    auto sameRows = [](const std::vector<PlacedMarker>& a, const std::vector<PlacedMarker>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
        return true;
    };
    // The clock of a run: fixed by LOKATOR_TIME, then the real one.
    auto timed = [&](const char* name) {
        SystemClock runClock;
        const auto start = Stopwatch::now();
        grid(places.size(), runClock);
        const double seconds = secondsSince(start);
        std::printf("placement, %s: %zu markers, %llu moves, %.3f s, %.2f ns per move\n", name, places.size(),
                    static_cast<unsigned long long>(moves), seconds,
                    seconds * 1e9 / static_cast<double>(std::max<std::uint64_t>(moves, 1)));
        std::fflush(stdout);
    };
    ::setenv("LOKATOR_TIME", std::to_string(time).c_str(), 1);
    timed("fixed clock");
    ::unsetenv("LOKATOR_TIME");
    timed("real clock");
    if (limit <= 0) return 0;

    std::size_t count = std::min<std::size_t>(250, places.size());
    double plainSeconds = 0, gridSeconds = 0;
    bool same = false;
    for (;;) {
        FixedClock gridClock(time);
        auto start = Stopwatch::now();
        const auto gridRows = grid(count, gridClock);
        gridSeconds = secondsSince(start);
        FixedClock plainClock(time);
        RandomNumbers random(plainClock);
        start = Stopwatch::now();
        const std::vector<Degrees> prefix(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(count));
        const auto plainRows = reference::plainScan(frame, options, prefix, random);
        plainSeconds = secondsSince(start);
        same = sameRows(gridRows, plainRows);
        std::printf("first %zu markers: plain scan %.3f s, grid %.3f s, %.0f times faster, %s\n", count, plainSeconds,
                    gridSeconds, plainSeconds / std::max(gridSeconds, 1e-9), same ? "same places" : "PLACES DIFFER");
        std::fflush(stdout);
        // The scan grows with the square of the markers at least.
        if (!same || count == places.size() || plainSeconds * 4 > limit) break;
        count = std::min(count * 2, places.size());
    }
    return same ? 0 : 1;
}
