#pragma once
// What the readers of an .xlsx sheet and of its hyperlinks share: the names
// of its parts and the references of its cells.
#include <cstddef>
#include <string>
#include <string_view>

namespace liste {

// The folder of a part, with its last "/"; empty at the archive's root.
std::string folderOf(const std::string& part);

// The name of the part that holds the relations of `part`.
std::string relationsOf(const std::string& part);

// The number of the column in a cell reference ("B7" is 2); 0 when there is none.
std::size_t columnOfReference(std::string_view reference);

}  // namespace liste
