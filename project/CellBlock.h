#pragma once

#include "project/CellRef.h"

namespace brevol {

// A block of cells a formula reads: one cell or a range, first <= last.
struct CellBlock
{
    int row1 = 0;
    int column1 = 0;
    int row2 = 0;
    int column2 = 0;
    bool contains(int row, int column) const
    {
        return row >= row1 && row <= row2 && column >= column1 && column <= column2;
    }
    bool contains(CellRef cell) const { return contains(cell.row, cell.column); }
    bool intersects(const CellBlock& other) const
    {
        return row1 <= other.row2 && other.row1 <= row2 && column1 <= other.column2 &&
               other.column1 <= column2;
    }
    bool operator==(const CellBlock&) const = default;
};

} // namespace brevol
