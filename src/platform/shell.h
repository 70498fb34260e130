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
// The folders of our own tools come first in the child's PATH, so that ours
// are the ones found: lib/lokator beside the program's bin/ where it is
// installed (out of the way of other programs of the same name), then the
// program's own folder, where the build puts them.
class SystemShell : public CommandInterpreter {
public:
    SystemShell();
    int run(std::string_view commandText) override;

private:
    std::string toolPath_;  // the folders to put first, ":"-separated, or empty
};

}  // namespace lokator
