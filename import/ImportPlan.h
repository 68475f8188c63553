#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brevol {

// How the import reads a file.
enum class ImportKind
{
    Delimited,
    Fixed,
    Workbook,
    Statistical // a statistics program's data file (SPSS, Stata, SAS)
};

// Everything the reading of one file needs, settled before it starts: by the
// workbench's dialogs or by the batch's command line.
struct ImportPlan
{
    std::string file;
    ImportKind kind = ImportKind::Delimited;
    std::string delimiter;        // delimiter setting ("<csv>", ";", …), delimited text
    bool initialDigits = false;   // split the first field into single characters
    std::vector<int> widths;      // fixed-column segment widths, columns 1 … n
    std::optional<int> headerRow; // the line (or worksheet row) naming the columns, 0
                                  // for none; nothing: guessed from the first rows
    int sheetIndex = 0;           // worksheet, 0-based
    int workbookHandle = 0;       // from the reader's listing of `file`
};

} // namespace brevol
