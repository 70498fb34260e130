#pragma once
// The text of XML, HTML and SVG that the tools write.
#include <string>
#include <string_view>

namespace tools {

// Text and attribute values: & < > " as references, every other byte as
// it stands.
std::string escapeText(std::string_view text);

}  // namespace tools
