#pragma once
// The platform stand-ins a run talks to, handed to every step.
#include "platform/console.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace lokator {

struct Io {
    Console& console;
    Channels& channels;
    CommandInterpreter& shell;
};

}  // namespace lokator
