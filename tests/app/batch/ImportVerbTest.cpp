// End-to-end tests of "brevol-batch import": they run the built executable,
// which lands beside this test program.

#include "project/ProjectFile.h"
#include "tests/common/FakeUserInterface.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace brevol {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

// BREVOL_WORKBOOKS and BREVOL_STATS_DATA must expand to string literals, joined by literal
// concatenation; the slash lets file names be appended.
const std::string kWorkbooks = BREVOL_WORKBOOKS "/";
const std::string kStats = BREVOL_STATS_DATA "/";

struct BatchRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Single-quotes one word for the POSIX shell, writing each embedded ' as '\''.
std::string Quoted(const std::string& arg)
{
    std::string quoted = "'";
    for (const char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class ImportVerbTest : public ::testing::Test
{
protected:
    // Every run is an import, with the verb put before the arguments. Both streams go to the same
    // two files in m_logs, overwritten by each call, so runs must not overlap.
    BatchRun Batch(const std::vector<std::string>& args)
    {
        const auto exe =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "brevol-batch";
        std::string command = Quoted(exe.string()) + " import";
        for (const std::string& arg : args) {
            command += " " + Quoted(arg);
        }
        command += " >" + Quoted(m_logs.file("out")) + " 2>" + Quoted(m_logs.file("err"));
        const int status = std::system(command.c_str());
        // A run ended by a signal reports -1 as its exit code.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(m_logs.file("out")),
                ReadBytes(m_logs.file("err"))};
    }
    std::string File(const std::string& name, const std::string& bytes)
    {
        WriteBytes(m_work.file(name), bytes);
        return m_work.file(name);
    }
    // Reads a written project back through OpenProjectFile, with the fake interface answering any
    // question. The check is an EXPECT, so a failed open still returns the empty project.
    Project Opened(const std::string& path)
    {
        Project project;
        test::FakeUserInterface prompt;
        EXPECT_TRUE(OpenProjectFile(path, project, prompt).ok);
        return project;
    }

    ScratchFolder m_work;
    ScratchFolder m_logs;
    // Initialised from m_work, which is declared above it and so is constructed first.
    std::string m_project = m_work.file("out.bdc");
};

TEST_F(ImportVerbTest, ACsvFileWithAHeaderBecomesAProject)
{
    // stdout is the project path, the row and column counts, and one format code per column. Here
    // the ages give I2, 70.5 and 82.25 give F5.2, and the one-letter text gives A1.
    const BatchRun run = Batch(
        {File("survey.CSV", "Age,Weight,Group\r\n30,70.5,a\r\n41,82.25,b\r\n"), "-o", m_project});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, m_project + "\nrows 2 columns 3\nI2,F5.2,A1\n");
    const Project project = Opened(m_project);
    EXPECT_EQ(project.column(1).label, "Age");
    EXPECT_EQ(project.column(3).label, "Group");
    // The text column is typed X while the numeric ones stay untyped. cellText counts rows and
    // columns from 1, and the header is not a row.
    EXPECT_EQ(project.column(3).typeCode, "X");
    EXPECT_EQ(project.column(1).typeCode, "");
    EXPECT_EQ(project.sheet.cellText(2, 2), "82.25");
    EXPECT_EQ(project.settings.nfac, "1");
}

TEST_F(ImportVerbTest, TextLayoutsFromTheCommandLine)
{
    const std::string fixed = File("fixed.txt", "  12  3.5\n 123 10.25\n   7  1.0\n");
    BatchRun run = Batch({fixed, "-o", m_project}); // --fixed-auto, no header
    EXPECT_EQ(run.out, m_project + "\nrows 3 columns 2\nI3,F5.2\n");

    // Cutting after 2 and 5 characters gives a blank-or-one-digit column, a two-digit column and
    // the rest, matching I1,I2,F5.2. --header 0 keeps the first line as data.
    run = Batch({fixed, "-o", m_project, "--fixed", "2,3", "--header", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, m_project + "\nrows 3 columns 3\nI1,I2,F5.2\n");

    const std::string digits = File("digits.txt", "0110;2.5\n1001;3\n");
    // --initial-digits splits the leading 0110 into four one-digit columns before the 2.5 column.
    run = Batch({digits, "-o", m_project, "--delimiter", ";", "--initial-digits"});
    EXPECT_EQ(run.out, m_project + "\nrows 2 columns 5\nI1,I1,I1,I1,F3.1\n");

    const std::string titled = File("titled.txt", "Survey 2024\nAge Weight\n30 70\n");
    // --header 2 takes the second line as labels and skips the title line above it, leaving one
    // data row.
    run = Batch({titled, "-o", m_project, "--delimiter", "<space>", "--header", "2"});
    EXPECT_EQ(run.out, m_project + "\nrows 1 columns 2\nI2,I2\n");
    EXPECT_EQ(Opened(m_project).column(2).label, "Weight");
}

TEST_F(ImportVerbTest, TokenizerErrorsAreReportedAndTheImportGoesOn)
{
    const BatchRun run = Batch({File("broken.csv", "1,2\n3,\"4\n5,6\n"), "-o", m_project});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "Unterminated quoted string at 2\n");
    EXPECT_EQ(run.out, m_project + "\nrows 3 columns 2\nI1,I1\n");
}

TEST_F(ImportVerbTest, WorksheetsByNumber)
{
    // Without --sheet the first worksheet is read. A number past the last one fails with exit 2,
    // and the message gives the count.
    BatchRun run = Batch({kWorkbooks + "three_sheets.xls", "-o", m_project});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, m_project + "\nrows 40 columns 7\nI1,I1,I1,I2,F4.2,A5,F5.3\n");
    EXPECT_EQ(Opened(m_project).column(5).label, "income");

    run = Batch({kWorkbooks + "three_sheets.ods", "-o", m_project, "--sheet", "3"});
    EXPECT_EQ(run.out, m_project + "\nrows 3 columns 1\nA22\n");

    run = Batch({kWorkbooks + "three_sheets.xlsx", "-o", m_project, "--sheet", "4"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "brevol-batch: worksheet 4 does not exist: " + kWorkbooks +
                           "three_sheets.xlsx has 3 worksheets\n");
}

TEST_F(ImportVerbTest, FailuresExitTwoWithAMessage)
{
    // An empty file, a non-workbook with an .xls name and a missing file each fail with a message
    // naming the source.
    const std::string empty = File("empty.txt", "");
    BatchRun run = Batch({empty, "-o", m_project});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "brevol-batch: The file you selected, " + empty + ", contains no data.\n");

    run = Batch({File("old.xls", "not a workbook"), "-o", m_project});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Brevol cannot import Excel files produced by versions prior to "
                           "Excel97.\nPlease save"),
              std::string::npos);

    run = Batch({m_work.file("missing.csv"), "-o", m_project});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("missing.csv"), std::string::npos);

    const std::string csv = File("data.csv", "1,2\n");
    // Usage mistakes: no -o, --fixed with --fixed-auto, a non-numeric header, sheet 0, and any
    // sheet for a CSV source.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {csv},
             {csv, "-o", m_project, "--fixed", "3", "--fixed-auto"},
             {csv, "-o", m_project, "--header", "x"},
             {csv, "-o", m_project, "--sheet", "0"},
             {csv, "-o", m_project, "--sheet", "1"},
             {csv, "-o", m_project, "--bogus"}}) {
        run = Batch(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
    }

    // A width beyond what the import takes is named as too large.
    run = Batch({csv, "-o", m_project, "--fixed", "3,2147483647"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("brevol-batch: --fixed width 2147483647 is too large (widths go up "
                            "to 32767)\n",
                            0),
              0u)
        << run.err;

    // A cut workbook is damaged, whatever its name, and never read as text;
    // only an Excel 97 file may be one Excel holds open.
    const std::string ods = ReadBytes(kWorkbooks + "one_sheet.ods");
    // Half of a valid .ods, under a workbook name and under a CSV name, must both be reported as a
    // damaged workbook with no Excel message.
    for (const char* name : {"cut.ods", "cut.csv"}) {
        const std::string cut = File(name, ods.substr(0, ods.size() / 2));
        run = Batch({cut, "-o", m_project});
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err.rfind("brevol-batch: The workbook " + cut + " is damaged: ", 0), 0u)
            << run.err;
        EXPECT_EQ(run.err.find("Excel"), std::string::npos) << run.err;
    }
    // None of the failures above may have created the project.
    EXPECT_FALSE(std::filesystem::exists(m_project));

    // A project is never written over a pipe or through a link to a device.
    const std::string pipe = m_work.file("pipe.bdc");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = m_work.file("device.bdc");
    std::filesystem::create_symlink("/dev/null", device);
    for (const std::string& target : {pipe, device}) {
        run = Batch({csv, "-o", target});
        EXPECT_EQ(run.exitCode, 2) << target;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("it is not a regular file"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_symlink(device));
    EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status("/dev/null")));

    // A project written over its own source would destroy it.
    run = Batch({csv, "-o", csv});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadBytes(csv), "1,2\n");
    EXPECT_FALSE(std::filesystem::exists(m_project));
}

// Statistics programs' data files: one of each kind, known by content; a
// variable's name labels its column as a header row would.
TEST_F(ImportVerbTest, StatisticalDataFiles)
{
    // Expected stdout after the project path: the counts, then the format codes. The empty Stata
    // file gives zero rows and columns and an empty code line.
    const std::string mixed = "\nrows 4 columns 8\nI1,F15.1,I1,A10,A19,A8,A6,I1\n";
    const std::string stata = "\nrows 4 columns 8\nI1,F15.1,I1,A10,A19,F7.1,A8,I1\n";
    const struct
    {
        const char* file;
        std::string out;
    } cases[] = {
        {"haven_mixed.sav", mixed},
        {"haven_mixed.zsav", mixed},
        {"haven_mixed.sas7bdat", mixed},
        {"haven_mixed_v13.dta", stata},
        {"haven_mixed_v8.xpt", "\nrows 4 columns 8\nI1,F15.1,I1,A10,A19,A8,A8,I1\n"},
        {"haven_empty.dta", "\nrows 0 columns 0\n\n"},
    };
    for (const auto& c : cases) {
        const BatchRun run = Batch({kStats + c.file, "-o", m_project});
        EXPECT_EQ(run.exitCode, 0) << c.file << run.err;
        EXPECT_EQ(run.out, m_project + c.out) << c.file;
    }

    // Known by its signature whatever its name: never read as text.
    const std::string disguised = m_work.file("survey.csv");
    std::filesystem::copy_file(kStats + "haven_mixed.sav", disguised);
    BatchRun run = Batch({disguised, "-o", m_project});
    EXPECT_EQ(run.out, m_project + mixed);
    const Project project = Opened(m_project);
    const std::vector<std::string> labels{"id",    "score", "answer", "when",
                                          "stamp", "clock", "text",   "a_very_l"};
    for (int c = 1; c <= project.columnCount(); ++c) {
        EXPECT_EQ(project.column(c).label, labels[static_cast<std::size_t>(c - 1)]);
    }
    EXPECT_EQ(project.sheet.cellText(1, 7), "caf\xC3\xA9");

    // Text layout options are refused for such a file, and the message names the file and its
    // kind.
    run = Batch({disguised, "-o", m_work.file("x.bdc"), "--header", "1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "brevol-batch: --delimiter, --initial-digits, --fixed, --fixed-auto, "
                       "--header and --sheet do not go with SPSS data files; " +
                           disguised + " is one\n");
}

// A damaged data file fails with the reader's message naming it; the
// project already there stays as it was.
TEST_F(ImportVerbTest, ADamagedDataFileLeavesTheProjectAlone)
{
    // The last 40 bytes are cut from haven_mixed_plain.sav. A good import first creates the
    // project, so its bytes can be compared after the failed one.
    const std::string whole = ReadBytes(kStats + "haven_mixed_plain.sav");
    const std::string cut = File("cut.sav", whole.substr(0, whole.size() - 40));
    ASSERT_EQ(Batch({kStats + "haven_mixed.sav", "-o", m_project}).exitCode, 0);
    const std::string before = ReadBytes(m_project);
    const BatchRun run = Batch({cut, "-o", m_project});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // The error starts with the quoted path of the damaged file.
    EXPECT_EQ(run.err.rfind("brevol-batch: \"" + cut + "\": ", 0), 0u) << run.err;
    EXPECT_EQ(ReadBytes(m_project), before);
}

} // namespace
} // namespace brevol
