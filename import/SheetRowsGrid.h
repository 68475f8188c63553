#pragma once

#include "import/TextGrid.h"
#include "project/Sheet.h"

#include <cstdint>
#include <string_view>

namespace brevol {

// The first rows of a sheet as a grid (for the header guess over a worksheet).
class SheetRowsGrid : public TextGrid
{
public:
    SheetRowsGrid(const Sheet& sheet, int rows);
    std::int64_t lastRowWithData() const override;
    int lastColumnWithData() const override;
    std::string_view cellText(std::int64_t row, int column) const override;

private:
    const Sheet& m_sheet;
    int m_rows;
};

} // namespace brevol
