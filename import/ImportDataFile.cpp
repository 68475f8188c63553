/*
 * Decides how a file is imported and reports how the import ended. ChooseImport runs first: it
 * stops when the project's sheet already holds data, gets a path, and turns away files with no
 * bytes. By the file's judged kind it then goes straight to reading, lets the user pick a
 * worksheet through ChooseWorksheet, or runs the text format dialog through ChooseTextFormat,
 * filling choice.plan and the next step. After the reading, FinishImport turns the outcome into a
 * message, names the project after the file and says whether the window stays or closes. The other
 * functions build the texts, names and column settings used around these steps.
 */
#include "import/ImportDataFile.h"

#include "import/ColumnFormats.h"
#include "import/InputFile.h"
#include "import/TextImport.h"
#include "import/TextPositions.h"
#include "project/DataCheck.h"
#include "project/ProjectOperations.h"
#include "support/FileUtils.h"
#include "support/Settings.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cctype>

namespace brevol {

namespace {

// Workbooks: lists the worksheets and lets the user pick one when there are
// several.
ImportStep ChooseWorksheet(ImportChoice& choice, ImportUi& ui, WorkbookReader& reader,
                           const std::string& programDirectory)
{
    const WorkbookListing listing =
        reader.list(choice.plan.file, programDirectory + kImportLogName, true);
    // A damaged workbook is reported with the reader's own message rather than the file-in-use
    // text.
    if (listing.damaged) {
        ui.showMessage(listing.message, "", PromptIcon::Exclamation);
        return ImportStep::CloseWindow;
    }
    if (!listing.ok || listing.names.empty()) {
        ui.showMessage(FileInUseMessage(choice.plan.file), kFileInUseTitle,
                       PromptIcon::Exclamation);
        return ImportStep::CloseWindow;
    }
    ImportState state;
    state.ImportFile = choice.plan.file;
    state.FileType = kFileTypeWorkbook;
    // Only a workbook with several worksheets opens the dialog; a single worksheet is taken as
    // index 0 and accepted.
    if (listing.names.size() > 1) {
        ui.runFormatDialog(state, listing.names);
    } else {
        state.SheetIndex = 0;
        state.Accepted = true;
    }
    if (!state.Accepted) {
        return ImportStep::CloseWindow;
    }
    choice.plan.kind = ImportKind::Workbook;
    choice.plan.workbookHandle = listing.handle;
    choice.plan.sheetIndex = state.SheetIndex;
    // An index outside the list leaves worksheetName empty.
    if (state.SheetIndex >= 0 && state.SheetIndex < static_cast<int>(listing.names.size())) {
        choice.worksheetName = listing.names[static_cast<std::size_t>(state.SheetIndex)];
    }
    return ImportStep::Read;
}

// Text files: estimates, the comma-separated rule, then the dialog, whose
// header row is the plan's.
ImportStep ChooseTextFormat(ImportChoice& choice, std::uint64_t length, ImportUi& ui)
{
    ImportState state;
    state.ImportFile = choice.plan.file;
    state.FileLength = length;
    state.RecordLength = EstimateRecordLength(state.ImportFile);
    state.LineEstimate = EstimateLineCount(state.ImportFile, state.FileLength, state.RecordLength);
    // The comma-separated choice goes into the import settings as well as into the state handed to
    // the dialog.
    if (IsCsvName(state.ImportFile)) {
        state.FileType = kFileTypeDelimited;
        state.Delimiter = "<csv>";
        WriteSetting("ImportFormat", "Delimiter", "<csv>", "");
        WriteSetting("ImportFormat", "FileType", "2", "");
    }
    ui.runFormatDialog(state, {});
    if (!state.Accepted) {
        return ImportStep::CloseWindow;
    }
    // Every file type other than fixed is read as delimited.
    choice.plan.kind = state.FileType == kFileTypeFixed ? ImportKind::Fixed : ImportKind::Delimited;
    choice.plan.delimiter = state.Delimiter;
    choice.plan.initialDigits = state.InitialSeg != 0;
    choice.plan.widths = state.SegmentWidths;
    choice.plan.headerRow = state.HeaderRow;
    return ImportStep::Read;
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
    return EndsWithIgnoringCase(path, "csv");
}

bool IsXlsName(const std::string& path)
{
    // The match is case-sensitive and needs no dot: "a.XLS" and "a.xlsx" give false, while "myxls"
    // gives true.
    return path.ends_with("xls");
}

std::string ImportedProjectPath(const std::string& path)
{
    return ReplaceExtension(path, ".bdc");
}

int ImportedRowNumberWidth(int lastRowWithData)
{
    // For example, last row 12345 has 5 digits and gives 6; anything below 1000, including 0 or a
    // negative value, gives the minimum of 4.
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
    ApplyAllColumnFormats(project);
}

std::string EmptyWorksheetMessage(const std::string& path, const std::string& worksheet)
{
    return "The worksheet '" + worksheet + "' in " + FileNamePart(path) +
           " is empty: there is nothing to import.";
}

std::string ImportFileFilter()
{
    return "Data Files (*.csv;*.txt;*.dat;*.prn;*.xls;*.xlsx;*.ods;*.fods;*.sav;*.zsav;*.por;"
           "*.dta;*.sas7bdat;*.xpt)|"
           "*.csv;*.txt;*.dat;*.prn;*.xls;*.xlsx;*.ods;*.fods;*.sav;*.zsav;*.por;*.dta;"
           "*.sas7bdat;*.xpt|"
           "Excel Spreadsheets (*.xls)|*.xls|"
           "All Files (*.*)|*.*";
}

ImportChoice ChooseImport(const std::string& path, const std::string& programDirectory,
                          Project& project, ImportUi& ui, WorkbookReader& reader)
{
    ImportChoice choice;
    // Importing needs an empty sheet; otherwise the caller is told to use a second instance.
    if (!IsSheetEmpty(project)) {
        choice.step = ImportStep::SecondInstance;
        return choice;
    }
    choice.plan.file =
        path.empty() ? ui.chooseFile({"a file to import", "", ImportFileFilter(), 2}) : path;
    // An empty path means the file dialog was left without a choice; the step stays as it was.
    if (choice.plan.file.empty()) {
        return choice;
    }
    // A missing file, a folder, a device or a pipe has no data to import.
    std::uint64_t length = 0;
    // A failed size check sets length to 0, so that any value it wrote is not used.
    if (!RegularFileSize(choice.plan.file, length)) {
        length = 0;
    }
    if (length == 0) {
        ui.showMessage(NoDataMessage(choice.plan.file), "", PromptIcon::Information);
        return choice;
    }

    switch (JudgeImportFile(choice.plan.file, reader)) {
    case FileVerdict::Statistical:
        // Its layout is in the file: no format dialog, as for a workbook
        // of one worksheet.
        choice.plan.kind = ImportKind::Statistical;
        choice.step = ImportStep::Read;
        break;
    case FileVerdict::Workbook:
        choice.step = ChooseWorksheet(choice, ui, reader, programDirectory);
        break;
    case FileVerdict::OldExcel:
        ui.showMessage(UnsupportedFormatMessage(), kUnsupportedFormatTitle,
                       PromptIcon::Information);
        return choice;
    case FileVerdict::Text:
        choice.step = ChooseTextFormat(choice, length, ui);
        break;
    }
    // Even when the dialog is cancelled or the workbook cannot be listed, the project takes the
    // name derived from the file.
    if (choice.step == ImportStep::CloseWindow) {
        SetFileName(project, ImportedProjectPath(choice.plan.file));
        project.namedAfterImport = true;
    }
    return choice;
}

ImportStep FinishImport(const ImportChoice& choice, const ImportedFile& outcome, Project& project,
                        ImportUi& ui)
{
    // The no-data case and a statistical file the reader rejected are handled before the project
    // is renamed, so in those two cases the name stays unchanged.
    if (outcome.noData) {
        ui.showMessage(choice.plan.kind == ImportKind::Workbook
                           ? EmptyWorksheetMessage(choice.plan.file, choice.worksheetName)
                           : NoDataMessage(choice.plan.file),
                       "", PromptIcon::Information);
        return ImportStep::Stay;
    }
    // A data file the reader found fault with is named in its message; the
    // window keeps the project it had.
    if (choice.plan.kind == ImportKind::Statistical && !outcome.ok && !outcome.cancelled) {
        ui.showMessage(outcome.message, "", PromptIcon::Exclamation);
        return ImportStep::Stay;
    }
    SetFileName(project, ImportedProjectPath(choice.plan.file));
    project.namedAfterImport = true;
    // From here on, a cancelled import closes the window, unreadable text keeps it open, and any
    // other failure closes it.
    if (outcome.cancelled) {
        return ImportStep::CloseWindow;
    }
    if (outcome.unreadableText) {
        ui.showMessage(kCannotReadMessage, "", PromptIcon::None);
        return ImportStep::Stay;
    }
    if (!outcome.ok) {
        ui.showMessage(kImportFailedMessage, "", PromptIcon::Exclamation);
        return ImportStep::CloseWindow;
    }
    return ImportStep::Stay;
}

} // namespace brevol
