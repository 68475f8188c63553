#pragma once

#include "import/TextGrid.h"
#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The header guess: 0 (none) when fewer than 2 columns hold data; else the
// first of rows 1 … min(5, last row with data) whose cells, joined with
// blanks and trimmed, are longer than 2 characters is the candidate, and it is
// the header row when more than half of the columns holding data have a
// non-empty, non-numeric text there.
int DetectHeaderRow(const TextGrid& grid);

// A header field as a column label: trimmed of blanks and cut to 8
// characters (never inside a multi-byte character); "Col " + c when blank.
std::string HeaderLabel(std::string_view field, int column);

// Labels columns 1 … min(fields, columnCount) from header fields; fields
// beyond the sheet's columns add none.
void ApplyHeaderLabels(Project& project, const std::vector<std::string>& fields);

} // namespace brevol
