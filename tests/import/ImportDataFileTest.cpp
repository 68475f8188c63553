#include "import/ImportDataFile.h"

#include "ImportTestSupport.h"
#include "import/workbook/WorkbookFiles.h"
#include "project/ProjectOperations.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

using test::ScratchFolder;
using test::ScratchSettings;
using test::WriteBytes;

const std::string kWorkbooks = BREVOL_TEST_DATA "/workbooks/";

// The window side of the import, recording what it is asked to do.
class FakeUi : public ImportUi
{
public:
    void startSecondInstance(const std::string& argument) override
    {
        calls.push_back("second instance " + argument);
    }
    std::string chooseFile(const FileRequest& request) override
    {
        calls.push_back("choose file: Open " + request.kindText + " | " + request.filter);
        return chosen;
    }
    void showMessage(const std::string& text, const std::string& title, PromptIcon icon) override
    {
        messages.push_back({text, title, icon});
        calls.push_back("message");
    }
    void runFormatDialog(ImportState& state, const std::vector<std::string>& names) override
    {
        calls.push_back(names.empty() ? "text dialog" : "worksheet dialog");
        dialogNames = names;
        dialogState = state;
        if (dialog) {
            dialog(state);
        }
    }
    void closeDataWindow() override { calls.push_back("close data window"); }
    void suspendPainting(bool suspended) override
    {
        calls.push_back(suspended ? "paint off" : "paint on");
    }
    void setBusy(bool busy) override { calls.push_back(busy ? "busy" : "not busy"); }
    void setDefaultColumnWidths() override { calls.push_back("column widths 8"); }
    void reapplySheetLayout() override { calls.push_back("sheet layout"); }
    void setRowNumberColumnWidth(int characters) override
    {
        calls.push_back("row numbers " + std::to_string(characters));
    }
    void disableImportCommand() override { calls.push_back("import off"); }
    std::string programDirectory() override { return programDir; }
    bool keepGoing(std::uint64_t, std::uint64_t) override { return !cancel; }
    void tokenizerError(const std::string& message) override { errors.push_back(message); }

    std::string chosen;
    std::string programDir;
    bool cancel = false;
    std::function<void(ImportState&)> dialog;
    std::vector<std::string> calls;
    std::vector<test::RecordingPrompt::Shown> messages;
    std::vector<std::string> errors;
    std::vector<std::string> dialogNames;
    ImportState dialogState;
};

// A workbook reader answering from a script.
class FakeReader : public WorkbookReader
{
public:
    bool test(const std::string&) override { return accepts; }
    WorkbookListing list(const std::string&, const std::string& logPath, bool replace) override
    {
        listedLog = logPath;
        listedReplace = replace;
        WorkbookListing listing;
        listing.ok = listOk;
        listing.names = names;
        listing.handle = 7;
        return listing;
    }
    WorksheetImport importSheet(int handle, int sheetIndex, Sheet& sheet, ImportProgress&) override
    {
        importedHandle = handle;
        importedIndex = sheetIndex;
        WorksheetImport outcome;
        outcome.ok = importOk;
        sheet = Sheet(3, 2);
        sheet.setCellText(1, 1, "1");
        sheet.setCellText(2, 2, "text");
        return outcome;
    }

    bool accepts = false;
    bool listOk = true;
    bool importOk = true;
    std::vector<std::string> names;
    std::string listedLog;
    bool listedReplace = false;
    int importedHandle = 0;
    int importedIndex = -1;
};

class ImportDataFileTest : public ::testing::Test
{
protected:
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder.file(name);
        WriteBytes(path, bytes);
        return path;
    }
    static void Accept(ImportState& state) { state.Accepted = true; }

    ScratchSettings m_settings;
    ScratchFolder m_folder;
    Project m_project = NewProject();
    FakeUi m_ui;
    FakeReader m_reader;
};

TEST_F(ImportDataFileTest, ASheetWithDataStartsASecondInstanceInstead)
{
    m_project.sheet.setCellText(3, 3, "x");
    ImportDataFile(File("a.csv", "1,2\n"), m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"second instance /i"}));
    EXPECT_EQ(m_project.fileName, "");
    EXPECT_FALSE(m_project.modified);
}

TEST_F(ImportDataFileTest, AskedForAFileThatTheUserDoesNotChooseChangesNothing)
{
    ImportDataFile("", m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.calls,
              (std::vector<std::string>{"choose file: Open a file to import | Excel Spreadsheets "
                                        "(*.xls)|*.xls|All Files (*.*)|*.*"}));
}

TEST_F(ImportDataFileTest, AnEmptyFileHasNoData)
{
    const std::string path = File("empty.txt", "");
    ImportDataFile(path, m_project, m_ui, m_reader);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "The file you selected, " + path + ", contains no data.");
    EXPECT_EQ(m_ui.messages[0].title, "");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Information);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"message"})); // the window stays
}

// The extension rule ignores case for "csv", but not for "xls".
TEST_F(ImportDataFileTest, NamesDecideTheCommaSeparatedAndTheUnsupportedCases)
{
    ImportDataFile(File("DATA.CSV", "1,2\n"), m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.dialogState.FileType, kFileTypeDelimited);
    EXPECT_EQ(m_ui.dialogState.Delimiter, "<csv>");
    EXPECT_EQ(ScratchSettings::Read("ImportFormat", "Delimiter"), "<csv>");
    EXPECT_EQ(ScratchSettings::Read("ImportFormat", "FileType"), "2");

    m_ui = FakeUi();
    ImportDataFile(File("OLD.XLS", "1 2\n"), m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"text dialog", "close data window"}));

    m_ui = FakeUi();
    ImportDataFile(File("old.xls", "1 2\n"), m_project, m_ui, m_reader);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].title, "Unsupported File Format");
    EXPECT_EQ(m_ui.messages[0].text,
              "Brevol cannot import Excel files produced by versions prior to Excel97.\r\n"
              "Please save this file using a more recent version of Excel or as a text-based "
              "file such as formatted text or CSV.");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Information);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"message"}));
}

// Whatever was chosen, a cancelled dialog closes the window; the project
// was already named after the file.
TEST_F(ImportDataFileTest, CancellingTheDialogClosesTheDataWindow)
{
    const std::string path = File("survey.dat", "1 2\n");
    ImportDataFile(path, m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"text dialog", "close data window"}));
    EXPECT_EQ(m_project.fileName, m_folder.file("survey.bdc"));
    EXPECT_EQ(m_ui.dialogState.LineEstimate, 1u);
    EXPECT_EQ(m_ui.dialogState.FileLength, 4u);
}

TEST_F(ImportDataFileTest, ATextFileFillsTheSheetAndProposesFormats)
{
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeDelimited;
        state.Delimiter = "<csv>";
        state.HeaderRow = 1;
    };
    ImportDataFile(File("survey.csv", "q,x\n1,2.5\n,7\n3,12.25\n"), m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.calls,
              (std::vector<std::string>{"text dialog", "paint off", "busy", "column widths 8",
                                        "not busy", "row numbers 4", "paint on", "import off"}));
    ASSERT_EQ(m_project.rowCount(), 3);
    ASSERT_EQ(m_project.columnCount(), 2);
    EXPECT_EQ(m_project.sheet.cellText(3, 2), "12.25");
    EXPECT_EQ(m_project.column(1).label, "q");
    EXPECT_EQ(m_project.column(1).formatCode, "I1");
    EXPECT_EQ(m_project.column(2).formatCode, "F5.2");
    EXPECT_EQ(m_project.sheet.cellKind(2), CellKind::Number);
    EXPECT_EQ(m_project.sheet.numberDecimals(2), 2);
    EXPECT_TRUE(m_project.modified);
    EXPECT_EQ(m_project.caption, "survey.bdc");
}

TEST_F(ImportDataFileTest, ATextColumnBecomesSkippedAndWideSheetsWidenTheRowNumbers)
{
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeFixed;
        state.SegmentWidths = {2};
    };
    std::string text;
    for (int i = 0; i < 12345; ++i) {
        text += "1 ab\n";
    }
    ImportDataFile(File("wide.txt", text), m_project, m_ui, m_reader);
    EXPECT_EQ(m_project.rowCount(), 12345);
    EXPECT_EQ(m_project.column(2).formatCode, "A2");
    EXPECT_EQ(m_project.column(2).typeCode, "X");
    EXPECT_NE(std::find(m_ui.calls.begin(), m_ui.calls.end(), "row numbers 6"), m_ui.calls.end());
}

TEST_F(ImportDataFileTest, ATextFileThatCannotBeReadKeepsTheWindow)
{
    const std::string path = File("gone.txt", "1 2\n");
    m_ui.dialog = [&path](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeDelimited;
        state.Delimiter = "<space>";
        std::filesystem::remove(path);
    };
    ImportDataFile(path, m_project, m_ui, m_reader);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "Cannot read into spreadsheet.");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::None);
    EXPECT_EQ(m_ui.calls.back(), "paint on"); // no "import off": the sheet is empty
    EXPECT_EQ(std::count(m_ui.calls.begin(), m_ui.calls.end(), "close data window"), 0);
}

TEST_F(ImportDataFileTest, ACancelledReadClosesTheDataWindow)
{
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeDelimited;
        state.Delimiter = "<csv>";
    };
    m_ui.cancel = true;
    std::string text;
    while (text.size() < (std::size_t(5) << 20)) {
        text += "1,2,3,4,5,6,7,8\n";
    }
    ImportDataFile(File("big.csv", text), m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.calls.back(), "close data window");
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(ImportDataFileTest, AWorkbookWithOneWorksheetIsReadWithoutTheDialog)
{
    m_ui.programDir = m_folder.dir();
    m_reader.accepts = true;
    m_reader.names = {"Only"};
    m_project.sheet.setCellKind(1, CellKind::Number, 2);
    ImportDataFile(File("book.xlsx", "PK"), m_project, m_ui, m_reader);
    EXPECT_EQ(m_reader.listedLog, m_folder.file("import.log"));
    EXPECT_TRUE(m_reader.listedReplace);
    EXPECT_EQ(m_reader.importedHandle, 7);
    EXPECT_EQ(m_reader.importedIndex, 0);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"paint off", "busy", "sheet layout", "not busy",
                                                    "row numbers 4", "paint on", "import off"}));
    ASSERT_EQ(m_project.rowCount(), 2); // trimmed
    EXPECT_EQ(m_project.column(2).label, "Col 2");
    EXPECT_EQ(m_project.column(1).formatCode, "I1");
    EXPECT_EQ(m_project.column(2).formatCode, "A4");
    EXPECT_EQ(m_project.column(2).typeCode, "X");
    EXPECT_EQ(m_project.fileName, m_folder.file("book.bdc"));
    EXPECT_TRUE(m_project.modified);
}

TEST_F(ImportDataFileTest, SeveralWorksheetsAreChosenInTheDialog)
{
    m_reader.accepts = true;
    m_reader.names = {"Survey", "Empty", "Notes"};
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeWorkbook;
        state.SheetIndex = 2;
    };
    ImportDataFile(File("book.xls", "x"), m_project, m_ui, m_reader);
    EXPECT_EQ(m_ui.calls.front(), "worksheet dialog");
    EXPECT_EQ(m_ui.dialogNames, m_reader.names);
    EXPECT_EQ(m_ui.dialogState.FileType, kFileTypeWorkbook);
    EXPECT_EQ(m_reader.importedIndex, 2);
}

TEST_F(ImportDataFileTest, WorkbookFailuresCloseTheDataWindow)
{
    m_reader.accepts = true;
    m_reader.listOk = false;
    ImportDataFile(File("locked.xlsx", "x"), m_project, m_ui, m_reader);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text,
              "Cannot load 'locked.xlsx'. If it is open, please close the file from Excel.");
    EXPECT_EQ(m_ui.messages[0].title, "File in Use");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(m_ui.calls.back(), "close data window");

    m_ui = FakeUi();
    m_reader.listOk = true;
    m_reader.names = {"A"};
    m_reader.importOk = false;
    ImportDataFile(File("broken.xlsx", "x"), m_project, m_ui, m_reader);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "Import did not succeed.");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(m_ui.calls.back(), "close data window");
}

// The real reader: the three worksheets in their order; the chosen one fills
// the sheet.
TEST_F(ImportDataFileTest, ImportsAWorksheetOfARealWorkbook)
{
    m_ui.programDir = m_folder.dir();
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeWorkbook;
        state.SheetIndex = 2;
    };
    WorkbookFiles reader;
    ImportDataFile(kWorkbooks + "three_sheets.ods", m_project, m_ui, reader);
    EXPECT_EQ(m_ui.dialogNames, (std::vector<std::string>{"Survey", "Empty", "Notes"}));
    ASSERT_EQ(m_project.rowCount(), 3);
    ASSERT_EQ(m_project.columnCount(), 1);
    EXPECT_EQ(m_project.sheet.cellText(3, 1), "see codebook, page 3");
    EXPECT_EQ(m_project.column(1).formatCode, "A22");
    EXPECT_EQ(test::ReadBytes(m_folder.file("import.log")),
              "Workbook: " + kWorkbooks +
                  "three_sheets.ods\r\nKind: OpenDocument spreadsheet\r\n"
                  "Worksheets: 3\r\n1\tSurvey\r\n2\tEmpty\r\n3\tNotes\r\n");
}

// A damaged workbook, even one named like a text file, says what is wrong
// with it (not that Excel may hold it open) and is never read as text.
TEST_F(ImportDataFileTest, ADamagedWorkbookNamesItsProblem)
{
    m_ui.programDir = m_folder.dir();
    m_ui.dialog = [](ImportState& state) { state.Accepted = true; };
    const std::string whole = test::ReadBytes(kWorkbooks + "one_sheet.ods");
    const std::string path = File("survey.txt", whole.substr(0, whole.size() / 2));
    WorkbookFiles reader;
    ImportDataFile(path, m_project, m_ui, reader);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text.rfind("The workbook " + path + " is damaged: ", 0), 0u)
        << m_ui.messages[0].text;
    EXPECT_EQ(m_ui.messages[0].text.find("Excel"), std::string::npos);
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Exclamation);
    EXPECT_TRUE(m_ui.dialogNames.empty());
    EXPECT_EQ(m_project.sheet.lastRowWithData(), 0);
    EXPECT_EQ(m_ui.calls.back(), "close data window");
}

TEST(ImportRulesTest, NamesAndWidths)
{
    EXPECT_TRUE(IsCsvName("/d/DATA.CSV"));
    EXPECT_TRUE(IsCsvName("x.Csv"));
    EXPECT_TRUE(IsCsvName("datacsv"));
    EXPECT_FALSE(IsCsvName("x.csv.txt"));
    EXPECT_TRUE(IsXlsName("old.xls"));
    EXPECT_FALSE(IsXlsName("OLD.XLS"));
    EXPECT_FALSE(IsXlsName("new.xlsx"));
    EXPECT_EQ(ImportedProjectPath("/data/survey.csv"), "/data/survey.bdc");
    EXPECT_EQ(ImportedProjectPath("/data.v2/survey"), "/data.v2/survey.bdc");
    EXPECT_EQ(ImportedRowNumberWidth(0), 4);
    EXPECT_EQ(ImportedRowNumberWidth(999), 4);
    EXPECT_EQ(ImportedRowNumberWidth(1000), 5);
    EXPECT_EQ(ImportedRowNumberWidth(12345), 6);
}

} // namespace
} // namespace brevol
