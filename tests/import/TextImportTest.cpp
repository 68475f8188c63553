/*
 * Checks ReadTextIntoSheet, which reads delimited or fixed-width text into a Project's sheet.
 * RecordingObserver records progress reports, tokenizer errors and counts of passed-over faults,
 * and answers faults from a queue. The fixture's Import writes the bytes to a scratch file, reads
 * them into a new project, keeps the ImportState as the read left it, and trims the sheet to its
 * data. Tests then compare the sheet through Cells.
 */
#include "import/TextImport.h"

#include "import/ColumnFormats.h"
#include "project/ProjectOperations.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace brevol {
namespace {

using test::ScratchFolder;
using test::WriteBytes;

class RecordingObserver : public TextImportObserver
{
public:
    // Records each report and returns !cancel, so setting cancel makes a read stop at its first
    // report.
    bool keepGoing(std::uint64_t done, std::uint64_t total) override
    {
        reports.emplace_back(done, total);
        return !cancel;
    }
    // Gives the queued answers in order; once they run out, every later fault is answered with
    // ShowNext.
    LineFaultAnswer tokenizerError(const std::string& message) override
    {
        errors.push_back(message);
        if (answers.empty()) {
            return LineFaultAnswer::ShowNext;
        }
        const LineFaultAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void faultsPassedOver(std::uint64_t faultyLines) override { passedOver.push_back(faultyLines); }

    bool cancel = false;
    std::vector<LineFaultAnswer> answers; // then ShowNext
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    std::vector<std::string> errors;
    std::vector<std::uint64_t> passedOver;
};

// The project's cells as rows of texts, with row and column numbers starting at 1.
std::vector<std::vector<std::string>> Cells(const Project& project)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= project.rowCount(); ++r) {
        rows.emplace_back();
        for (int c = 1; c <= project.columnCount(); ++c) {
            rows.back().emplace_back(project.sheet.cellText(r, c));
        }
    }
    return rows;
}

class TextImportTest : public ::testing::Test
{
protected:
    // The state is passed by value and copied into m_state after the read, so tests can see what
    // the read changed, such as grown SegmentWidths. The trim makes the counts follow the data and
    // not the size of a new project.
    ImportOutcome Import(const std::string& bytes, ImportState state)
    {
        WriteBytes(m_path, bytes);
        m_project = NewProject();
        const ImportOutcome outcome = ReadTextIntoSheet(m_path, state, m_project, m_observer);
        m_state = state;
        TrimSheetToData(m_project);
        return outcome;
    }

    // Builds a delimited state; a header row of 0 reads every line as data.
    static ImportState Delimited(const std::string& delimiter, int headerRow = 0)
    {
        ImportState state;
        state.FileType = kFileTypeDelimited;
        state.Delimiter = delimiter;
        state.HeaderRow = headerRow;
        return state;
    }

    ScratchFolder m_folder;
    std::string m_path = m_folder.file("data.txt");
    Project m_project;
    ImportState m_state;
    RecordingObserver m_observer;
};

TEST_F(TextImportTest, DelimitedLinesFillRowsAndProposeFormats)
{
    // Filling row 2's empty first field keeps the rows lined up.
    ASSERT_TRUE(Import("1,2.5\r\n,7\r\n3,12.25\r\n", Delimited("<csv>")).ok);
    EXPECT_EQ(Cells(m_project),
              (std::vector<std::vector<std::string>>{{"1", "2.5"}, {"", "7"}, {"3", "12.25"}}));
    // "I1" fits the one-digit integers of column 1, and "F5.2" fits "12.25", which is five
    // characters with two decimals.
    InferColumnFormats(m_project, -1);
    EXPECT_EQ(m_project.column(1).formatCode, "I1");
    EXPECT_EQ(m_project.column(2).formatCode, "F5.2");
}

TEST_F(TextImportTest, EmptyLinesKeepTheirRowsAndFieldsAreTrimmed)
{
    // Fields lose their blanks, shorter lines are padded with empty cells to the widest line, and
    // the empty line keeps its row.
    ASSERT_TRUE(Import("a;b\n c ; d \n\n1;2;3\n", Delimited(";")).ok);
    EXPECT_EQ(Cells(m_project),
              (std::vector<std::vector<std::string>>{
                  {"a", "b", ""}, {"c", "d", ""}, {"", "", ""}, {"1", "2", "3"}}));
}

TEST_F(TextImportTest, NewColumnsAreLabelledAfterTheirNumber)
{
    ImportState state = Delimited("<tab>");
    WriteBytes(m_path, std::string(20, '\n') + std::string(24, '\t') + "x\n");
    Project project = NewProject(); // 20 columns
    // Read directly, without Import, so the sheet is not trimmed and keeps its 20 rows grown by
    // one.
    ASSERT_TRUE(ReadTextIntoSheet(m_path, state, project, m_observer).ok);
    EXPECT_EQ(project.columnCount(), 25);
    EXPECT_EQ(project.column(21).label, "Col 21");
    EXPECT_EQ(project.column(25).label, "Col 25");
    EXPECT_EQ(project.rowCount(), 21); // line 21 grew the 20 rows to 21
}

TEST_F(TextImportTest, TokenizerErrorsAreReportedAndTheLineKept)
{
    ASSERT_TRUE(Import("1,2\n3,\"4\n5,6\n", Delimited("<csv>")).ok);
    EXPECT_EQ(m_observer.errors, (std::vector<std::string>{"Unterminated quoted string at 2"}));
    EXPECT_EQ(Cells(m_project),
              (std::vector<std::vector<std::string>>{{"1", "2"}, {"3", ""}, {"5", "6"}}));
}

// Every line of a file can be faulty: the user's answer to a fault goes on,
// goes on without further questions (and learns the count at the end), or
// cancels.
TEST_F(TextImportTest, TheAnswerToAFaultGoesOnQuietlyOrCancels)
{
    std::string bytes;
    // Every one of the 2000 lines has a stray quote, so every line is a fault.
    for (int line = 1; line <= 2000; ++line) {
        bytes += std::to_string(line) + ",a\"b\n";
    }
    using A = LineFaultAnswer;
    struct Case
    {
        const char* name;
        std::vector<A> answers;
        std::size_t asked;
        std::vector<std::uint64_t> passedOver;
        bool cancelled;
    };
    // GoOnQuietly stops the questions and reports a single count of 2000, which includes the lines
    // already asked about. Cancel ends the read with no count.
    const Case cases[] = {
        {"quiet at once", {A::GoOnQuietly}, 1, {2000}, false},
        {"quiet at the third", {A::ShowNext, A::ShowNext, A::GoOnQuietly}, 3, {2000}, false},
        {"every one shown", std::vector<A>(2000, A::ShowNext), 2000, {}, false},
        {"cancelled at the second", {A::ShowNext, A::Cancel}, 2, {}, true},
    };
    for (const Case& c : cases) {
        m_observer = RecordingObserver();
        m_observer.answers = c.answers;
        const ImportOutcome outcome = Import(bytes, Delimited("<csv>"));
        EXPECT_EQ(outcome.cancelled, c.cancelled) << c.name;
        EXPECT_EQ(outcome.ok, !c.cancelled) << c.name;
        EXPECT_EQ(m_observer.errors.size(), c.asked) << c.name;
        EXPECT_EQ(m_observer.passedOver, c.passedOver) << c.name;
        if (!c.cancelled) {
            EXPECT_EQ(m_project.sheet.cellText(2000, 1), "2000") << c.name;
        }
    }
    EXPECT_EQ(FaultyLinesMessage(2000), "2000 lines of the file had a fault; of each, the fields "
                                        "before the fault were read.");
}

TEST_F(TextImportTest, InitialDigitsSplitTheFirstField)
{
    ImportState state = Delimited("<csv>");
    // InitialSeg = 1 splits the first field into one column per digit, "0110" into 0, 1, 1, 0, and
    // the fields after it move right.
    state.InitialSeg = 1;
    ASSERT_TRUE(Import("0110,2.5\n7,1\n", state).ok);
    EXPECT_EQ(Cells(m_project), (std::vector<std::vector<std::string>>{{"0", "1", "1", "0", "2.5"},
                                                                       {"7", "1", "", "", ""}}));
}

TEST_F(TextImportTest, FixedColumnsCutAtTheWidthsAndGrowByEight)
{
    ImportState state;
    state.FileType = kFileTypeFixed;
    state.SegmentWidths = {4, 8};
    // Past the given widths, text is cut in further pieces of 8: the 23-character last line gives
    // "   7", "  1.0 ta", "il and m" and "ore".
    ASSERT_TRUE(Import("  12  3.5\n 123 10.25\n   7  1.0 tail and more\n", state).ok);
    EXPECT_EQ(Cells(m_project),
              (std::vector<std::vector<std::string>>{{"12", "3.5", "", ""},
                                                     {"123", "10.25", "", ""},
                                                     {"7", "1.0 ta", "il and m", "ore"}}));
    // The read appends the two widths of 8 it added to the state.
    EXPECT_EQ(m_state.SegmentWidths, (std::vector<int>{4, 8, 8, 8}));
}

// The header line names the columns and is not data; the lines above it are
// not read either.
TEST_F(TextImportTest, AHeaderRowLabelsTheColumns)
{
    ASSERT_TRUE(Import("Survey 2024\nAge Weight  Educational Extra\n30 70\n41 82.5\n",
                       Delimited("<space>", 2))
                    .ok);
    EXPECT_EQ(Cells(m_project),
              (std::vector<std::vector<std::string>>{{"30", "70"}, {"41", "82.5"}}));
    EXPECT_EQ(m_project.column(1).label, "Age");
    EXPECT_EQ(m_project.column(2).label, "Weight");

    // An empty header field keeps the numbered label "Col 2".
    ASSERT_TRUE(Import("a,,c\n1,2,3\n", Delimited("<csv>", 1)).ok);
    EXPECT_EQ(m_project.column(1).label, "a");
    EXPECT_EQ(m_project.column(2).label, "Col 2");
    EXPECT_EQ(m_project.column(3).label, "c");
}

TEST_F(TextImportTest, FailsOnFilesItCannotReadOrHold)
{
    ImportState state = Delimited("<csv>");
    Project project = NewProject();
    // A missing file fails with a message naming it, and an empty file fails too.
    ImportOutcome outcome =
        ReadTextIntoSheet(m_folder.file("missing.csv"), state, project, m_observer);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find("missing.csv"), std::string::npos);

    outcome = Import("", state);
    EXPECT_FALSE(outcome.ok);

    // A link to /dev/zero and a FIFO are refused before any reading, since neither is a regular
    // file.
    std::filesystem::create_symlink("/dev/zero", m_folder.file("zero.csv"));
    ASSERT_EQ(::mkfifo(m_folder.file("pipe.csv").c_str(), 0600), 0);
    for (const char* name : {"zero.csv", "pipe.csv"}) {
        outcome = ReadTextIntoSheet(m_folder.file(name), state, project, m_observer);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, "cannot read " + m_folder.file(name) + ": not a regular file");
    }

    // A hundred thousand values on line 10,000 would make a sheet of a
    // billion cells: refused before memory runs out.
    std::string values;
    for (int i = 0; i < 100000; ++i) {
        values += "1,";
    }
    outcome = Import(std::string(9999, '\n') + values + "\n", state);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find("too large"), std::string::npos);
}

// A line of a hundred thousand fields above a hundred thousand empty lines
// (200 KB) takes memory for its texts, not for a rectangle of ten billion
// cells; blank fields make no columns at all.
TEST_F(TextImportTest, MemoryFollowsTheTextsNotTheLongestLineTimesTheLines)
{
    ImportState state = Delimited("<csv>");
    // 100000 blank fields make no columns, so the sheet stays under 1 MiB.
    ASSERT_TRUE(Import(std::string(100000, ',') + std::string(100000, '\n'), state).ok);
    EXPECT_EQ(m_project.columnCount(), 0);
    EXPECT_LT(m_project.sheet.allocatedBytes(), std::size_t(1) << 20);

    std::string values;
    for (int i = 0; i < 100000; ++i) {
        values += "7,";
    }
    // 100000 values on one line make 100000 columns in one row after the trim, below 64 MiB.
    ASSERT_TRUE(Import(values + std::string(100000, '\n'), state).ok);
    EXPECT_EQ(m_project.columnCount(), 100000);
    EXPECT_EQ(m_project.rowCount(), 1);
    EXPECT_EQ(m_project.sheet.cellText(1, 100000), "7");
    EXPECT_LT(m_project.sheet.allocatedBytes(), std::size_t(64) << 20);
}

TEST_F(TextImportTest, LongReadsReportProgressAndCanBeCancelled)
{
    std::string text;
    // Grows the text to at least 9 MiB, so the read reports progress at least twice, each time
    // against the file size as the total.
    while (text.size() < (std::size_t(9) << 20)) {
        text += "1,2,3,4,5,6,7,8,9,10\n";
    }
    ImportState state = Delimited("<csv>");
    EXPECT_TRUE(Import(text, state).ok);
    ASSERT_GE(m_observer.reports.size(), 2u);
    EXPECT_EQ(m_observer.reports.front().second, text.size());

    // With cancel set, the first report stops the read, and the outcome is cancelled and not ok.
    m_observer.cancel = true;
    const ImportOutcome cancelled = Import(text, state);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
}

} // namespace
} // namespace brevol
