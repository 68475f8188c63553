#pragma once

#include "import/ImportUi.h"
#include "import/workbook/WorkbookReader.h"
#include "project/Project.h"

#include <string>

namespace brevol {

// The "&Import Data File..." command: fills the project's sheet from a
// fixed-column or delimited text file or a workbook and names the project
// after the file. An empty path lets the user choose the file. When the
// sheet already holds data a second workbench is started instead ("/i").
// All outcomes are shown to the user through `ui`.
void ImportDataFile(const std::string& path, Project& project, ImportUi& ui,
                    WorkbookReader& reader);

// The messages of the import.
std::string NoDataMessage(const std::string& path); // "The file you selected, …"
inline constexpr const char* kUnsupportedFormatTitle = "Unsupported File Format";
std::string UnsupportedFormatMessage();
inline constexpr const char* kFileInUseTitle = "File in Use";
std::string FileInUseMessage(const std::string& path); // names the file without folder
inline constexpr const char* kCannotReadMessage = "Cannot read into spreadsheet.";
inline constexpr const char* kImportFailedMessage = "Import did not succeed.";
inline constexpr const char* kImportLogName = "import.log";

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
