#pragma once

#include "fileio/Result.h"
#include "import/ImportPlan.h"
#include "import/TextImportObserver.h"
#include "import/workbook/WorkbookReader.h"
#include "project/Project.h"

#include <string>

namespace brevol {

// How an import ended. On failure the message names what went wrong.
struct ImportedFile : Result
{
    bool cancelled = false;      // the user cancelled through the progress
    bool noData = false;         // an empty worksheet or a data file of no case: the
                                 // project is untouched
    bool unreadableText = false; // a text file could not be read at all
};

// The one import of the workbench and the batch: reads the planned file, then
// settles the sheet as every import does: the header row (the plan's, or the
// guess over the first rows) labels the columns and is removed (a statistics
// program's data file labels them by its variables' names, as a header row
// would), the sheet is trimmed to its data, types are emptied and formats
// proposed. The project's
// sheet is replaced and it is marked modified only when the read succeeded
// and found data; otherwise the project is left as it was. The project's
// name and settings are the caller's.
ImportedFile ImportPlannedFile(const ImportPlan& plan, Project& project,
                               TextImportObserver& progress, WorkbookReader& reader);

// The header guess over a text file's first lines, cut as the plan cuts them.
int GuessTextHeaderRow(const ImportPlan& plan);

// What the import makes of a file: a statistics program's data file (by its
// signature, whatever its name: it is never read as text), a workbook the
// reader loads, an old Excel workbook it refuses (a name ending in "xls"), or
// text.
enum class FileVerdict
{
    Statistical,
    Workbook,
    OldExcel,
    Text
};
FileVerdict JudgeImportFile(const std::string& path, WorkbookReader& reader);

} // namespace brevol
