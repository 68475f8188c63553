#pragma once

#include <cstdint>
#include <string_view>

namespace brevol {

// A rectangle of cell texts read by rows and columns from 1: the import
// preview, or the first rows of a sheet. What the header guess looks at.
class TextGrid
{
public:
    virtual ~TextGrid() = default;
    // 0 when no cell holds text.
    virtual std::int64_t lastRowWithData() const = 0;
    virtual int lastColumnWithData() const = 0;
    // Empty outside the grid.
    virtual std::string_view cellText(std::int64_t row, int column) const = 0;
};

} // namespace brevol
