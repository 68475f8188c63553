#pragma once

#include "fileio/Result.h"
#include "import/ImportProgress.h"
#include "project/Sheet.h"

#include <string>
#include <vector>

namespace brevol {

// The worksheets of a workbook, and the handle that names the workbook when
// one of them is imported.
struct WorkbookListing : Result
{
    std::vector<std::string> names; // index 0 first; blank names kept
    int handle = 0;
    // The file is a workbook, or a zip archive as workbooks are, whose
    // contents are missing or broken; `message` is then the whole sentence
    // for the user: "The workbook … is damaged: …".
    bool damaged = false;
};

// The outcome of importing a worksheet.
struct WorksheetImport : Result
{
    bool cancelled = false;
};

// The three operations the import needs of a workbook reader. Nothing throws;
// a file the reader cannot make sense of is refused or fails cleanly.
class WorkbookReader
{
public:
    virtual ~WorkbookReader() = default;

    // Whether the file is a workbook this reader can load, or a damaged one
    // that is no text either (list() then says what is wrong with it).
    virtual bool test(const std::string& path) = 0;

    // The worksheet names. `logPath` names the log the reader keeps of what
    // it found, replaced (replace = true) or added to.
    virtual WorkbookListing list(const std::string& path, const std::string& logPath,
                                 bool replace) = 0;

    // Replaces the sheet's cells by those of worksheet `sheetIndex` (0-based)
    // of the workbook `handle` names, from row 1, column 1: numbers in their
    // shortest decimal form (plain, no exponent), texts as they stand, empty
    // cells blank. Column specs of new columns are empty.
    virtual WorksheetImport importSheet(int handle, int sheetIndex, Sheet& sheet,
                                        ImportProgress& progress) = 0;
};

} // namespace brevol
