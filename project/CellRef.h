#pragma once

namespace brevol {

// One cell of the sheet, row first as everywhere in the core and the windows:
// data rows and columns count from 1 (the data window's header places are in
// SheetSelection.h).
struct CellRef
{
    int row = 1;
    int column = 1;
    bool operator==(const CellRef&) const = default;
};

} // namespace brevol
