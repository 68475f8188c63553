#pragma once

#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The operations that keep a Project's invariants. Columns are numbered from
// 1; operations given a column outside 1 … columnCount do nothing.

// A 20 x 20 blank text sheet labelled Col 1 … Col 20, no types or formats,
// default settings with the one factor name "Factor 1", caption "Untitled",
// not modified.
Project NewProject();

// Sets fileName and derives caption: the text after the last path separator
// ("/" here; "\" or "/", else a drive ":", on Windows), trimmed of spaces.
void SetFileName(Project& project, const std::string& path);

// The caption SetFileName derives from a path.
std::string CaptionOf(std::string_view path);

// Sets column c's type from a type-list index (-1 = none, 0 … 4 = R C F W X),
// with the automatic fill: choosing "R" types the untyped columns c … 1 as
// "R" (unless c already was "R"); choosing "C" types the untyped columns
// c … columnCount as "C". Sets `modified` when c's own code changed. An index
// outside -1 … 4 does nothing. Callers relabel afterwards.
void SetColumnType(Project& project, int column, int index);

// Gives automatic labels ("Resp n", "Cov n", "Col c") to the columns whose
// label is automatic, then normalises the format codes.
void RelabelColumns(Project& project);

// Whether a label is one RelabelColumns may replace: empty, or "Col "/"Cov "
// or "Resp " followed by a number.
bool IsAutomaticLabel(std::string_view label);

// Response columns: F codes without decimals become I codes (F8.0, F8 → I8).
// Columns typed C, F or W: I codes become F codes (I4 → F4.0).
void NormalizeFormatCodes(Project& project);

// Derives the cell kind of one column (or of all for kEveryColumn) from its
// format code: a code containing "A" (any case) or no "I"/"F" is textual and
// types the column "X"; "I" gives number cells without decimals; "F" number
// cells with the decimals after the first ".".
inline constexpr int kEveryColumn = -1;
void ApplyColumnFormats(Project& project, int which);
// ApplyColumnFormats for every column, as opening or importing a project does.
inline void ApplyAllColumnFormats(Project& project)
{
    ApplyColumnFormats(project, kEveryColumn);
}

// The distinct values of column c: number cells give their value in
// shortest decimal form (1.0 and 01 both give "1"), other cells their text;
// one empty value when any cell is blank. Sorted, each value once.
std::vector<std::string> DistinctColumnValues(const Project& project, int column);

// Shrinks the sheet to the last row and the last column that hold any text;
// a sheet without any text becomes 0 x 0. Columns beyond the data go with
// their specs. The window keeps its active cell inside the new bounds.
void TrimSheetToData(Project& project);

// True when no cell of the sheet holds text.
bool IsSheetEmpty(const Project& project);

} // namespace brevol
