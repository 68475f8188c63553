/*
 * Exercises the project file through four entry points. SaveProject and SerializeProject write a
 * JSON document whose lines end in CR LF. OpenProjectFile reads such a document from disk and
 * ParseProject reads it from bytes, each into a Project. Most tests build a project, save or
 * serialize it, then reopen or parse the result and check content, packed settings, formulas and
 * flags. Failing cases must leave the target project unchanged. A scratch folder holds the written
 * files, a fake user interface records the prompts it is shown, and injected faults make chosen
 * save steps fail.
 */
#include "project/ProjectFile.h"

#include "common/FakeUserInterface.h"
#include "common/FileBytes.h"
#include "common/InjectedFileFaults.h"
#include "common/ScratchFolder.h"
#include "project/ProjectOperations.h"
#include "project/SheetFormulas.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace brevol {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixture files such as good.bdc are read from the files folder under BREVOL_TEST_DATA.
const std::string kFiles = std::string(BREVOL_TEST_DATA) + "/files/";

using test::ReadBytes;
using test::WriteBytes;

// GoogleTest creates a fresh fixture for each test, so path() names files inside that test's own
// scratch folder.
class ProjectFileTest : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return m_folder.file(name); }

    test::ScratchFolder m_folder;
    test::FakeUserInterface m_ui; // answers the newer-version warning with OK
    // Lets a test choose one file step to fail during SaveProject.
    test::InjectedFileFaults m_faults;
};

// A project whose every cell, header and setting is worth keeping, with data
// in its last row and last column so that trimming keeps its shape.
Project RichProject()
{
    Project project = NewProject();
    project.sheet.setRowCount(6);
    project.sheet.setColumnCount(5);
    const char* types[] = {"R", "R", "C", "F", "X"};
    const char* labels[] = {"Resp 1", "smoker", "Cov 1", "freq", ""};
    const char* formats[] = {"I1", "i2", "F8.3", "f5.4", "A12"};
    for (int c = 1; c <= 5; ++c) {
        project.column(c) = {types[c - 1], labels[c - 1], formats[c - 1]};
    }
    // The last column's texts hold quotes, a backslash, bytes above 0x7F, CR LF and a tab, an
    // embedded NUL and surrounding spaces. The length-8 constructor is what keeps the NUL inside
    // its string. Each of these must survive escaping in the file.
    const std::string tricky[] = {"\"quoted\"",
                                  "back\\slash",
                                  "caf\xE9 \xFF\x80",
                                  "line\r\nbreak\ttab",
                                  std::string("nul\0byte", 8),
                                  "  padded  "};
    for (int r = 1; r <= 6; ++r) {
        // Columns 2 and 4 each have one odd row, an empty cell in row 3 and "abc" in row 4, so the
        // column formats meet a blank and a non-number.
        project.sheet.setCellText(r, 1, r % 2 ? "1" : "0");
        project.sheet.setCellText(r, 2, r == 3 ? "" : "1.0");
        project.sheet.setCellText(r, 3, std::to_string(r * 1.25));
        project.sheet.setCellText(r, 4, r == 4 ? "abc" : "0.5");
        project.sheet.setCellText(r, 5, tricky[r - 1]);
    }
    project.settings.title = "Survey \"2\" \xE9t\xE9";
    project.settings.nfac = "2";
    project.settings.itn = "40";
    project.settings.factorNames = {"General", "Speed"};
    // Formats are applied before saving so that the expected project already holds whatever
    // formatting changes. Opening also applies formats, so the reopened project can match it.
    ApplyAllColumnFormats(project);
    return project;
}

// The sizes are asserted first, so the loops below never index past the smaller project. fileName,
// caption and modified are not compared here, so each caller checks those itself.
void ExpectSameContent(const Project& actual, const Project& expected)
{
    ASSERT_EQ(actual.rowCount(), expected.rowCount());
    ASSERT_EQ(actual.columnCount(), expected.columnCount());
    for (int c = 1; c <= expected.columnCount(); ++c) {
        EXPECT_EQ(actual.column(c), expected.column(c)) << "column " << c;
        EXPECT_EQ(actual.sheet.cellKind(c), expected.sheet.cellKind(c)) << "column " << c;
        EXPECT_EQ(actual.sheet.numberDecimals(c), expected.sheet.numberDecimals(c));
        for (int r = 1; r <= expected.rowCount(); ++r) {
            EXPECT_EQ(actual.sheet.cellText(r, c), expected.sheet.cellText(r, c))
                << "row " << r << " column " << c;
        }
    }
    EXPECT_EQ(actual.settings, expected.settings);
}

TEST_F(ProjectFileTest, RoundTripKeepsEverything)
{
    Project project = RichProject();
    // Setting the flag first shows that a save leaves it as it was.
    project.modified = true;
    const Result saved = SaveProject(project, path("rich.bdc"));
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_TRUE(project.modified) << "saving alone does not clear the flag";

    Project reopened = NewProject();
    // The target starts out modified so the test can see opening clear the flag.
    reopened.modified = true;
    test::FakeUserInterface prompt;
    const OpenedProject opened = OpenProjectFile(path("rich.bdc"), reopened, prompt);
    ASSERT_TRUE(opened.ok) << opened.message;
    ExpectSameContent(reopened, project);
    EXPECT_EQ(reopened.fileName, path("rich.bdc"));
    EXPECT_EQ(reopened.caption, "rich.bdc");
    EXPECT_FALSE(reopened.modified);
    // Opening a file written by the same version shows no prompt.
    EXPECT_TRUE(prompt.asked.empty());

    // Saving the reopened project writes the same bytes again.
    EXPECT_EQ(SerializeProject(reopened), ReadBytes(path("rich.bdc")));
}

// A file of more than a few megabytes fills the sheet on a second thread:
// the sheet must be the one the rows describe, and a file cut short must
// still fail cleanly while that thread is at work.
TEST_F(ProjectFileTest, LargeFilesOpenAlikeAndFailCleanly)
{
    Project project = NewProject();
    // 240,000 rows of six columns make a file larger than the 9 MiB the check below demands.
    const int rows = 240'000;
    project.sheet.setRowCount(rows);
    project.sheet.setColumnCount(6);
    for (int r = 1; r <= rows; ++r) {
        project.sheet.setCellText(r, 1, r % 2 ? "1" : "0");
        project.sheet.setCellText(r, 2, std::to_string(r * 7 % 1000));
        if (r % 3 != 0) {
            project.sheet.setCellText(r, 3, std::to_string(r) + ".25");
        }
        // Every thousandth row holds a 300-byte text, so long cells appear among short ones.
        project.sheet.setCellText(r, 4, r % 1000 == 0 ? std::string(300, 'x') : "caf\xE9");
        if (r % 5 == 0) {
            project.sheet.setCellText(r, 6, "last");
        }
    }
    // Column 5 stays empty, but text in the last row of column 6 keeps trimming on reopening from
    // changing the sheet's shape.
    project.sheet.setCellText(rows, 6, "end");
    ApplyColumnFormats(project, -1);
    ASSERT_TRUE(SaveProject(project, path("large.bdc")).ok);
    const std::string bytes = ReadBytes(path("large.bdc"));
    // 9 << 20 is 9 MiB.
    ASSERT_GT(bytes.size(), std::size_t(9) << 20); // beyond the size that starts the thread

    Project reopened;
    ASSERT_TRUE(OpenProjectFile(path("large.bdc"), reopened, m_ui).ok);
    ExpectSameContent(reopened, project);

    // Keeping two thirds of the bytes ends the document partway through, so the parse fails while
    // the rows are being read.
    WriteBytes(path("cut.bdc"), bytes.substr(0, bytes.size() * 2 / 3));
    // The target holds RichProject content. After the failure it must still equal a freshly built
    // RichProject, so nothing from the cut file may reach it.
    Project untouched = RichProject();
    const OpenedProject cut = OpenProjectFile(path("cut.bdc"), untouched, m_ui);
    EXPECT_FALSE(cut.ok);
    EXPECT_THAT(cut.message, HasSubstr("damaged or incomplete"));
    ExpectSameContent(untouched, RichProject());
}

TEST_F(ProjectFileTest, PacksTheSettingsIntoTheAttributes)
{
    Project project = NewProject();
    project.sheet.setColumnCount(10);
    // The aggregate order is title, nfac, itn and then factor names, the same fields RichProject
    // sets one by one.
    project.settings = {"Survey 2", "2", "25", {"F1", "F2"}};
    const auto json = nlohmann::json::parse(SerializeProject(project));
    // The row header's format holds a version number, a space and the title. Its note holds itn, a
    // comma and a space, then nfac. Factor names fill the column notes in order, and the remaining
    // notes are empty.
    EXPECT_EQ(json["rowHeader"]["format"], "100 Survey 2");
    EXPECT_EQ(json["rowHeader"]["note"], "25, 2");
    EXPECT_EQ(json["columns"][0]["note"], "F1");
    EXPECT_EQ(json["columns"][1]["note"], "F2");
    EXPECT_EQ(json["columns"][2]["note"], "");
    EXPECT_EQ(json["columns"].size(), 10u);
    // All ten columns are written even with no text, with default labels such as "Col 10", and all
    // 20 rows are listed. Serializing does not trim blank rows or columns, whereas opening does.
    EXPECT_EQ(json["columns"][9]["label"], "Col 10");
    EXPECT_EQ(json["rowCount"], 20);
    EXPECT_EQ(json["rows"].size(), 20u);
}

TEST_F(ProjectFileTest, WritesTheDocumentedLayout)
{
    Project project = NewProject();
    project.sheet.setRowCount(2);
    project.sheet.setColumnCount(2);
    project.column(1) = {"R", "Resp 1", "I1"};
    project.sheet.setCellText(1, 1, "1");
    project.sheet.setCellText(2, 2, "x\"y");
    project.settings.title = "T";
    // Each row array stops at its last non-empty cell, so row 1 is ["1"] while row 2 keeps its
    // leading empty string. Quotes inside text are escaped with a backslash. With one factor by
    // default, column 1's note is "Factor 1".
    EXPECT_EQ(SerializeProject(project),
              "{\r\n"
              "  \"fileType\": \"Brevol project\",\r\n"
              "  \"rowCount\": 2,\r\n"
              "  \"columnCount\": 2,\r\n"
              "  \"rowHeader\": {\"format\": \"100 T\", \"note\": \"25, 1\"},\r\n"
              "  \"columns\": [\r\n"
              "    {\"type\": \"R\", \"label\": \"Resp 1\", \"format\": \"I1\", \"note\": \"Factor "
              "1\"},\r\n"
              "    {\"type\": \"\", \"label\": \"Col 2\", \"format\": \"\", \"note\": \"\"}\r\n"
              "  ],\r\n"
              "  \"rows\": [\r\n"
              "    [\"1\"],\r\n"
              "    [\"\", \"x\\\"y\"]\r\n"
              "  ]\r\n"
              "}\r\n");
}

TEST_F(ProjectFileTest, MoreFactorsThanColumnsAreCutToTheColumns)
{
    Project project = NewProject();
    project.sheet.setColumnCount(3);
    // Text in row 20 of column 3 keeps the last row and column in use, so opening does not trim
    // the sheet below three columns.
    project.sheet.setCellText(20, 3, "1");
    project.settings.nfac = "5";
    project.settings.factorNames = {"A", "B", "C", "D", "E"};
    ASSERT_TRUE(SaveProject(project, path("five.bdc")).ok);
    Project reopened;
    ASSERT_TRUE(OpenProjectFile(path("five.bdc"), reopened, m_ui).ok);
    // nfac comes back lowered to the column count and the extra names are dropped, because each
    // factor name lives in a column note.
    EXPECT_EQ(reopened.settings.nfac, "3");
    EXPECT_THAT(reopened.settings.factorNames, ElementsAre("A", "B", "C"));
}

TEST_F(ProjectFileTest, EmptyItnAndEmptyNfac)
{
    Project project = NewProject();
    project.sheet.setCellText(1, 1, "1");
    // A blank itn is written as nothing before the comma, which gives the note ", 1", and it reads
    // back as an empty string.
    project.settings.itn = "  ";
    project.settings.nfac = "";
    ASSERT_TRUE(SaveProject(project, path("empty.bdc")).ok);
    // SaveProject changes the project it is given: the empty nfac becomes "1" in the project as
    // well as in the file.
    EXPECT_EQ(project.settings.nfac, "1") << "an empty factor count is stored as 1";
    const auto json = nlohmann::json::parse(ReadBytes(path("empty.bdc")));
    EXPECT_EQ(json["rowHeader"]["note"], ", 1");
    Project reopened;
    ASSERT_TRUE(OpenProjectFile(path("empty.bdc"), reopened, m_ui).ok);
    EXPECT_EQ(reopened.settings.itn, "");
    EXPECT_EQ(reopened.settings.nfac, "1");
}

TEST_F(ProjectFileTest, OpeningTrimsAndAppliesFormats)
{
    Project project;
    ASSERT_TRUE(OpenProjectFile(kFiles + "good.bdc", project, m_ui).ok);
    EXPECT_EQ(project.rowCount(), 3);
    EXPECT_EQ(project.columnCount(), 4);
    EXPECT_EQ(project.settings.title, "Smoking survey");
    EXPECT_EQ(project.settings.itn, "30");
    EXPECT_EQ(project.settings.nfac, "2");
    EXPECT_THAT(project.settings.factorNames, ElementsAre("General", "Speed"));
    EXPECT_EQ(project.column(2).label, "cough");
    EXPECT_EQ(project.sheet.cellKind(3), CellKind::Number);
    EXPECT_EQ(project.sheet.numberDecimals(3), 2);
    // The display text shows the two decimals column 3's format asks for, while cellText keeps
    // "34.5" as it was stored.
    EXPECT_EQ(project.sheet.displayText(1, 3), "34.50");
    EXPECT_EQ(project.sheet.cellText(1, 3), "34.5");
    // The blank cell counts as one of the distinct values.
    EXPECT_THAT(DistinctColumnValues(project, 3), ElementsAre("", "34.5", "51"));

    // Blank trailing rows and columns go; an "A" column becomes "X".
    Project padded = NewProject();
    padded.sheet.setCellText(2, 2, "v");
    padded.column(2).typeCode = "C";
    padded.column(2).formatCode = "A3";
    ASSERT_TRUE(SaveProject(padded, path("padded.bdc")).ok);
    // Opening into the same project it was saved from replaces that project's content, so the
    // checks see only what the file gives after trimming.
    ASSERT_TRUE(OpenProjectFile(path("padded.bdc"), padded, m_ui).ok);
    EXPECT_EQ(padded.rowCount(), 2);
    EXPECT_EQ(padded.columnCount(), 2);
    EXPECT_EQ(padded.column(2).typeCode, "X");
}

TEST_F(ProjectFileTest, NewerVersionWarnsAndStillLoads)
{
    EXPECT_EQ(DottedVersion(100), "1.0.0");
    EXPECT_EQ(DottedVersion(101), "1.0.1");
    // Each digit of the number becomes one dotted part: 100 gives 1.0.0 and 1234 gives 1.2.3.4.
    EXPECT_EQ(DottedVersion(1234), "1.2.3.4");

    Project project;
    test::FakeUserInterface prompt;
    const OpenedProject opened = OpenProjectFile(kFiles + "newer-version.bdc", project, prompt);
    ASSERT_TRUE(opened.ok);
    const std::string& warning = opened.warning;
    const std::string expected = "The file was saved with a newer version of Brevol and so "
                                 "restoration will be incomplete. Brevol version 1.0.1 or newer "
                                 "should be used.";
    EXPECT_EQ(warning, expected);
    // The warning is returned in the result and also shown exactly once through the user
    // interface, as an exclamation prompt with only an OK button.
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, expected);
    EXPECT_EQ(prompt.asked[0].title, "File Format Warning");
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(project.settings.title, "Smoking survey");
    EXPECT_EQ(project.rowCount(), 3);
}

TEST_F(ProjectFileTest, OddSettingsAttributesFallBack)
{
    struct Case
    {
        const char* format;
        const char* note;
        const char* title;
        const char* itn;
        const char* nfac;
        bool warns;
    };
    // Each case gives a format and a note, then the expected title, itn, nfac and whether a
    // warning appears. A version that is not a number, or 99, loads without a warning, while 200
    // warns. "24.6, 1.5" gives itn 25 and nfac 2. An itn of 99999 becomes empty, and an nfac of
    // -3, 40000 or "y" falls back to 1.
    const Case cases[] = {
        {"100 T", "25, 2", "T", "25", "2", false},
        {"100", "25", "", "25", "1", false}, // no title, no ","
        {"", "", "", "", "1", false},        // nothing at all
        {"abc Title", "x, y", "Title", "", "1", false},
        {"99  Old", "24.6, 1.5", "Old", "25", "2", false},
        {"200 New", "7, -3", "New", "7", "1", true},
        {"100 T", "99999, 3", "T", "", "3", false},
        {"100 T", "25, 40000", "T", "25", "1", false},
    };
    for (const Case& c : cases) {
        nlohmann::json json = nlohmann::json::parse(ReadBytes(kFiles + "good.bdc"));
        json["rowHeader"]["format"] = c.format;
        json["rowHeader"]["note"] = c.note;
        WriteBytes(path("odd.bdc"), json.dump());
        Project project;
        const OpenedProject opened = OpenProjectFile(path("odd.bdc"), project, m_ui);
        ASSERT_TRUE(opened.ok) << c.format;
        const std::string& warning = opened.warning;
        EXPECT_EQ(project.settings.title, c.title) << c.format;
        EXPECT_EQ(project.settings.itn, c.itn) << c.note;
        EXPECT_EQ(project.settings.nfac, c.nfac) << c.note;
        // The number of factor names follows the final nfac, so a fallback to 1 leaves one name.
        EXPECT_EQ(project.settings.factorNames.size(), std::stoul(c.nfac)) << c.note;
        EXPECT_EQ(!warning.empty(), c.warns) << c.format;
    }
}

TEST_F(ProjectFileTest, BadFilesFailCleanlyAndLeaveTheProjectAlone)
{
    const char* files[] = {"missing.bdc",           "empty.bdc",
                           "truncated.bdc",         "not-json.bdc",
                           "foreign.bdc",           "other-file-type.bdc",
                           "wrong-field-types.bdc", "wrong-cell-type.bdc",
                           "huge-row-count.bdc",    "row-count-mismatch.bdc",
                           "missing-columns.bdc",   "too-many-cells.bdc",
                           "wide-character.bdc"};
    for (const char* file : files) {
        Project project = RichProject();
        // The file name and the modified flag are set so the test can see that a failed opening
        // changes neither.
        SetFileName(project, "/keep/me.bdc");
        project.modified = true;
        const Project before = project;
        test::FakeUserInterface prompt;
        const OpenedProject opened = OpenProjectFile(kFiles + file, project, prompt);
        EXPECT_FALSE(opened.ok) << file;
        // Each message names the file that failed.
        EXPECT_THAT(opened.message, HasSubstr(file));
        // A failure shows no prompt; the error only comes back in the result.
        EXPECT_TRUE(prompt.asked.empty()) << file;
        ExpectSameContent(project, before);
        EXPECT_EQ(project.fileName, "/keep/me.bdc");
        EXPECT_TRUE(project.modified);
    }
    Project project;
    // An empty path and a folder also fail, and the folder case still gives a message.
    EXPECT_FALSE(OpenProjectFile("", project, m_ui).ok);
    const OpenedProject folder = OpenProjectFile(m_folder.path().string(), project, m_ui);
    EXPECT_FALSE(folder.ok) << "a folder";
    EXPECT_FALSE(folder.message.empty());
}

TEST_F(ProjectFileTest, MalformedDocumentsAreRejected)
{
    const std::string good = ReadBytes(kFiles + "good.bdc");
    // Builds a copy of good.bdc with the first occurrence of one piece replaced. Each copy is made
    // to fail.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The cases include a root that is not an object, counts that are negative, fractional, too
    // large or disagree with the arrays, a repeated key, and missing or mistyped members. They
    // also cover rows of the wrong shape, a second value after the document and nesting 100,000
    // deep.
    const std::string cases[] = {
        "[]",
        "\"Brevol project\"",
        "{}",
        replaced("\"rowCount\": 3", "\"rowCount\": -3"),
        replaced("\"rowCount\": 3", "\"rowCount\": 3.0"),
        replaced("\"rowCount\": 3", "\"rowCount\": 3000000000"),
        replaced("\"columnCount\": 4", "\"columnCount\": 5"),
        replaced("\"columnCount\": 4", "\"columnCount\": 3"),
        replaced("\"rowCount\": 3", "\"rowCount\": 2"),
        replaced("\"rowCount\": 3,", "\"rowCount\": 3, \"rowCount\": 3,"),
        replaced("\"type\": \"R\", ", ""),
        replaced("\"type\": \"R\"", "\"type\": null"),
        replaced("\"label\": \"Age\"", "\"label\": [\"Age\"]"),
        replaced("\"note\": \"30, 2\"", "\"note\": 30"),
        replaced("{\"format\": \"100 Smoking survey\", ", "{"),
        replaced("\"rowHeader\": {", "\"rowHeader\": [{") + "]",
        replaced("[\"0\", \"1\", \"\", \"0.5\"]", "[[\"0\"]]"),
        replaced("[\"0\", \"1\", \"\", \"0.5\"]", "{\"a\": 1}"),
        replaced("[\"0\", \"1\", \"\", \"0.5\"]", "\"0\""),
        replaced("\"columns\": [", "\"columns\": [\"x\", "),
        good + "{}",
        std::string(100000, '['),
        replaced("\"Age\"", "\"\xE9\""), // not UTF-8
        // A NUL ends nothing: what follows it is read like any trailer.
        good + std::string(1, '\0') + "{\"broken",
        good + std::string(1, '\0'),
        replaced("\"Age\"", std::string("\"A\0ge\"", 6)),
    };
    for (const std::string& bytes : cases) {
        Project project;
        const ParsedProject parsed = ParseProject(bytes, project);
        EXPECT_FALSE(parsed.ok) << bytes.substr(0, 300);
        EXPECT_FALSE(parsed.message.empty());
        // A rejected parse leaves the fresh project with no columns, so nothing partial is kept.
        EXPECT_EQ(project.columnCount(), 0);
    }
}

TEST_F(ProjectFileTest, FormulasAreKeptBesideTheValuesTheyGave)
{
    Project project = NewProject();
    project.sheet.setRowCount(2);
    project.sheet.setColumnCount(2);
    EnterCellText(project.sheet, 1, 1, "4");
    // With A1 at 4, "=A1/8" gives 0.5 and "=SUM(A1:A2)" gives 4 + 0.5 = 4.5. The rows store these
    // values, and a separate member lists the formulas as [row, column, text] triples.
    EnterCellText(project.sheet, 2, 1, "=A1/8");
    EnterCellText(project.sheet, 2, 2, "=SUM(A1:A2)");
    const std::string bytes = SerializeProject(project);
    EXPECT_NE(bytes.find("  \"rows\": [\r\n"
                         "    [\"4\"],\r\n"
                         "    [\"0.5\", \"4.5\"]\r\n"
                         "  ],\r\n"
                         "  \"formulas\": [\r\n"
                         "    [2, 1, \"=A1/8\"],\r\n"
                         "    [2, 2, \"=SUM(A1:A2)\"]\r\n"
                         "  ]\r\n"
                         "}\r\n"),
              std::string::npos)
        << bytes;

    Project reopened;
    ASSERT_TRUE(ParseProject(bytes, reopened).ok);
    EXPECT_EQ(reopened.sheet.formula(2, 2), "=SUM(A1:A2)");
    EXPECT_EQ(reopened.sheet.cellText(2, 2), "4.5");
    EXPECT_EQ(reopened.sheet.formulas(), project.sheet.formulas());

    // The values are computed again on opening.
    std::string edited = bytes;
    // Changing A1 to 8 in the bytes makes the formulas give 1 and 9 on parsing, in place of the
    // 0.5 and 4.5 stored in the rows.
    edited.replace(edited.find("[\"4\"]"), 5, "[\"8\"]");
    ASSERT_TRUE(ParseProject(edited, reopened).ok);
    EXPECT_EQ(reopened.sheet.cellText(2, 1), "1");
    EXPECT_EQ(reopened.sheet.cellText(2, 2), "9");

    // A file without the member has no formulas (files of earlier versions).
    EXPECT_EQ(ReadBytes(kFiles + "good.bdc").find("formulas"), std::string::npos);
}

TEST_F(ProjectFileTest, OnlyWhiteSpaceMayFollowTheDocument)
{
    Project project;
    // Spaces, CR, LF and a tab after the closing brace are accepted, unlike the NUL and "{}"
    // trailers rejected in the malformed cases.
    EXPECT_TRUE(ParseProject(ReadBytes(kFiles + "good.bdc") + " \r\n\t\n", project).ok);
    EXPECT_EQ(project.rowCount(), 3);
}

// A source that never ends or never answers is refused at once, and the
// message names the file once.
TEST_F(ProjectFileTest, OnlyRegularFilesOpen)
{
    // /dev/zero never reaches end of file, and a FIFO with no writer blocks an ordinary read.
    fs::create_symlink("/dev/zero", path("zero.bdc"));
    ASSERT_EQ(::mkfifo(path("pipe.bdc").c_str(), 0600), 0);
    for (const std::string& file : {path("zero.bdc"), path("pipe.bdc"), path("missing.bdc")}) {
        Project project;
        const OpenedProject opened = OpenProjectFile(file, project, m_ui);
        EXPECT_FALSE(opened.ok);
        // find and rfind give the same position only when the path appears at most once, and the
        // next check requires it to appear.
        EXPECT_EQ(opened.message.find(file), opened.message.rfind(file)) << opened.message;
        EXPECT_THAT(opened.message, HasSubstr("Cannot open " + file + ": "));
    }
}

// A million empty rows of a thousand columns cost nothing until a cell
// holds text: one value at the bottom right stores one column's handles, not
// a rectangle of four gigabytes.
TEST_F(ProjectFileTest, BlankRowsAndColumnsCostNextToNothing)
{
    constexpr int kColumns = 1000;
    constexpr int kRows = 1000000;
    // Builds the document by hand: 1000 empty column objects, 999,999 empty row arrays, then a
    // last row holding the only text.
    std::string text = "{\"fileType\": \"Brevol project\", \"rowCount\": " + std::to_string(kRows) +
                       ", \"columnCount\": " + std::to_string(kColumns) +
                       ", \"rowHeader\": {\"format\": \"100 \", \"note\": \"\"}, \"columns\": [";
    for (int c = 1; c <= kColumns; ++c) {
        text += c == 1 ? "" : ",";
        text += "{\"type\": \"\", \"label\": \"\", \"format\": \"\", \"note\": \"\"}";
    }
    text += "], \"rows\": [";
    for (int r = 1; r < kRows; ++r) {
        text += "[],";
    }
    // The last row is first padded with (kColumns - 1) * 4 spaces. Each 4-byte slot is then
    // overwritten with an empty string and a comma, which gives 999 empty cells so that "7" lands
    // in column 1000.
    text += "[" + std::string((kColumns - 1) * 4, ' ');
    for (int c = 1; c < kColumns; ++c) {
        text.replace(text.size() - (kColumns - c) * 4, 4, "\"\", ");
    }
    text += "\"7\"]]}";

    Project project;
    const ParsedProject parsed = ParseProject(text, project);
    ASSERT_TRUE(parsed.ok) << parsed.message;
    EXPECT_EQ(project.rowCount(), kRows);
    EXPECT_EQ(project.columnCount(), kColumns);
    EXPECT_EQ(project.sheet.cellText(kRows, kColumns), "7");
    // 16 << 20 is 16 MiB, far below what the full rectangle of cells would take.
    EXPECT_LT(project.sheet.allocatedBytes(), std::size_t(16) << 20);
}

TEST_F(ProjectFileTest, MalformedFormulasAreRejected)
{
    const std::string good = ReadBytes(kFiles + "good.bdc");
    const std::string end = "\r\n  ]\r\n}";
    // rfind(end) finds the end of the rows array at the document's close. Keeping five more bytes
    // keeps the array's "\r\n  ]", so the formulas member can be added right after it.
    const std::string prefix = good.substr(0, good.rfind(end) + 5);
    // Each case breaks one rule. A formula must be a triple of exactly three items. Its text must
    // start with "=". Its row and column must be whole numbers from 1 to the row or column count.
    // No cell may be listed twice.
    const std::string cases[] = {
        "[[1, 1]]",
        "[[1, 1, \"=1\", 2]]",
        "[[1, 1, \"1+1\"]]", // not a formula
        "[[0, 1, \"=1\"]]",  // no row 0
        "[[4, 1, \"=1\"]]",  // beyond the three rows
        "[[1, 5, \"=1\"]]",  // beyond the four columns
        "[[1, 1, \"=1\"], [1, 1, \"=2\"]]",
        "[[-1, 1, \"=1\"]]",
        "[[1.5, 1, \"=1\"]]",
        "[{\"row\": 1}]",
        "[\"=1\"]",
        "{}",
    };
    for (const std::string& formulas : cases) {
        const std::string bytes = prefix + ",\r\n  \"formulas\": " + formulas + "\r\n}\r\n";
        Project project;
        const ParsedProject parsed = ParseProject(bytes, project);
        EXPECT_FALSE(parsed.ok) << formulas;
        EXPECT_EQ(project.columnCount(), 0);
    }
    Project project;
    // The formula's result, 4, is what the cell reads after parsing, whatever the rows held there.
    EXPECT_TRUE(
        ParseProject(prefix + ",\r\n  \"formulas\": [[1, 4, \"=2*2\"]]\r\n}\r\n", project).ok);
    EXPECT_EQ(project.sheet.cellText(1, 4), "4");
}

TEST_F(ProjectFileTest, UnknownMembersAreSkipped)
{
    std::string text = ReadBytes(kFiles + "good.bdc");
    // 17 is the length of the replaced text "note": "General", quotes included.
    text.replace(text.find("\"note\": \"General\""), 17,
                 "\"note\": \"General\", \"colour\": {\"r\": [1, 2]}, \"hidden\": true");
    // An unknown member nested 100,000 deep is skipped, although a whole document of that depth is
    // rejected in the malformed cases.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    text.replace(text.find("\"rows\""), 6, "\"extra\": " + deep + ", \"rows\"");
    Project project;
    const ParsedProject parsed = ParseProject(text, project);
    ASSERT_TRUE(parsed.ok) << parsed.message;
    // The version comes from the "100" at the start of the row header's format.
    EXPECT_EQ(parsed.version, 100);
    EXPECT_EQ(project.settings.factorNames[0], "General");
    EXPECT_EQ(project.sheet.cellText(3, 3), "51");
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFile)
{
    Project project = RichProject();
    ASSERT_TRUE(SaveProject(project, path("keep.bdc")).ok);
    const std::string old = ReadBytes(path("keep.bdc"));
    project.sheet.setCellText(1, 1, "0");
    project.settings.title = "changed";
    for (const FileStep step :
         {FileStep::Create, FileStep::Write, FileStep::Flush, FileStep::Rename}) {
        // Faults are cleared before each injection so that only one step fails per save.
        m_faults.clear();
        m_faults.inject(step);
        const Result saved = SaveProject(project, path("keep.bdc"), m_faults);
        EXPECT_FALSE(saved.ok);
        EXPECT_FALSE(saved.message.empty());
        EXPECT_EQ(ReadBytes(path("keep.bdc")), old);
    }
    EXPECT_EQ(m_folder.entries().size(), 1u) << "no temporary file is left behind";
    // A missing folder makes the save fail without any injected fault.
    EXPECT_FALSE(SaveProject(project, path("no-such-folder/x.bdc")).ok);
    EXPECT_TRUE(SaveProject(project, path("keep.bdc")).ok);
    // After those failures, a save with no fault still replaces the file.
    EXPECT_NE(ReadBytes(path("keep.bdc")), old);
}

} // namespace
// A project far larger than the buffers on both sides: texts of every byte
// value, escapes falling on every position of a buffer's end, and one text
// longer than a buffer, come back byte for byte; an independent JSON parser
// reads the same texts from the file.
TEST_F(ProjectFileTest, LargeProjectsGoThroughTheBuffersWhole)
{
    Project project = NewProject();
    constexpr int kRows = 30000;
    project.sheet.setRowCount(kRows);
    project.sheet.setColumnCount(3);
    std::string everyByte;
    // Byte values 1 to 255; NUL is left out of this text.
    for (int b = 1; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    for (int r = 1; r <= kRows; ++r) {
        project.sheet.setCellText(r, 1, std::to_string(r));
        // Row r takes r % 37 bytes starting at offset r % 200, so text lengths and starting bytes
        // vary from row to row, and some texts are empty.
        project.sheet.setCellText(r, 2, everyByte.substr(r % 200, r % 37));
    }
    // 3 << 20 is 3 MiB, which is 3,145,728 bytes.
    std::string huge(3 << 20, 'x');
    for (std::size_t i = 0; i < huge.size(); i += 1000) {
        // Every thousandth position gets a quote followed by the byte 0xE9, so the text needs
        // escaping at 3,146 places spread along its whole length.
        huge[i] = '"';
        huge[i + 1] = '\xE9';
    }
    project.sheet.setCellText(kRows / 2, 3, huge);

    ASSERT_TRUE(SaveProject(project, path("large.bdc")).ok);
    const std::string bytes = ReadBytes(path("large.bdc"));
    // The file on disk equals SerializeProject's output, so the buffered save writes exactly the
    // serialized bytes.
    EXPECT_EQ(bytes, SerializeProject(project));
    const auto json = nlohmann::json::parse(bytes);
    // 3,145,728 bytes plus one extra byte for each of the 3,146 marks gives 3,148,874.
    EXPECT_EQ(json["rows"][kRows / 2 - 1][2].get<std::string>().size(),
              huge.size() + (huge.size() + 999) / 1000); // each é takes two bytes
    EXPECT_EQ(json["rows"][kRows - 1][0], std::to_string(kRows));

    Project reopened;
    const OpenedProject opened = OpenProjectFile(path("large.bdc"), reopened, m_ui);
    ASSERT_TRUE(opened.ok) << opened.message;
    ASSERT_EQ(reopened.rowCount(), kRows);
    for (int r = 1; r <= kRows; ++r) {
        ASSERT_EQ(reopened.sheet.cellText(r, 1), std::to_string(r));
        ASSERT_EQ(reopened.sheet.cellText(r, 2), everyByte.substr(r % 200, r % 37)) << r;
    }
    EXPECT_EQ(reopened.sheet.cellText(kRows / 2, 3), huge);
}

// The reading reports its progress in bytes, up to the file's size, and its
// Cancel fails the opening, wherever it comes, and leaves the project as it
// was.
TEST_F(ProjectFileTest, CancellingAnOpeningLeavesTheProjectAsItWas)
{
    Project large = NewProject();
    large.sheet.setRowCount(200000);
    for (int r = 1; r <= 200000; ++r) {
        large.sheet.setCellText(r, 1, "12345678");
    }
    ASSERT_TRUE(SaveProject(large, path("large.bdc")).ok);
    const auto size = static_cast<std::uint64_t>(fs::file_size(path("large.bdc")));
    // 2 << 20 is 2 MiB.
    ASSERT_GT(size, std::uint64_t(2) << 20);

    // Records the byte count and the total from each progress call, and answers false on the call
    // numbered cancelAt, counting from 1.
    struct Progress : ProjectFileProgress
    {
        int cancelAt = 0; // the call that cancels; 0 for none
        std::vector<std::uint64_t> done;
        std::uint64_t total = 0;
        bool keepGoing(std::uint64_t bytes, std::uint64_t of) override
        {
            done.push_back(bytes);
            total = of;
            return static_cast<int>(done.size()) != cancelAt;
        }
    };
    // A Cancel on the first or second call must stop the opening there. A value of 0 never
    // cancels, so the file loads in full.
    for (const int cancelAt : {1, 2, 0}) {
        Project project = RichProject();
        SetFileName(project, "/somewhere/rich.bdc");
        Progress progress;
        progress.cancelAt = cancelAt;
        const OpenedProject opened = OpenProjectFile(path("large.bdc"), project, m_ui, progress);
        EXPECT_EQ(progress.total, size);
        // The reported byte counts never go down.
        EXPECT_TRUE(std::is_sorted(progress.done.begin(), progress.done.end()));
        if (cancelAt == 0) {
            ASSERT_TRUE(opened.ok) << opened.message;
            EXPECT_FALSE(opened.cancelled);
            EXPECT_EQ(progress.done.back(), size);
            EXPECT_EQ(project.rowCount(), 200000);
            continue;
        }
        EXPECT_FALSE(opened.ok);
        EXPECT_TRUE(opened.cancelled);
        // The number of calls equals cancelAt, so no progress call comes after the Cancel.
        EXPECT_EQ(static_cast<int>(progress.done.size()), cancelAt);
        EXPECT_EQ(project.fileName, "/somewhere/rich.bdc");
        ExpectSameContent(project, RichProject());
    }
}

} // namespace brevol
