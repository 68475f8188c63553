#pragma once

#include "import/ImportPlannedFile.h"
#include "import/ImportUi.h"
#include "import/workbook/WorkbookReader.h"
#include "project/Project.h"

#include <string>

namespace brevol {

// The "&Import Data File..." command in two halves around the read, which
// the data window runs (ImportPlannedFile) with its painting held.
//
// ChooseImport: an empty path lets the user choose the file; a workbook lists
// its worksheets (the log goes to `programDirectory`) and lets the user pick
// one when there are several; a text file goes through the format dialog; a
// statistics program's data file is read as it stands.
// When the sheet already holds data a second workbench is asked for
// ("/i") instead. Messages are shown through `ui`; the plan is filled when the
// step is Read. A choice given up (Cancel) still names the project after the
// file, as the data window then closes under that name.
enum class ImportStep
{
    Stay,           // nothing more to do; the data window stays
    SecondInstance, // start a second workbench with "/i"
    CloseWindow,    // the data window closes (an empty window is not left behind)
    Read            // read the plan
};
struct ImportChoice
{
    ImportStep step = ImportStep::Stay;
    ImportPlan plan;
    std::string worksheetName; // of the chosen worksheet, for the messages
};
ImportChoice ChooseImport(const std::string& path, const std::string& programDirectory,
                          Project& project, ImportUi& ui, WorkbookReader& reader);

// FinishImport: after the read, names the project after the file and tells
// the user what went wrong, if anything: a cancelled read or a failed
// worksheet closes the data window, a text file that could not be read keeps
// it; an empty worksheet, a data file of no case and a damaged data file are
// said to be so and leave the project as it was.
// Returns Stay or CloseWindow.
ImportStep FinishImport(const ImportChoice& choice, const ImportedFile& outcome, Project& project,
                        ImportUi& ui);

// The messages of the import.
std::string NoDataMessage(const std::string& path); // "The file you selected, …"
inline constexpr const char* kUnsupportedFormatTitle = "Unsupported File Format";
std::string UnsupportedFormatMessage();
inline constexpr const char* kFileInUseTitle = "File in Use";
std::string FileInUseMessage(const std::string& path); // names the file without folder
inline constexpr const char* kCannotReadMessage = "Cannot read into spreadsheet.";
inline constexpr const char* kImportFailedMessage = "Import did not succeed.";
inline constexpr const char* kImportLogName = "import.log";
std::string EmptyWorksheetMessage(const std::string& path, const std::string& worksheet);

// The first filter of the import's file dialog lists every kind it reads.
std::string ImportFileFilter();

// The name rules: a path ending in "csv" in any case is comma-separated; one
// ending in "xls" (exactly) names an Excel workbook.
bool IsCsvName(const std::string& path);
bool IsXlsName(const std::string& path);

// The project an import names: the path with its extension replaced by
// ".bdc" (or ".bdc" appended).
std::string ImportedProjectPath(const std::string& path);

// The row-number column's width after an import: the digits of the last row
// holding data + 1, at least 4 (the length of "Type").
int ImportedRowNumberWidth(int lastRowWithData);

// What is done to a sheet after a worksheet filled it (before the formats
// are inferred): trimmed to its data, every column untyped and labelled
// "Col " + c.
void SettleWorksheetColumns(Project& project);

// The proposal of formats after any import: every column's format inferred
// from its values, then applied (textual columns become "X").
void ProposeColumnFormats(Project& project);

} // namespace brevol
