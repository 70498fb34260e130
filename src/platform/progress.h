#pragma once
// The progress of a long loop, for a person at a terminal: one line on
// standard error, rewritten in place a few times a second and erased before
// anything else is written. Into a file or a pipe nothing of it is written,
// so the bytes a run leaves there stay as they are.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace lokator {

class ProgressLine {
public:
    // A steady clock in seconds; by default the system's.
    using Seconds = std::function<double()>;
    // LOKATOR_PROGRESS_INTERVAL (seconds, 0 to 60) in the environment
    // sets another.
    static constexpr double kSecondsBetweenDraws = 0.25;

    // `terminal`: standard error when it is a terminal, else nullptr.
    explicit ProgressLine(std::FILE* terminal, Seconds seconds = {});
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool canShow() const { return terminal_ != nullptr; }
    bool active() const { return active_; }

    // From now on the line counts `label` (UTF-8, e.g. the name of the file
    // read), with the number of lines when it is known (0 when not).
    void start(std::string_view label, std::uint64_t total = 0);
    // Called once per line done: cheap, and drawn only now and then.
    void update(std::uint64_t done)
    {
        if (!active_ || ++calls_ % kCallsBetweenLooks != 0) return;
        look(done);
    }
    // Erases the line if it stands; a later update draws it again.
    void clear();
    // Erases the line, and no update draws it until the next start.
    void stop();

    // The text of the line.
    static std::string text(std::string_view label, std::uint64_t done, std::uint64_t total, double seconds);

private:
    // A line takes well under a microsecond: the clock is asked only now and then.
    static constexpr std::uint32_t kCallsBetweenLooks = 64;
    void look(std::uint64_t done);
    void write(const std::string& bytes);

    std::FILE* terminal_;
    Seconds seconds_;
    bool active_ = false;
    bool standing_ = false;  // the line is on the terminal
    std::string label_;
    std::uint64_t total_ = 0;
    std::uint32_t calls_ = 0;
    double startedAt_ = 0, drawnAt_ = 0;
    double interval_ = kSecondsBetweenDraws;
};

// The progress of one loop, from its start by the console until it goes
// out of scope, also on the way out of a run that fails.
class ProgressScope {
public:
    explicit ProgressScope(ProgressLine& line) : line_(line) {}
    ~ProgressScope() { line_.stop(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void update(std::uint64_t done) { line_.update(done); }
    // Ends it early: before the step goes on to something that is no loop.
    void stop() { line_.stop(); }

private:
    ProgressLine& line_;
};

}  // namespace lokator
