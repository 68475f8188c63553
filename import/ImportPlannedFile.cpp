/*
 * Carries out a settled ImportPlan: ImportPlannedFile hands the plan to the reader for its kind,
 * which fills a fresh Project held beside the caller's and turns its own result into an
 * ImportedFile. Text reads build an ImportState through TextState, and GuessTextHeaderRow cuts the
 * first lines in an ImportPreview from that same state when the plan names no header row. Only
 * after a read that succeeded and found data are types cleared, formats proposed and the sheet
 * moved into the caller's project.
 */
#include "import/ImportPlannedFile.h"

#include "import/HeaderRow.h"
#include "import/ImportDataFile.h"
#include "import/ImportPreview.h"
#include "import/SheetRowsGrid.h"
#include "import/TextImport.h"
#include "import/TextPositions.h"
#include "import/stats/StatisticalFile.h"
#include "project/ProjectOperations.h"
#include "support/FileUtils.h"

namespace brevol {

namespace {

// The header guess looks at as many lines as a preview window shows.
constexpr int kHeaderGuessLines = 50;

ImportState TextState(const ImportPlan& plan)
{
    ImportState state;
    state.ImportFile = plan.file;
    // Any kind but Fixed gives the delimited code. The line estimate is derived from the length
    // and the record length, so both are set first.
    state.FileType = plan.kind == ImportKind::Fixed ? kFileTypeFixed : kFileTypeDelimited;
    state.Delimiter = plan.delimiter;
    state.InitialSeg = plan.initialDigits ? 1 : 0;
    state.SegmentWidths = plan.widths;
    // A failing std::filesystem::file_size reports the largest value, which RegularFileSize may
    // already have written, so the length is reset to 0.
    if (!RegularFileSize(plan.file, state.FileLength)) {
        state.FileLength = 0;
    }
    state.RecordLength = EstimateRecordLength(plan.file);
    state.LineEstimate = EstimateLineCount(plan.file, state.FileLength, state.RecordLength);
    return state;
}

ImportedFile ReadText(const ImportPlan& plan, Project& filled, TextImportObserver& progress)
{
    ImportState state = TextState(plan);
    state.HeaderRow = plan.headerRow ? *plan.headerRow : GuessTextHeaderRow(plan);
    const ImportOutcome read = ReadTextIntoSheet(plan.file, state, filled, progress);
    ImportedFile outcome;
    outcome.ok = read.ok;
    outcome.message = read.message;
    outcome.cancelled = read.cancelled;
    // Only a read that neither succeeded nor was cancelled counts as unreadable; a text read never
    // sets noData.
    outcome.unreadableText = !read.ok && !read.cancelled;
    return outcome;
}

ImportedFile ReadWorksheet(const ImportPlan& plan, Project& filled, TextImportObserver& progress,
                           WorkbookReader& reader)
{
    const WorksheetImport imported =
        reader.importSheet(plan.workbookHandle, plan.sheetIndex, filled.sheet, progress);
    ImportedFile outcome;
    outcome.ok = imported.ok;
    outcome.message = imported.message;
    outcome.cancelled = imported.cancelled;
    if (!imported.ok) {
        return outcome;
    }
    if (filled.sheet.lastRowWithData() == 0) {
        outcome.noData = true;
        return outcome;
    }
    // The header row's cells are taken before deleteRows removes rows 1 … headerRow: with
    // headerRow 3, row 3 labels the columns and rows 1 to 3 go. A header row of 0 gathers no
    // labels.
    const int headerRow =
        plan.headerRow.value_or(DetectHeaderRow(SheetRowsGrid(filled.sheet, kHeaderGuessLines)));
    std::vector<std::string> header;
    for (int c = 1; headerRow > 0 && c <= filled.columnCount(); ++c) {
        header.emplace_back(filled.sheet.cellText(headerRow, c));
    }
    filled.sheet.deleteRows(1, headerRow);
    // Settling labels every column "Col " + c, so the header labels are applied after it.
    SettleWorksheetColumns(filled);
    ApplyHeaderLabels(filled, header);
    return outcome;
}

ImportedFile ReadStatistical(const ImportPlan& plan, Project& filled, ImportProgress& progress)
{
    const StatisticalImport read = ReadStatisticalFile(plan.file, filled.sheet, progress);
    ImportedFile outcome;
    outcome.ok = read.ok;
    outcome.message = read.message;
    outcome.cancelled = read.cancelled;
    if (!read.ok) {
        return outcome;
    }
    if (filled.sheet.lastRowWithData() == 0) {
        outcome.noData = true;
        return outcome;
    }
    ApplyHeaderLabels(filled, read.names);
    return outcome;
}

} // namespace

int GuessTextHeaderRow(const ImportPlan& plan)
{
    const ImportState state = TextState(plan);
    ImportPreview preview(state.ImportFile, state.LineEstimate, state.FileLength);
    std::vector<int> widths = state.SegmentWidths;
    preview.setColumnWidths(widths);
    preview.fill(1, kHeaderGuessLines + 1, {state.FileType, state.Delimiter, state.InitialSeg != 0},
                 widths);
    return DetectHeaderRow(preview);
}

FileVerdict JudgeImportFile(const std::string& path, WorkbookReader& reader)
{
    // The signature test comes first, so a statistics program's data file is never taken for a
    // workbook or text, whatever its name.
    if (RecogniseStatisticalFile(path) != StatisticalKind::None) {
        return FileVerdict::Statistical;
    }
    if (reader.test(path)) {
        return FileVerdict::Workbook;
    }
    return IsXlsName(path) ? FileVerdict::OldExcel : FileVerdict::Text;
}

ImportedFile ImportPlannedFile(const ImportPlan& plan, Project& project,
                               TextImportObserver& progress, WorkbookReader& reader)
{
    // Read beside the project, so a failed or cancelled read leaves it whole.
    Project filled;
    ImportedFile outcome;
    switch (plan.kind) {
    case ImportKind::Workbook:
        outcome = ReadWorksheet(plan, filled, progress, reader);
        break;
    case ImportKind::Statistical:
        outcome = ReadStatistical(plan, filled, progress);
        break;
    case ImportKind::Delimited:
    case ImportKind::Fixed:
        outcome = ReadText(plan, filled, progress);
        break;
    }
    if (!outcome.ok || outcome.noData) {
        return outcome;
    }
    // From here the read succeeded with data; the caller's project is still untouched, and only
    // its sheet is replaced.
    TrimSheetToData(filled);
    for (int c = 1; c <= filled.columnCount(); ++c) {
        filled.column(c).typeCode.clear();
    }
    ProposeColumnFormats(filled);
    project.sheet = std::move(filled.sheet);
    project.modified = true;
    return outcome;
}

} // namespace brevol
