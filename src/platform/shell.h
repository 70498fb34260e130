#pragma once
// The command interpreter that runs the external sort.
#include <string>
#include <string_view>

namespace lokator {

class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;
    // Runs the command text and waits for it; returns its exit status
    // (128 + signal number when it was killed, 127 when it could not start).
    virtual int run(std::string_view commandText) = 0;
};

// The program named by COMSPEC, else /bin/sh, with "-c" and the command text.
// The folder of the running program comes first in the child's PATH, so that
// the tools installed beside it are the ones found.
class SystemShell : public CommandInterpreter {
public:
    SystemShell();
    int run(std::string_view commandText) override;

private:
    std::string programDir_;
};

}  // namespace lokator
