/*
 * Drives the import command through its three calls, ChooseImport, ImportPlannedFile and
 * FinishImport, in the order the data window makes them. A FakeUi records every file request,
 * message and dialog, and a FakeReader stands in for a workbook reader. Each test sets how the
 * dialog will answer, imports a scratch file, and checks the step returned to the window, the
 * messages shown and the project left behind. Two tests use the real WorkbookFiles reader on files
 * from the test data folder. ImportRulesTest checks the name and width rules on their own.
 */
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

// What the import asks of the user, recorded.
class FakeUi : public ImportUi
{
public:
    // Records the request's kind and filter, then answers with chosen. An empty chosen stands for
    // a user who picks no file.
    std::string chooseFile(const FileRequest& request) override
    {
        calls.push_back("choose file: Open " + request.kindText + " | " + request.filter);
        return chosen;
    }
    // Each message is kept whole for checks on its text, title and icon, and is also logged in
    // calls so its order against the dialogs can be checked.
    void showMessage(const std::string& text, const std::string& title, PromptIcon icon) override
    {
        messages.push_back({text, title, icon});
        calls.push_back("message");
    }
    // An empty names list marks the text dialog, and a non-empty one the worksheet dialog. The
    // state is copied before dialog runs, so dialogState holds what the import proposed rather
    // than the test's answers. Without a dialog function the state goes back as the import made
    // it, which these tests treat as a cancelled dialog.
    void runFormatDialog(ImportState& state, const std::vector<std::string>& names) override
    {
        calls.push_back(names.empty() ? "text dialog" : "worksheet dialog");
        dialogNames = names;
        dialogState = state;
        if (dialog) {
            dialog(state);
        }
    }
    // Progress goes on until cancel is set; the cancelled-read test sets it to stop a large file
    // partway through.
    bool keepGoing(std::uint64_t, std::uint64_t) override { return !cancel; }
    // Each tokenizer error is recorded and answered with ShowNext.
    LineFaultAnswer tokenizerError(const std::string& message) override
    {
        errors.push_back(message);
        return LineFaultAnswer::ShowNext;
    }
    void faultsPassedOver(std::uint64_t) override {}

    std::string chosen;
    bool cancel = false;
    // Plays the user's part in the format dialog by editing the state, for example by setting
    // Accepted, FileType or SheetIndex.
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
    // Decides whether the file is taken for a workbook. It is false by default, which sends files
    // down the text path.
    bool test(const std::string&) override { return accepts; }
    // Records the log path and replace flag it is given. It answers with the listing flag, the
    // scripted names and a fixed handle of 7, which importSheet is later expected to receive back.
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
    // Always replaces the sheet with a 3-row, 2-column one. Unless emptySheet is set, the sheet
    // holds "1" at (1,1) and "text" at (2,2), so trimming leaves 2 rows and column 2 becomes text
    // of width 4 (A4).
    WorksheetImport importSheet(int handle, int sheetIndex, Sheet& sheet, ImportProgress&) override
    {
        importedHandle = handle;
        importedIndex = sheetIndex;
        WorksheetImport outcome;
        outcome.ok = importOk;
        sheet = Sheet(3, 2);
        if (!emptySheet) {
            sheet.setCellText(1, 1, "1");
            sheet.setCellText(2, 2, "text");
        }
        return outcome;
    }

    bool accepts = false;
    bool listOk = true;
    bool importOk = true;
    bool emptySheet = false;
    std::vector<std::string> names;
    std::string listedLog;
    bool listedReplace = false;
    int importedHandle = 0;
    int importedIndex = -1;
};

class ImportDataFileTest : public ::testing::Test
{
protected:
    // Writes the bytes to a file of that name in the scratch folder and returns its path.
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder.file(name);
        WriteBytes(path, bytes);
        return path;
    }
    static void Accept(ImportState& state) { state.Accepted = true; }

    // The command as the data window runs it: the choice, the read, the
    // ending; the step the window takes last.
    ImportStep Import(const std::string& path, WorkbookReader& reader)
    {
        const ImportChoice choice = ChooseImport(path, m_programDir, m_project, m_ui, reader);
        // Any step other than Read ends the command here without reading, as it would in the
        // window.
        if (choice.step != ImportStep::Read) {
            return choice.step;
        }
        // The plan is kept so tests can check what was read, such as its kind and header row.
        m_plan = choice.plan;
        const ImportedFile outcome = ImportPlannedFile(choice.plan, m_project, m_ui, reader);
        // The step the window takes is decided from the choice together with the outcome of the
        // read.
        return FinishImport(choice, outcome, m_project, m_ui);
    }
    ImportStep Import(const std::string& path) { return Import(path, m_reader); }

    // Keeps the settings the import writes, such as the ImportFormat entries, in a scratch place;
    // ScratchSettings::Read reads them back.
    ScratchSettings m_settings;
    ScratchFolder m_folder;
    Project m_project = NewProject();
    FakeUi m_ui;
    FakeReader m_reader;
    // Empty by default. Tests that set it to the scratch folder expect the workbook log,
    // import.log, to be written there.
    std::string m_programDir;
    ImportPlan m_plan;
};

TEST_F(ImportDataFileTest, ASheetWithDataStartsASecondInstanceInstead)
{
    // A single cell with data anywhere in the sheet sends the import to a second instance, without
    // asking anything and without naming or modifying the project.
    m_project.sheet.setCellText(3, 3, "x");
    EXPECT_EQ(Import(File("a.csv", "1,2\n")), ImportStep::SecondInstance);
    EXPECT_TRUE(m_ui.calls.empty());
    EXPECT_EQ(m_project.fileName, "");
    EXPECT_FALSE(m_project.modified);
}

TEST_F(ImportDataFileTest, AskedForAFileThatTheUserDoesNotChooseChangesNothing)
{
    // An empty path makes the import ask for a file, and the fake answers with an empty choice, so
    // nothing follows.
    EXPECT_EQ(Import(""), ImportStep::Stay);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{
                              "choose file: Open a file to import | "
                              "Data Files (*.csv;*.txt;*.dat;*.prn;*.xls;*.xlsx;*.ods;*.fods;"
                              "*.sav;*.zsav;*.por;*.dta;*.sas7bdat;*.xpt)|"
                              "*.csv;*.txt;*.dat;*.prn;*.xls;*.xlsx;*.ods;*.fods;*.sav;*.zsav;"
                              "*.por;*.dta;*.sas7bdat;*.xpt|"
                              "Excel Spreadsheets (*.xls)|*.xls|All Files (*.*)|*.*"}));
}

TEST_F(ImportDataFileTest, AnEmptyFileHasNoData)
{
    // A zero-length file is caught before any dialog opens; the single message is the only call
    // made.
    const std::string path = File("empty.txt", "");
    EXPECT_EQ(Import(path), ImportStep::Stay); // the window stays
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "The file you selected, " + path + ", contains no data.");
    EXPECT_EQ(m_ui.messages[0].title, "");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Information);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"message"}));
}

// The extension rule ignores case for "csv", but not for "xls".
TEST_F(ImportDataFileTest, NamesDecideTheCommaSeparatedAndTheUnsupportedCases)
{
    // The dialog is never accepted here. The test checks what the import proposed, and saved in
    // settings, for an upper-case .CSV name.
    Import(File("DATA.CSV", "1,2\n"));
    EXPECT_EQ(m_ui.dialogState.FileType, kFileTypeDelimited);
    EXPECT_EQ(m_ui.dialogState.Delimiter, "<csv>");
    EXPECT_EQ(ScratchSettings::Read("ImportFormat", "Delimiter"), "<csv>");
    EXPECT_EQ(ScratchSettings::Read("ImportFormat", "FileType"), "2");

    m_ui = FakeUi();
    // The old-Excel check is case-sensitive, so OLD.XLS goes on to the text dialog, which is then
    // cancelled.
    EXPECT_EQ(Import(File("OLD.XLS", "1 2\n")), ImportStep::CloseWindow);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"text dialog"}));

    m_ui = FakeUi();
    // A lower-case .xls name that the fake reader does not accept is refused with a message,
    // before any dialog opens.
    EXPECT_EQ(Import(File("old.xls", "1 2\n")), ImportStep::Stay);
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
    // The file has 4 bytes in one line, so the dialog sees a LineEstimate of 1 and a FileLength of
    // 4.
    EXPECT_EQ(Import(path), ImportStep::CloseWindow);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"text dialog"}));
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
    // Header row 1 supplies the labels, so 4 lines give 3 data rows. Column 1 holds 1, an empty
    // cell and 3, so one digit gives I1. Column 2 holds 2.5, 7 and 12.25, so 5 characters with 2
    // decimals give F5.2.
    EXPECT_EQ(Import(File("survey.csv", "q,x\n1,2.5\n,7\n3,12.25\n")), ImportStep::Stay);
    EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"text dialog"}));
    EXPECT_EQ(m_plan.kind, ImportKind::Delimited);
    EXPECT_EQ(m_plan.headerRow, 1);
    ASSERT_EQ(m_project.rowCount(), 3);
    ASSERT_EQ(m_project.columnCount(), 2);
    EXPECT_EQ(m_project.sheet.cellText(3, 2), "12.25");
    EXPECT_EQ(m_project.column(1).label, "q");
    EXPECT_EQ(m_project.column(1).formatCode, "I1");
    EXPECT_EQ(m_project.column(2).formatCode, "F5.2");
    EXPECT_EQ(m_project.sheet.cellKind(2), CellKind::Number);
    EXPECT_EQ(m_project.sheet.numberDecimals(2), 2);
    EXPECT_TRUE(m_project.modified);
    // The caption is the project file's name without its folder.
    EXPECT_EQ(m_project.caption, "survey.bdc");
}

TEST_F(ImportDataFileTest, ATextColumnBecomesSkippedAndWideSheetsWidenTheRowNumbers)
{
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        // Fixed width with a single cut at 2 splits "1 ab" into "1 " and "ab", so column 2 is text
        // of width 2 and is typed X.
        state.FileType = kFileTypeFixed;
        state.SegmentWidths = {2};
    };
    std::string text;
    for (int i = 0; i < 12345; ++i) {
        text += "1 ab\n";
    }
    Import(File("wide.txt", text));
    EXPECT_EQ(m_project.rowCount(), 12345);
    EXPECT_EQ(m_project.column(2).formatCode, "A2");
    EXPECT_EQ(m_project.column(2).typeCode, "X");
    // 12345 rows have five digits and take a row-number width of 6, as ImportRulesTest also shows.
    EXPECT_EQ(ImportedRowNumberWidth(m_project.sheet.lastRowWithData()), 6);
}

TEST_F(ImportDataFileTest, ATextFileThatCannotBeReadKeepsTheWindow)
{
    const std::string path = File("gone.txt", "1 2\n");
    // The file is removed once the dialog has accepted, so the read itself is what fails.
    m_ui.dialog = [&path](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeDelimited;
        state.Delimiter = "<space>";
        std::filesystem::remove(path);
    };
    EXPECT_EQ(Import(path), ImportStep::Stay);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "Cannot read into spreadsheet.");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::None);
    EXPECT_TRUE(IsSheetEmpty(m_project)); // the import command stays on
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
    // About 5 MiB of lines, so the read is still under way when the fake's keepGoing answers no.
    while (text.size() < (std::size_t(5) << 20)) {
        text += "1,2,3,4,5,6,7,8\n";
    }
    EXPECT_EQ(Import(File("big.csv", text)), ImportStep::CloseWindow);
    EXPECT_TRUE(m_ui.messages.empty());
    EXPECT_TRUE(IsSheetEmpty(m_project)); // nothing half-read
}

TEST_F(ImportDataFileTest, AWorkbookWithOneWorksheetIsReadWithoutTheDialog)
{
    // With the program folder set, the workbook listing writes its log to import.log in that
    // folder.
    m_programDir = m_folder.dir();
    m_reader.accepts = true;
    m_reader.names = {"Only"};
    m_project.sheet.setCellKind(1, CellKind::Number, 2);
    // A single worksheet name skips the dialog, so calls stays empty and sheet index 0 is read
    // from handle 7.
    EXPECT_EQ(Import(File("book.xlsx", "PK")), ImportStep::Stay);
    EXPECT_EQ(m_reader.listedLog, m_folder.file("import.log"));
    EXPECT_TRUE(m_reader.listedReplace);
    EXPECT_EQ(m_reader.importedHandle, 7);
    EXPECT_EQ(m_reader.importedIndex, 0);
    EXPECT_TRUE(m_ui.calls.empty());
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
    // Three names open the worksheet dialog with those names, and the answer SheetIndex 2 reaches
    // importSheet unchanged, counting from 0.
    m_reader.names = {"Survey", "Empty", "Notes"};
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeWorkbook;
        state.SheetIndex = 2;
    };
    Import(File("book.xls", "x"));
    EXPECT_EQ(m_ui.calls.front(), "worksheet dialog");
    EXPECT_EQ(m_ui.dialogNames, m_reader.names);
    EXPECT_EQ(m_ui.dialogState.FileType, kFileTypeWorkbook);
    EXPECT_EQ(m_reader.importedIndex, 2);
}

TEST_F(ImportDataFileTest, WorkbookFailuresCloseTheDataWindow)
{
    m_reader.accepts = true;
    // A failed listing is reported as a file-in-use message that names only the file, not its
    // folder.
    m_reader.listOk = false;
    EXPECT_EQ(Import(File("locked.xlsx", "x")), ImportStep::CloseWindow);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text,
              "Cannot load 'locked.xlsx'. If it is open, please close the file from Excel.");
    EXPECT_EQ(m_ui.messages[0].title, "File in Use");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Exclamation);

    m_ui = FakeUi();
    m_reader.listOk = true;
    m_reader.names = {"A"};
    // A failed sheet import is reported with a message, and the project's sheet is left empty.
    m_reader.importOk = false;
    EXPECT_EQ(Import(File("broken.xlsx", "x")), ImportStep::CloseWindow);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "Import did not succeed.");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Exclamation);
    EXPECT_TRUE(IsSheetEmpty(m_project));
}

// An empty worksheet says so and leaves the project as it was: unnamed,
// unmodified, its sheet untouched.
TEST_F(ImportDataFileTest, AnEmptyWorksheetLeavesTheProjectAsItWas)
{
    m_reader.accepts = true;
    m_reader.names = {"Survey", "Empty"};
    m_reader.emptySheet = true;
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.SheetIndex = 1;
    };
    // A copy of the project is taken so the project after import can be compared with it.
    const Project before = m_project;
    EXPECT_EQ(Import(File("book.xlsx", "PK")), ImportStep::Stay);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text,
              "The worksheet 'Empty' in book.xlsx is empty: there is nothing to import.");
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Information);
    EXPECT_EQ(m_project.fileName, "");
    EXPECT_EQ(m_project.caption, before.caption);
    EXPECT_FALSE(m_project.modified);
    EXPECT_EQ(m_project.rowCount(), before.rowCount());
    EXPECT_EQ(m_project.columnCount(), before.columnCount());
    EXPECT_EQ(m_project.column(1).label, "Col 1");
}

// The real reader: the three worksheets in their order; the chosen one fills
// the sheet.
TEST_F(ImportDataFileTest, ImportsAWorksheetOfARealWorkbook)
{
    m_programDir = m_folder.dir();
    m_ui.dialog = [](ImportState& state) {
        state.Accepted = true;
        state.FileType = kFileTypeWorkbook;
        state.SheetIndex = 2;
    };
    WorkbookFiles reader;
    // With the real reader, dialogNames shows the worksheets in file order, and the log lists them
    // numbered from 1, with CR LF line endings.
    Import(kWorkbooks + "three_sheets.ods", reader);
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
    m_programDir = m_folder.dir();
    m_ui.dialog = [](ImportState& state) { state.Accepted = true; };
    const std::string whole = test::ReadBytes(kWorkbooks + "one_sheet.ods");
    // The first half of a real OpenDocument file, saved under a .txt name. The worksheet dialog
    // never opens and no row of data reaches the sheet.
    const std::string path = File("survey.txt", whole.substr(0, whole.size() / 2));
    WorkbookFiles reader;
    EXPECT_EQ(Import(path, reader), ImportStep::CloseWindow);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    // rfind from position 0 checks that the text starts with the prefix.
    EXPECT_EQ(m_ui.messages[0].text.rfind("The workbook " + path + " is damaged: ", 0), 0u)
        << m_ui.messages[0].text;
    EXPECT_EQ(m_ui.messages[0].text.find("Excel"), std::string::npos);
    EXPECT_EQ(m_ui.messages[0].icon, PromptIcon::Exclamation);
    EXPECT_TRUE(m_ui.dialogNames.empty());
    EXPECT_EQ(m_project.sheet.lastRowWithData(), 0);
}

TEST(ImportRulesTest, NamesAndWidths)
{
    // IsCsvName matches a name ending in "csv" in any case, even without a dot, as "datacsv"
    // shows. IsXlsName needs a lower-case ".xls" at the end.
    EXPECT_TRUE(IsCsvName("/d/DATA.CSV"));
    EXPECT_TRUE(IsCsvName("x.Csv"));
    EXPECT_TRUE(IsCsvName("datacsv"));
    EXPECT_FALSE(IsCsvName("x.csv.txt"));
    EXPECT_TRUE(IsXlsName("old.xls"));
    EXPECT_FALSE(IsXlsName("OLD.XLS"));
    EXPECT_FALSE(IsXlsName("new.xlsx"));
    // ImportedProjectPath replaces the extension with .bdc, or adds .bdc when the file name has
    // none; a dot in a folder name is not taken for an extension.
    EXPECT_EQ(ImportedProjectPath("/data/survey.csv"), "/data/survey.bdc");
    EXPECT_EQ(ImportedProjectPath("/data.v2/survey"), "/data.v2/survey.bdc");
    // The width stays at 4 up to 999, then grows with the digits: 1000 has 4 digits and gives 5,
    // and 12345 has 5 digits and gives 6.
    EXPECT_EQ(ImportedRowNumberWidth(0), 4);
    EXPECT_EQ(ImportedRowNumberWidth(999), 4);
    EXPECT_EQ(ImportedRowNumberWidth(1000), 5);
    EXPECT_EQ(ImportedRowNumberWidth(12345), 6);
}

} // namespace
} // namespace brevol
