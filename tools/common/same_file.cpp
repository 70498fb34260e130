/*
 * Leaves the comparison of two paths to lokator's host layer.
 */
#include "common/same_file.h"

#include "platform/host_system.h"

namespace tools {

bool isSameFile(const std::string& a, const std::string& b) { return lokator::host::sameFile(a, b); }

}  // namespace tools
