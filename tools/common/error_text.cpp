/*
 * Maps an errno to lokator's write error code and its text to UTF-8.
 */
#include "common/error_text.h"

#include "platform/cp437.h"
#include "platform/run_error.h"

namespace tools {

std::string errorText(int error) { return lokator::cp437ToUtf8(lokator::errorText(lokator::writeErrorCodeOf(error))); }

}  // namespace tools
