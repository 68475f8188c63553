/*
 * Holds the import format dialog's control state and turns each user action into changes to the
 * shared ImportState, the ImportPreview and the stored ImportFormat settings. open or
 * openWorksheets must run first: both read the settings into the controls and set PreviewRows,
 * which every refill uses to size its row range from m_topLine. A refill clears and refills the
 * preview rows, then guesses the header row unless the user has clicked the header box, and in
 * delimited mode sizes columns to the widest text. ok checks the choices, copies them into the
 * state and writes the settings back; cancel only clears Accepted.
 */
#include "windows/rules/DataFormatModel.h"

#include "import/FixedColumns.h"
#include "import/HeaderRow.h"
#include "support/Settings.h"

#include <algorithm>

namespace brevol {

DataFormatModel::DataFormatModel(ImportState& state, Prompt& prompt)
    : m_state(state), m_prompt(prompt),
      m_preview(state.ImportFile, state.LineEstimate, state.FileLength)
{}

const std::vector<std::string>& DataFormatModel::DelimiterList()
{
    // Built once on the first call and returned by reference, so the entries keep this order for
    // every caller.
    static const std::vector<std::string> list{"<space>", "<tab>", "<csv>", "|",
                                               ",",       ";",     ":",     "/"};
    return list;
}

void DataFormatModel::readSettings()
{
    std::vector<SettingValue> value;
    // One vector is reused for all three reads; each asks for a single value, so only value[0] is
    // read back.
    ReadSetting(kImportFormatSection, "Delimiter", m_state.Delimiter, "", value, 1,
                SettingType::WholeText);
    m_delimiterText = SettingText(value[0]);
    if (m_delimiterText.empty()) {
        m_delimiterText = "<tab>";
    }
    ReadSetting(kImportFormatSection, "FileType", std::to_string(m_state.FileType), "", value, 1,
                SettingType::Int16);
    m_fileType = SettingInt(value[0]);
    // Any other stored number, the workbook type included, falls back to fixed columns.
    if (m_fileType != kFileTypeFixed && m_fileType != kFileTypeDelimited) {
        m_fileType = kFileTypeFixed;
    }
    ReadSetting(kImportFormatSection, "InitialSeg", "0", "", value, 1, SettingType::Int16);
    // A stored 5 clamps to 1 and turns autosegment on; a stored -3 clamps to 0 and leaves it off.
    m_autoSegment = std::clamp(SettingInt(value[0]), 0, 1) == 1;
}

void DataFormatModel::open(std::int64_t previewRows)
{
    m_state.PreviewRows = previewRows;
    readSettings();
    // Names exist here only if openWorksheets ran earlier on this model; otherwise no worksheet is
    // selected and the index stays -1.
    if (!m_worksheetNames.empty()) {
        selectWorksheet(0);
    }
    selectFileType(m_fileType);
    // The header row stays 0 until ok works it out from the checkbox and the preview.
    m_state.HeaderRow = 0;
}

void DataFormatModel::openWorksheets(std::int64_t previewRows,
                                     const std::vector<std::string>& names)
{
    m_state.PreviewRows = previewRows;
    readSettings();
    m_worksheetNames = names;
    if (!m_worksheetNames.empty()) {
        selectWorksheet(0);
    }
    m_state.HeaderRow = 0;
    // The workbook path skips selectFileType, so its bytes are never filled into the text preview.
    m_state.FileType = kFileTypeWorkbook;
    m_worksheetView = true;
}

void DataFormatModel::selectFileType(int fileType)
{
    m_fileType = fileType;
    // Without a file the type is still recorded, so ok and later actions use it.
    if (m_state.ImportFile.empty()) {
        return;
    }
    runFileTypeSteps();
}

void DataFormatModel::runFileTypeSteps()
{
    const std::int64_t last = m_topLine + m_state.PreviewRows;
    if (m_fileType == kFileTypeFixed) {
        // The widths are recomputed from the file on each switch to fixed mode and set before
        // filling, so fill cuts the rows with them.
        m_state.SegmentWidths =
            AutoSegmentFixed(m_state.ImportFile, m_state.LineEstimate, m_state.FileLength);
        m_preview.setColumnWidths(m_state.SegmentWidths);
        m_preview.clearRows(m_topLine, last);
        m_preview.fill(m_topLine, last, {kFileTypeFixed, {}, false}, m_state.SegmentWidths);
        guessHeader();
    } else if (m_fileType == kFileTypeDelimited) {
        // A typed but not yet applied delimiter takes effect here.
        m_state.Delimiter = m_delimiterText;
        m_state.InitialSeg = m_autoSegment ? 1 : 0;
        m_preview.clearRows(m_topLine, last);
        m_preview.fill(m_topLine, last,
                       {kFileTypeDelimited, m_state.Delimiter, m_state.InitialSeg != 0},
                       m_state.SegmentWidths);
        guessHeader();
        // Widths come after the fill because they are measured from the filled text.
        widthsFromWidestTexts();
    }
}

void DataFormatModel::refill()
{
    const std::int64_t last = m_topLine + m_state.PreviewRows;
    m_preview.clearRows(m_topLine, last);
    // Uses the state's delimiter, so text typed since the last apply does not yet change the
    // preview.
    m_preview.fill(m_topLine, last, {m_fileType, m_state.Delimiter, m_state.InitialSeg != 0},
                   m_state.SegmentWidths);
}

void DataFormatModel::guessHeader()
{
    // Once the user has clicked the header box, guesses stop and the user's choice stands; a
    // detected row above 0 counts as a header.
    if (!m_touched) {
        m_headerRow = DetectHeaderRow(m_preview) > 0;
        m_touched = false;
    }
}

void DataFormatModel::widthsFromWidestTexts()
{
    m_preview.setColumnWidths(m_preview.maxTextColumnWidths());
}

void DataFormatModel::typeDelimiter(const std::string& text)
{
    m_delimiterText = text;
}

void DataFormatModel::pickDelimiter(const std::string& text)
{
    m_delimiterText = text;
    m_state.Delimiter = text;
    refill();
    guessHeader();
    widthsFromWidestTexts();
}

void DataFormatModel::clickAutoSegment(bool checked)
{
    m_autoSegment = checked;
    // In fixed mode or without a file only the checkbox is remembered; it is applied when
    // delimited mode is next run and written at OK.
    if (m_fileType != kFileTypeDelimited || m_state.ImportFile.empty()) {
        return;
    }
    m_state.Delimiter = m_delimiterText;
    m_state.InitialSeg = checked ? 1 : 0;
    refill();
    widthsFromWidestTexts();
}

void DataFormatModel::clickHeaderRow(bool checked)
{
    m_headerRow = checked;
    m_touched = true;
}

void DataFormatModel::scrollTo(std::int64_t newTopLine)
{
    const std::int64_t oldTop = m_topLine;
    // The top line is at least 1: 0 or -5 both become 1. The old range is cleared before the new
    // one is filled.
    m_topLine = std::max<std::int64_t>(newTopLine, 1);
    m_preview.clearRows(oldTop, oldTop + m_state.PreviewRows);
    m_preview.fill(m_topLine, m_topLine + m_state.PreviewRows,
                   {m_fileType, m_state.Delimiter, m_autoSegment}, m_state.SegmentWidths);
}

void DataFormatModel::dragColumnBorder(int column, double width)
{
    // Border drags have no effect outside fixed-column mode; refill then cuts the rows with the
    // new width.
    if (m_fileType != kFileTypeFixed) {
        return;
    }
    m_preview.setColumnWidth(column, DraggedColumnWidth(width));
    refill();
}

void DataFormatModel::selectWorksheet(int index)
{
    // An out-of-range index leaves the current selection unchanged.
    if (index < 0 || index >= static_cast<int>(m_worksheetNames.size())) {
        return;
    }
    m_selectedWorksheet = index;
    m_state.SheetIndex = index;
}

void DataFormatModel::showWorksheets()
{
    m_worksheetView = true;
}

void DataFormatModel::showTextFormat()
{
    m_worksheetView = false;
}

bool DataFormatModel::ok(const Placement& placement)
{
    // Both checks run before anything is stored, so a failed OK leaves the state and the settings
    // as they were.
    if (m_fileType == kFileTypeWorkbook && m_selectedWorksheet < 0) {
        m_prompt.ask("Please select a worksheet to import.", "No worksheet selected",
                     PromptIcon::Exclamation, PromptButtons::Ok);
        return false;
    }
    if (m_fileType == kFileTypeDelimited && m_delimiterText.empty()) {
        m_prompt.ask("Please select or enter a delimiter.", "No delimiter selected",
                     PromptIcon::Exclamation, PromptButtons::Ok);
        return false;
    }
    m_state.Accepted = true;
    // The worksheet view forces the workbook type and leaves the state's delimiter untouched.
    if (m_worksheetView) {
        m_state.FileType = kFileTypeWorkbook;
    } else {
        m_state.FileType = m_fileType;
        m_state.Delimiter = m_delimiterText;
    }
    WriteSetting(kImportFormatSection, "Delimiter", m_delimiterText, "");
    // Only a text format is stored, so the stored file type is never the workbook type.
    if (m_fileType == kFileTypeFixed || m_fileType == kFileTypeDelimited) {
        WriteSetting(kImportFormatSection, "FileType", std::to_string(m_fileType), "");
    }
    WriteSetting(kImportFormatSection, "InitialSeg", m_autoSegment ? "1" : "0", "");
    const bool normal = placement.state == WindowState::Normal;
    // While maximised or minimised, the rectangle from opening is stored instead of the current
    // one.
    SaveWindowPosition(kImportFormatSection, normal ? placement.current : placement.atOpening,
                       placement.state);
    // A checked box with no detected header (0) still gives row 1; a detected row 3 stays 3.
    m_state.HeaderRow = m_headerRow ? std::max(DetectHeaderRow(m_preview), 1) : 0;
    return true;
}

void DataFormatModel::cancel()
{
    m_state.Accepted = false;
}

} // namespace brevol
