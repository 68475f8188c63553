#include "import/ImportDataFile.h"

#include "import/ColumnFormats.h"
#include "import/InputFile.h"
#include "import/TextImport.h"
#include "import/TextPositions.h"
#include "project/DataCheck.h"
#include "project/ProjectOperations.h"
#include "support/FileUtils.h"
#include "support/Settings.h"

#include <algorithm>
#include <cctype>

namespace brevol {

namespace {

bool EndsWith(const std::string& text, const std::string& tail, bool ignoreCase)
{
    if (text.size() < tail.size()) {
        return false;
    }
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [ignoreCase](char a, char b) {
                          if (ignoreCase) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          }
                          return a == b;
                      });
}

// Workbooks: lists the worksheets and lets the user pick one when there are
// several; fills `state` as the dialog would.
void ChooseWorksheet(ImportState& state, ImportUi& ui, WorkbookReader& reader, int& handle)
{
    state.FileType = kFileTypeWorkbook;
    const WorkbookListing listing =
        reader.list(state.ImportFile, ui.programDirectory() + kImportLogName, true);
    handle = listing.handle;
    if (listing.ok && listing.names.size() > 1) {
        ui.runFormatDialog(state, listing.names);
    } else if (listing.ok && listing.names.size() == 1) {
        state.SheetIndex = 0;
        state.Accepted = true;
    } else if (listing.damaged) {
        ui.showMessage(listing.message, "", PromptIcon::Exclamation);
        state.Accepted = false;
    } else {
        ui.showMessage(FileInUseMessage(state.ImportFile), kFileInUseTitle,
                       PromptIcon::Exclamation);
        state.Accepted = false;
    }
}

// Text files: estimates, the comma-separated rule, then the dialog.
void ChooseTextFormat(ImportState& state, ImportUi& ui)
{
    state.RecordLength = EstimateRecordLength(state.ImportFile);
    state.LineEstimate = EstimateLineCount(state.ImportFile, state.FileLength, state.RecordLength);
    if (IsCsvName(state.ImportFile)) {
        state.FileType = kFileTypeDelimited;
        state.Delimiter = "<csv>";
        WriteSetting("ImportFormat", "Delimiter", "<csv>", "");
        WriteSetting("ImportFormat", "FileType", "2", "");
    }
    ui.runFormatDialog(state, {});
}

// Reads the chosen worksheet; false when the import stops here (the data
// window is then closed).
bool ImportWorksheet(const ImportState& state, int handle, Project& project, ImportUi& ui,
                     WorkbookReader& reader)
{
    for (int c = 1; c <= project.columnCount(); ++c) {
        project.sheet.setCellKind(c, CellKind::Text);
    }
    ui.setBusy(true);
    const WorksheetImport imported =
        reader.importSheet(handle, state.SheetIndex, project.sheet, ui);
    if (!imported.ok) {
        ui.setBusy(false);
        if (!imported.cancelled) {
            ui.showMessage(kImportFailedMessage, "", PromptIcon::Exclamation);
        }
        return false;
    }
    ui.reapplySheetLayout();
    SettleWorksheetColumns(project);
    ProposeColumnFormats(project);
    project.modified = true;
    ui.setBusy(false);
    return true;
}

// Reads the text file; false when the user cancelled the read.
bool ImportText(ImportState& state, Project& project, ImportUi& ui)
{
    ui.setBusy(true);
    ui.setDefaultColumnWidths();
    const ImportOutcome read = ReadTextIntoSheet(state.ImportFile, state, project, ui);
    if (read.cancelled) {
        ui.setBusy(false);
        return false;
    }
    if (!read.ok) {
        ui.setBusy(false);
        ui.showMessage(kCannotReadMessage, "", PromptIcon::None);
        return true;
    }
    TrimSheetToData(project);
    ProposeColumnFormats(project);
    project.modified = true;
    ui.setBusy(false);
    return true;
}

} // namespace

std::string NoDataMessage(const std::string& path)
{
    return "The file you selected, " + path + ", contains no data.";
}

std::string UnsupportedFormatMessage()
{
    return "Brevol cannot import Excel files produced by versions prior to Excel97.\r\n"
           "Please save this file using a more recent version of Excel or as a text-based file "
           "such as formatted text or CSV.";
}

std::string FileInUseMessage(const std::string& path)
{
    return "Cannot load '" + FileNamePart(path) +
           "'. If it is open, please close the file from Excel.";
}

bool IsCsvName(const std::string& path)
{
    return EndsWith(path, "csv", true);
}

bool IsXlsName(const std::string& path)
{
    return EndsWith(path, "xls", false);
}

std::string ImportedProjectPath(const std::string& path)
{
    return ReplaceExtension(path, ".bdc");
}

int ImportedRowNumberWidth(int lastRowWithData)
{
    const int digits = static_cast<int>(std::to_string(std::max(lastRowWithData, 0)).size());
    return std::max(digits + 1, 4);
}

void SettleWorksheetColumns(Project& project)
{
    TrimSheetToData(project);
    for (int c = 1; c <= project.columnCount(); ++c) {
        project.column(c).typeCode.clear();
        project.column(c).label = "Col " + std::to_string(c);
    }
}

void ProposeColumnFormats(Project& project)
{
    InferColumnFormats(project, -1);
    ApplyColumnFormats(project, -1);
}

void ImportDataFile(const std::string& path, Project& project, ImportUi& ui, WorkbookReader& reader)
{
    if (!IsSheetEmpty(project)) {
        ui.startSecondInstance("/i");
        return;
    }

    ImportState state;
    state.ImportFile = path.empty() ? ui.chooseFile({"a file to import", "",
                                                     "Excel Spreadsheets (*.xls)|*.xls|"
                                                     "All Files (*.*)|*.*",
                                                     2})
                                    : path;
    if (state.ImportFile.empty()) {
        return;
    }
    // A missing file, a folder, a device or a pipe has no data to import.
    if (!RegularFileSize(state.ImportFile, state.FileLength)) {
        state.FileLength = 0;
    }
    if (state.FileLength == 0) {
        ui.showMessage(NoDataMessage(state.ImportFile), "", PromptIcon::Information);
        return;
    }

    int handle = 0;
    if (reader.test(state.ImportFile)) {
        ChooseWorksheet(state, ui, reader, handle);
    } else if (IsXlsName(state.ImportFile)) {
        ui.showMessage(UnsupportedFormatMessage(), kUnsupportedFormatTitle,
                       PromptIcon::Information);
        return;
    } else {
        ChooseTextFormat(state, ui);
    }

    SetFileName(project, ImportedProjectPath(state.ImportFile));
    if (!state.Accepted) {
        ui.closeDataWindow();
        return;
    }

    ui.suspendPainting(true);
    const bool goOn = state.FileType == kFileTypeWorkbook
                          ? ImportWorksheet(state, handle, project, ui, reader)
                          : ImportText(state, project, ui);
    if (!goOn) {
        ui.suspendPainting(false);
        ui.closeDataWindow();
        return;
    }
    ui.setRowNumberColumnWidth(ImportedRowNumberWidth(project.sheet.lastRowWithData()));
    ui.suspendPainting(false);
    if (!IsSheetEmpty(project)) {
        ui.disableImportCommand();
    }
}

} // namespace brevol
