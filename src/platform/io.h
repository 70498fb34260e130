#pragma once
// The platform stand-ins a run talks to, handed to every step.
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics_screen.h"
#include "platform/shell.h"

namespace lokator {

struct Io {
    Console& console;
    CommandInterpreter& shell;
    GraphicsScreen& screen;
    Clock& clock;
};

}  // namespace lokator
