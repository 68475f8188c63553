/*
 * GoogleTest checks on DataFormatModel, the model behind the import format dialog. The fixture
 * writes bytes to a scratch file and fills an ImportState from them: file, length, estimated
 * record length and line count. Each test stores import settings, builds a model on that state and
 * a recording prompt, and calls open with a number of preview rows. It then drives the model by
 * picking delimiters, clicking boxes, dragging borders, scrolling, and calling ok or cancel.
 * Results are read back from the preview, the state and the stored settings. The last test checks
 * the free functions that size the preview.
 */
#include "windows/rules/DataFormatModel.h"

#include "ImportTestSupport.h"
#include "import/TextPositions.h"
#include "support/Settings.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

using test::RecordingPrompt;
using test::ScratchFolder;
using test::ScratchSettings;
using test::WriteBytes;

class DataFormatModelTest : public ::testing::Test
{
protected:
    // The state Part of the import prepares before the dialog opens.
    ImportState& Prepare(const std::string& bytes)
    {
        // The file is written first because both estimates read it from its path.
        WriteBytes(m_path, bytes);
        // The state is reset so fields from an earlier call do not carry over.
        m_state = ImportState();
        m_state.ImportFile = m_path;
        m_state.FileLength = bytes.size();
        m_state.RecordLength = EstimateRecordLength(m_path);
        m_state.LineEstimate = EstimateLineCount(m_path, bytes.size(), m_state.RecordLength);
        return m_state;
    }

    // Preview columns are numbered from 1, so the loop runs from 1 to lastColumnWithData
    // inclusive.
    static std::vector<std::string> Row(const DataFormatModel& model, std::int64_t row)
    {
        std::vector<std::string> cells;
        for (int c = 1; c <= model.preview().lastColumnWithData(); ++c) {
            cells.emplace_back(model.preview().cellText(row, c));
        }
        return cells;
    }

    ScratchSettings m_settings;
    ScratchFolder m_folder;
    // Members initialise in declaration order, so m_folder exists before file() is called on it
    // here.
    std::string m_path = m_folder.file("data.txt");
    ImportState m_state;
    // m_prompt records each message instead of showing it; tests read m_prompt.shown.
    RecordingPrompt m_prompt;
};

TEST_F(DataFormatModelTest, OpensInFixedColumnModeWithProposedSegments)
{
    Prepare("  12  3.5\n 123 10.25\n   7  1.0\n");
    WriteSetting(kImportFormatSection, "FileType", "0", "");
    DataFormatModel model(m_state, m_prompt);
    model.open(40);
    EXPECT_EQ(model.fileType(), kFileTypeFixed);
    EXPECT_EQ(model.delimiterText(), "<tab>"); // nothing stored
    EXPECT_EQ(m_state.SegmentWidths, (std::vector<int>{4, 8}));
    // Each preview width is the segment width plus half a character: 4 gives 4.5 and 8 gives 8.5.
    EXPECT_EQ(model.preview().columnWidths(), (std::vector<double>{4.5, 8.5}));
    EXPECT_EQ(Row(model, 2), (std::vector<std::string>{" 123", " 10.25"}));
    EXPECT_EQ(m_state.PreviewRows, 40);
    EXPECT_EQ(DataFormatModel::DelimiterList(),
              (std::vector<std::string>{"<space>", "<tab>", "<csv>", "|", ",", ";", ":", "/"}));
}

TEST_F(DataFormatModelTest, StoredDelimitedChoicesOpenTheDelimitedView)
{
    Prepare("0110,2.5\n1001,3\n");
    WriteSetting(kImportFormatSection, "Delimiter", "<csv>", "");
    WriteSetting(kImportFormatSection, "FileType", "2", "");
    WriteSetting(kImportFormatSection, "InitialSeg", "7", ""); // clamped to 1
    DataFormatModel model(m_state, m_prompt);
    model.open(40);
    EXPECT_EQ(model.fileType(), kFileTypeDelimited);
    EXPECT_TRUE(model.autoSegment());
    EXPECT_EQ(m_state.Delimiter, "<csv>");
    // With auto segmentation on, "0110" is cut into one column per character, beside the "2.5"
    // field.
    EXPECT_EQ(Row(model, 1), (std::vector<std::string>{"0", "1", "1", "0", "2.5"}));
    // Widths from the widest texts.
    EXPECT_EQ(model.preview().columnWidths(), (std::vector<double>{1.5, 1.5, 1.5, 1.5, 3.5}));

    model.clickAutoSegment(false);
    // With auto segmentation off, the csv fields stay whole.
    EXPECT_EQ(Row(model, 1), (std::vector<std::string>{"0110", "2.5"}));
}

// Only a window of lines is read, from an estimated position: 1,000 lines
// of 13 bytes estimate 1,001 lines, so row 500 shows the line that starts
// nearest before byte round(499 × 13000 / 1001) + 1, line 499.
TEST_F(DataFormatModelTest, ThePreviewLoadsOnlyTheVisibleLines)
{
    std::string text;
    for (int i = 1; i <= 1000; ++i) {
        // Adding 10000 keeps each number at five digits, so every line is 13 bytes with the CRLF.
        text += "line" + std::to_string(10000 + i) + ";x\r\n";
    }
    Prepare(text);
    ASSERT_EQ(m_state.LineEstimate, 1001u);
    WriteSetting(kImportFormatSection, "Delimiter", ";", "");
    WriteSetting(kImportFormatSection, "FileType", "2", "");
    DataFormatModel model(m_state, m_prompt);
    model.open(10);
    EXPECT_EQ(model.preview().lastRowWithData(), 10);
    EXPECT_EQ(model.preview().cellText(10, 1), "line10010");
    // The capacity is the line estimate times 1.3, rounded: 1001 gives 1301.3, so 1301.
    EXPECT_EQ(model.preview().rowCapacity(), 1301);

    model.scrollTo(500);
    // Scrolling drops rows that were loaded earlier.
    EXPECT_TRUE(model.preview().cellText(10, 1).empty());
    EXPECT_EQ(model.preview().cellText(500, 1), "line10499");
    EXPECT_EQ(model.preview().cellText(509, 1), "line10508");
    // open(10) set a window of 10 rows, so only rows 500 to 509 are filled.
    EXPECT_TRUE(model.preview().cellText(510, 1).empty());
}

TEST_F(DataFormatModelTest, TheHeaderGuessStopsOnceTheUserClicksTheBox)
{
    Prepare("Age Weight\n30 70\n41 82.5\n");
    WriteSetting(kImportFormatSection, "Delimiter", "<space>", "");
    WriteSetting(kImportFormatSection, "FileType", "2", "");
    DataFormatModel model(m_state, m_prompt);
    model.open(40);
    // A first row of words over rows of numbers is guessed to be a header, and touched stays false
    // until the user clicks.
    EXPECT_TRUE(model.headerRowChecked());
    EXPECT_FALSE(model.touched());

    model.pickDelimiter(";"); // one column: no header
    EXPECT_FALSE(model.headerRowChecked());
    // While the box is untouched, the guess runs again on each delimiter change.
    model.pickDelimiter("<space>");
    EXPECT_TRUE(model.headerRowChecked());

    model.clickHeaderRow(false);
    EXPECT_TRUE(model.touched());
    model.pickDelimiter("<space>");
    model.selectFileType(kFileTypeFixed);
    // After the click, the box keeps the user's choice through later delimiter and file-type
    // changes.
    EXPECT_FALSE(model.headerRowChecked());
}

// A file of faulty lines would ask once per line of the window, and again
// at every scroll: the preview collects them, asking nothing.
TEST_F(DataFormatModelTest, TokenizerErrorsInThePreviewAreCollectedNotShown)
{
    std::string bytes = "a,b\n";
    for (int line = 2; line <= 60; ++line) {
        bytes += "x,y\"z\n";
    }
    Prepare(bytes);
    WriteSetting(kImportFormatSection, "Delimiter", "<csv>", "");
    WriteSetting(kImportFormatSection, "FileType", "2", "");
    DataFormatModel model(m_state, m_prompt);
    model.open(40);
    EXPECT_TRUE(m_prompt.shown.empty());
    const auto& faults = model.preview().faults();
    ASSERT_EQ(faults.size(), 39u); // lines 2 to 40 of the window
    // Faults are keyed by file line number, so the first key is 2.
    EXPECT_EQ(faults.begin()->first, 2);
    EXPECT_EQ(faults.begin()->second, "Single quotes not allowed in unquoted string at 2");
    // The note gives the count and the first message; with no faults it is empty.
    EXPECT_EQ(
        PreviewFaultsNote(faults),
        "39 lines shown have faults; the first: Single quotes not allowed in unquoted string at 2");

    // Scrolled on, only the window's own lines count (read from an estimated
    // position, so how many remain to the end is the estimate's); cut by
    // tabs, none is faulty.
    model.scrollTo(30);
    ASSERT_FALSE(model.preview().faults().empty());
    EXPECT_EQ(model.preview().faults().begin()->first, 30);
    model.pickDelimiter("<tab>");
    // Changing the delimiter rereads the window and rebuilds the fault list.
    EXPECT_TRUE(model.preview().faults().empty());
    EXPECT_EQ(PreviewFaultsNote(model.preview().faults()), "");
    EXPECT_TRUE(m_prompt.shown.empty());
}

TEST_F(DataFormatModelTest, DraggingABorderRecutsTheLines)
{
    Prepare("abcdefghijklmnop\n");
    DataFormatModel model(m_state, m_prompt);
    model.open(40);
    // The single proposed segment spans all 16 characters.
    ASSERT_EQ(m_state.SegmentWidths, (std::vector<int>{16}));
    model.dragColumnBorder(1, 9.5);
    // Dropping the border at 9.5 gives a 10.5 column, which is a 10-character segment.
    EXPECT_EQ(model.preview().columnWidth(1), 10.5);
    EXPECT_EQ(Row(model, 1), (std::vector<std::string>{"abcdefghij", "klmnop"}));
    EXPECT_EQ(m_state.SegmentWidths, (std::vector<int>{10, 8}));
    EXPECT_EQ(model.preview().columnWidth(2), 8.5);

    model.selectFileType(kFileTypeDelimited);
    model.dragColumnBorder(1, 3.0); // only in fixed-column mode
    EXPECT_NE(model.preview().columnWidth(1), 3.5);
}

TEST_F(DataFormatModelTest, OkChecksTheChoiceAndStoresIt)
{
    Prepare("Age,Weight\n30,70\n");
    WriteSetting(kImportFormatSection, "FileType", "2", "");
    DataFormatModel model(m_state, m_prompt);
    model.open(40);
    model.typeDelimiter("");
    const DataFormatModel::Placement placement{
        WindowState::Normal, {100, 200, 6000, 4000}, {1, 2, 3, 4}};
    // ok refuses an empty delimiter: it asks once and leaves Accepted false.
    EXPECT_FALSE(model.ok(placement));
    ASSERT_EQ(m_prompt.shown.size(), 1u);
    EXPECT_EQ(m_prompt.shown[0].text, "Please select or enter a delimiter.");
    EXPECT_EQ(m_prompt.shown[0].title, "No delimiter selected");
    EXPECT_EQ(m_prompt.shown[0].icon, PromptIcon::Exclamation);
    EXPECT_FALSE(m_state.Accepted);

    model.pickDelimiter("<csv>");
    ASSERT_TRUE(model.headerRowChecked());
    // The header box here is still the guess, so HeaderRow is stored as 1.
    EXPECT_TRUE(model.ok(placement));
    EXPECT_TRUE(m_state.Accepted);
    EXPECT_EQ(m_state.FileType, kFileTypeDelimited);
    EXPECT_EQ(m_state.Delimiter, "<csv>");
    EXPECT_EQ(m_state.HeaderRow, 1);
    EXPECT_EQ(ScratchSettings::Read(kImportFormatSection, "Delimiter"), "<csv>");
    EXPECT_EQ(ScratchSettings::Read(kImportFormatSection, "FileType"), "2");
    EXPECT_EQ(ScratchSettings::Read(kImportFormatSection, "InitialSeg"), "0");
    // In the Normal state the current rectangle is stored, joined by commas.
    EXPECT_EQ(ScratchSettings::Read(kImportFormatSection, "Position"), "100,200,6000,4000");
    EXPECT_EQ(ScratchSettings::Read(kImportFormatSection, "WindowState"), "Normal");

    // Maximised: the place it had when it opened is kept.
    model.ok({WindowState::Maximized, {0, 0, 9000, 9000}, {1, 2, 3, 4}});
    EXPECT_EQ(ScratchSettings::Read(kImportFormatSection, "Position"), "1,2,3,4");
    EXPECT_EQ(ScratchSettings::Read(kImportFormatSection, "WindowState"), "Maximized");

    model.clickHeaderRow(false);
    model.ok(placement);
    EXPECT_EQ(m_state.HeaderRow, 0);
    // cancel clears Accepted even after an earlier successful ok.
    model.cancel();
    EXPECT_FALSE(m_state.Accepted);
}

TEST_F(DataFormatModelTest, TheWorksheetViewChoosesASheet)
{
    WriteBytes(m_path, "PK");
    m_state.ImportFile = m_path;
    DataFormatModel model(m_state, m_prompt);
    // A blank sheet name is kept in the list, so the index of "Notes" stays 2.
    model.openWorksheets(40, {"Survey", "", "Notes"});
    EXPECT_TRUE(model.worksheetView());
    EXPECT_EQ(model.selectedWorksheet(), 0);
    EXPECT_EQ(model.worksheetNames().size(), 3u);
    EXPECT_EQ(model.preview().lastRowWithData(), 0); // a workbook's bytes are not previewed
    model.selectWorksheet(2);
    // An empty placement is accepted here; the chosen index is stored as given.
    EXPECT_TRUE(model.ok({}));
    EXPECT_EQ(m_state.FileType, kFileTypeWorkbook);
    EXPECT_EQ(m_state.SheetIndex, 2);
}

TEST_F(DataFormatModelTest, TheExcelOptionNeedsAWorksheet)
{
    Prepare("1 2\n");
    DataFormatModel model(m_state, m_prompt);
    model.open(40);
    model.selectFileType(kFileTypeWorkbook);
    // Choosing the workbook type outside the worksheet view leaves no sheet, so ok refuses.
    EXPECT_FALSE(model.ok({}));
    ASSERT_EQ(m_prompt.shown.size(), 1u);
    EXPECT_EQ(m_prompt.shown[0].text, "Please select a worksheet to import.");
    EXPECT_EQ(m_prompt.shown[0].title, "No worksheet selected");
}

TEST(PreviewArithmeticTest, RowCountAndCapacity)
{
    // The row count is file length over record length, rounded: 1040 / 16 = 65.
    EXPECT_EQ(PreviewRowCount(1040, 16), 65);
    EXPECT_EQ(PreviewRowCount(1000, 16), 62); // 62.5 rounds to even
    // A zero record length gives one row instead of a division by zero.
    EXPECT_EQ(PreviewRowCount(1000, 0), 1);
    // The capacity is 1.3 times the row count: 1000 gives 1300.
    EXPECT_EQ(PreviewRowCapacity(1000), 1300);
    EXPECT_EQ(PreviewRowCapacity(5), 6); // 6.5 rounds to even
}

} // namespace
} // namespace brevol
