#pragma once
// The words of the system's errors in the tools' messages.
#include <string>

namespace tools {

// The German text of an errno (UTF-8), in lokator's words
// (platform/run_error.h), so that the programs name one fault alike.
std::string errorText(int error);

}  // namespace tools
