/*
 * Prefers a cell's link target to its text; the view points into the row.
 */
#include "read/row.h"

namespace liste {

std::string_view Row::linkOrText(std::size_t column) const
{
    for (const auto& [at, target] : links)
        if (at == column) return target;
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
}

}  // namespace liste
