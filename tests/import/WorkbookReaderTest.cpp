#include "ZipBuilder.h"
#include "import/workbook/CellText.h"
#include "import/workbook/ExcelDates.h"
#include "import/workbook/OdsWorkbook.h"
#include "import/workbook/WorkbookFiles.h"
#include "import/workbook/XlsWorkbook.h"
#include "import/workbook/XlsxWorkbook.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

using test::BuildZip;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

const std::string kWorkbooks = BREVOL_TEST_DATA "/workbooks/";

struct GoOn : ImportProgress
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

using Cells = std::vector<std::vector<std::string>>;

Cells Contents(const Sheet& sheet)
{
    Cells rows;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        rows.emplace_back();
        for (int c = 1; c <= sheet.columnCount(); ++c) {
            rows.back().emplace_back(sheet.cellText(r, c));
        }
    }
    return rows;
}

// Lists a workbook and reads each of its worksheets.
struct Read
{
    bool listed = false;
    std::vector<std::string> names;
    std::vector<Cells> sheets;
    std::vector<std::string> failures;
};

Read ReadWorkbook(const std::string& path, const WorkbookLimits& limits = {})
{
    WorkbookFiles reader(limits);
    Read read;
    const WorkbookListing listing = reader.list(path, "", true);
    read.listed = listing.ok;
    read.names = listing.names;
    for (std::size_t i = 0; i < listing.names.size(); ++i) {
        Sheet sheet;
        GoOn progress;
        const WorksheetImport imported =
            reader.importSheet(listing.handle, static_cast<int>(i), sheet, progress);
        read.sheets.push_back(Contents(sheet));
        read.failures.push_back(imported.ok ? "" : imported.message);
    }
    return read;
}

TEST(WorkbookFilesTest, EveryFormatOfTheFixturesReadsAlike)
{
    const Read ods = ReadWorkbook(kWorkbooks + "three_sheets.ods");
    ASSERT_TRUE(ods.listed);
    EXPECT_EQ(ods.names, (std::vector<std::string>{"Survey", "Empty", "Notes"}));
    ASSERT_EQ(ods.sheets.size(), 3u);
    EXPECT_EQ(ods.failures, (std::vector<std::string>{"", "", ""}));
    const Cells& survey = ods.sheets[0];
    ASSERT_EQ(survey.size(), 41u);
    EXPECT_EQ(survey[0],
              (std::vector<std::string>{"y1", "y2", "y3", "age", "income", "region", "wt"}));
    EXPECT_EQ(survey[1], (std::vector<std::string>{"0", "0", "1", "76", "5.94", "east", "0.025"}));
    EXPECT_TRUE(ods.sheets[1].empty());
    EXPECT_EQ(ods.sheets[2], (Cells{{"Collected in two waves"}, {""}, {"see codebook, page 3"}}));

    for (const char* other : {"three_sheets.xlsx", "three_sheets.xls"}) {
        const Read read = ReadWorkbook(kWorkbooks + other);
        EXPECT_EQ(read.names, ods.names) << other;
        EXPECT_EQ(read.sheets, ods.sheets) << other;
    }
    for (const char* one : {"one_sheet.ods", "one_sheet.xlsx", "one_sheet.xls"}) {
        const Read read = ReadWorkbook(kWorkbooks + one);
        ASSERT_EQ(read.sheets.size(), 1u) << one;
        EXPECT_EQ(read.sheets[0], survey) << one;
    }
}

TEST(WorkbookFilesTest, TestsByContentNotByName)
{
    ScratchFolder folder;
    WorkbookFiles reader;
    const std::string renamed = folder.file("survey.dat");
    WriteBytes(renamed, ReadBytes(kWorkbooks + "one_sheet.xlsx"));
    EXPECT_TRUE(reader.test(renamed));
    EXPECT_EQ(WorkbookFiles::Recognise(renamed), WorkbookFiles::Kind::Xlsx);
    EXPECT_TRUE(reader.test(kWorkbooks + "one_sheet.xls"));
    EXPECT_TRUE(reader.test(kWorkbooks + "one_sheet.ods"));

    const std::string text = folder.file("data.xls");
    WriteBytes(text, "1,2\n3,4\n");
    EXPECT_FALSE(reader.test(text));
    EXPECT_FALSE(reader.test(folder.file("missing.xlsx")));
    EXPECT_FALSE(reader.test(folder.dir()));

    // Cut short: the archive's directory is gone, the compound file's sectors too.
    for (const char* name : {"one_sheet.xlsx", "one_sheet.ods", "one_sheet.xls"}) {
        const std::string bytes = ReadBytes(kWorkbooks + name);
        const std::string cut = folder.file(std::string("cut-") + name);
        WriteBytes(cut, bytes.substr(0, bytes.size() / 2));
        EXPECT_FALSE(reader.test(cut)) << name;
        const WorkbookListing listing = reader.list(cut, folder.file("import.log"), true);
        EXPECT_FALSE(listing.ok) << name;
        EXPECT_NE(ReadBytes(folder.file("import.log")).find("Cannot list the worksheets"),
                  std::string::npos);
    }
}

TEST(CellTextTest, NumbersInTheirShortestPlainForm)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    for (const Case& c : std::initializer_list<Case>{{"12.25", "12.25"},
                                                     {"3", "3"},
                                                     {"3.0", "3"},
                                                     {"0.1", "0.1"},
                                                     {"0.10000000000000001", "0.1"},
                                                     {" 7 ", "7"},
                                                     {"-0", "0"},
                                                     {"1E21", "1000000000000000000000"},
                                                     {"2.5E-7", "0.00000025"},
                                                     {"+4", "4"}}) {
        std::string text;
        ASSERT_TRUE(NumberCellText(c.stored, text)) << c.stored;
        EXPECT_EQ(text, c.shown) << c.stored;
    }
    std::string text;
    for (const char* bad : {"", "abc", "inf", "1e999", "nan", "1,5", "0x10"}) {
        EXPECT_FALSE(NumberCellText(bad, text)) << bad;
    }
}

// ---- Office Open XML workbooks built for the case ----

const std::string kContentTypes = "<Types/>";
const std::string kRootRels =
    "<Relationships><Relationship Id=\"r1\" Type=\"http://x/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const std::string kWorkbook =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>";
const std::string kWorkbookRels =
    "<Relationships><Relationship Id=\"a\" Type=\"http://x/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"b\" Type=\"http://x/sharedStrings\" "
    "Target=\"/xl/sharedStrings.xml\"/></Relationships>";

std::string Xlsx(const std::string& sheetData, const std::string& sharedStrings = "<sst/>",
                 bool deflate = false)
{
    return BuildZip({{"[Content_Types].xml", kContentTypes},
                     {"_rels/.rels", kRootRels},
                     {"xl/workbook.xml", kWorkbook},
                     {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                     {"xl/sharedStrings.xml", sharedStrings},
                     {"xl/worksheets/sheet1.xml",
                      "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}},
                    deflate);
}

WorksheetImport ReadXlsx(const std::string& archive, Sheet& sheet,
                         const WorkbookLimits& limits = {})
{
    XlsxWorkbook workbook(limits);
    EXPECT_TRUE(workbook.openBytes(archive));
    if (!workbook.load()) {
        WorksheetImport failed;
        failed.ok = false;
        failed.message = workbook.error();
        return failed;
    }
    GoOn progress;
    return workbook.readSheet(0, sheet, progress);
}

TEST(XlsxWorkbookTest, ReadsEveryKindOfCell)
{
    const std::string archive = Xlsx(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"inlineStr\"><is><r><t>  "
        "in</t></r><rPh><t>x</t></rPh><r><t>line </t></r></is></c></row>"
        "<row r=\"3\"><c t=\"b\"><v>1</v></c><c t=\"str\"><v>=text</v></c><c t=\"e\"><v>#N/A</v>"
        "</c><c><v>1.5E-3</v></c><c t=\"s\"><v>99</v></c><c r=\"H3\"><v>0.30000000000000004</v>"
        "</c></row>",
        "<sst><si><t>first</t></si><si><t xml:space=\"preserve\"> a &amp; b </t></si></sst>");
    Sheet sheet;
    ASSERT_TRUE(ReadXlsx(archive, sheet).ok);
    EXPECT_EQ(Contents(sheet),
              (Cells{{" a & b ", "", "  inline ", "", "", "", "", ""},
                     {"", "", "", "", "", "", "", ""},
                     {"1", "=text", "#N/A", "0.0015", "", "", "", "0.30000000000000004"}}));
}

TEST(XlsxWorkbookTest, HostileWorkbooksFailCleanly)
{
    Sheet sheet;
    // A cell at the far corner of the grid would need 17 billion cells.
    WorksheetImport read =
        ReadXlsx(Xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c "
                      "r=\"XFD1048576\"><v>1</v></c></row>"),
                 sheet);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.message.find("too large"), std::string::npos);

    // Nesting without end.
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "<x>";
    }
    read = ReadXlsx(Xlsx("<row><c><v>1</v></c></row>" + deep), sheet);
    EXPECT_FALSE(read.ok);

    // A document type that could define entities.
    read = ReadXlsx(BuildZip({{"[Content_Types].xml", kContentTypes},
                              {"xl/workbook.xml", kWorkbook},
                              {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                              {"xl/worksheets/sheet1.xml",
                               "<!DOCTYPE w [<!ENTITY a \"aaaa\">]><worksheet><sheetData><row>"
                               "<c t=\"inlineStr\"><is><t>&a;</t></is></c></row></sheetData>"
                               "</worksheet>"}}),
                    sheet);
    EXPECT_FALSE(read.ok);

    // An unterminated row, and an end tag of another element.
    EXPECT_FALSE(ReadXlsx(Xlsx("<row><c><v>1</v></c>"), sheet).ok);
    EXPECT_FALSE(ReadXlsx(Xlsx("<row><c><v>1</c></v></row>"), sheet).ok);

    // A part that unpacks to more than the limit (a zip bomb, scaled down).
    WorkbookLimits small;
    small.maxPartBytes = 1 << 20;
    read = ReadXlsx(Xlsx("<row><c><v>1</v></c></row>" + std::string(2 << 20, ' '), "<sst/>", true),
                    sheet, small);
    EXPECT_FALSE(read.ok);
}

TEST(ExcelDatesTest, NumberFormatsThatShowDatesAndTimes)
{
    EXPECT_EQ(BuiltInDateKind(14), DateKind::Date);
    EXPECT_EQ(BuiltInDateKind(20), DateKind::Time);
    EXPECT_EQ(BuiltInDateKind(22), DateKind::DateTime);
    EXPECT_EQ(BuiltInDateKind(2), DateKind::None);
    struct Case
    {
        const char* code;
        DateKind kind;
    };
    for (const Case& c : std::initializer_list<Case>{{"yyyy-mm-dd", DateKind::Date},
                                                     {"mmm", DateKind::Date},
                                                     {"[$-409]mmmm d, yyyy", DateKind::Date},
                                                     {"hh:mm", DateKind::Time},
                                                     {"mm:ss", DateKind::Time},
                                                     {"[h]:mm", DateKind::Time},
                                                     {"h:mm AM/PM", DateKind::Time},
                                                     {"m/d/yy h:mm", DateKind::DateTime},
                                                     {"General", DateKind::None},
                                                     {"0.00E+00", DateKind::None},
                                                     {"[Red]0.00", DateKind::None},
                                                     {"0 \"days\"", DateKind::None},
                                                     {"0\\d", DateKind::None}}) {
        EXPECT_EQ(FormatCodeDateKind(c.code), c.kind) << c.code;
    }
}

TEST(ExcelDatesTest, SerialsInBothSystems)
{
    struct Case
    {
        double serial;
        DateKind kind;
        bool epoch1904;
        const char* text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {45322, DateKind::Date, false, "2024-01-31"},
             {1, DateKind::Date, false, "1900-01-01"},
             {59, DateKind::Date, false, "1900-02-28"},
             {60, DateKind::Date, false, "1900-02-29"},
             {61, DateKind::Date, false, "1900-03-01"},
             {0.5, DateKind::Time, false, "12:00:00"},
             {45322.75, DateKind::DateTime, false, "2024-01-31 18:00:00"},
             {45322.9999999, DateKind::DateTime, false, "2024-02-01 00:00:00"},
             {0, DateKind::Date, true, "1904-01-01"}}) {
        std::string text;
        ASSERT_TRUE(SerialDateText(c.serial, c.kind, c.epoch1904, text)) << c.serial;
        EXPECT_EQ(text, c.text) << c.serial;
    }
    std::string text;
    EXPECT_FALSE(SerialDateText(-1, DateKind::Date, false, text));
    EXPECT_FALSE(SerialDateText(3e6, DateKind::Date, false, text));
    EXPECT_FALSE(SerialDateText(45322, DateKind::None, false, text));
}

TEST(XlsxWorkbookTest, NumbersInADateStyleAreDates)
{
    const std::string styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"165\" formatCode=\"hh:mm\"/></numFmts><cellXfs>"
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"165\"/></cellXfs>"
        "</styleSheet>";
    const std::string relations =
        "<Relationships><Relationship Id=\"a\" Type=\"http://x/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"s\" Type=\"http://x/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    const std::string sheet = "<worksheet><sheetData><row><c s=\"1\"><v>45322</v></c><c "
                              "s=\"2\"><v>0.25</v></c><c s=\"0\"><v>45322</v></c><c "
                              "s=\"9\"><v>7</v></c></row></sheetData></worksheet>";
    for (const bool epoch1904 : {false, true}) {
        const std::string workbook =
            std::string("<workbook xmlns:r=\"r\"><workbookPr date1904=\"") +
            (epoch1904 ? "1" : "false") +
            "\"/><sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>";
        Sheet read;
        ASSERT_TRUE(ReadXlsx(BuildZip({{"[Content_Types].xml", kContentTypes},
                                       {"xl/workbook.xml", workbook},
                                       {"xl/_rels/workbook.xml.rels", relations},
                                       {"xl/styles.xml", styles},
                                       {"xl/worksheets/sheet1.xml", sheet}}),
                             read)
                        .ok);
        EXPECT_EQ(Contents(read),
                  (Cells{{epoch1904 ? "2028-02-01" : "2024-01-31", "06:00:00", "45322", "7"}}));
    }
}

// ---- OpenDocument spreadsheets built for the case ----

std::string Ods(const std::string& tables)
{
    return BuildZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\">"
          "<office:body><office:spreadsheet>" +
              tables + "</office:spreadsheet></office:body></office:document-content>"}},
        true);
}

TEST(OdsWorkbookTest, ReadsValuesTextsAndRepetitions)
{
    const std::string archive =
        Ods("<table:table table:name=\"First\"><table:table-header-rows><table:table-row>"
            "<table:table-cell office:value-type=\"string\"><text:p>  a<text:s text:c=\"2\"/>b "
            "<text:span>c</text:span></text:p><text:p>d<text:tab/>e</text:p><office:annotation>"
            "<text:p>note</text:p></office:annotation></table:table-cell>"
            "<table:covered-table-cell/><table:table-cell office:value-type=\"boolean\" "
            "office:boolean-value=\"true\"/></table:table-row></table:table-header-rows>"
            "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
            "table:number-columns-repeated=\"2\" office:value-type=\"percentage\" "
            "office:value=\"0.125\"><text:p>12.5%</text:p></table:table-cell><table:table-cell "
            "office:value-type=\"date\" office:date-value=\"2024-01-31\"/></table:table-row>"
            "<table:table-row table:number-rows-repeated=\"1048572\"><table:table-cell "
            "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>"
            "<table:table table:name=\"Second\"/>");
    OdsWorkbook workbook({});
    ASSERT_TRUE(workbook.openBytes(archive));
    ASSERT_TRUE(workbook.isSpreadsheet());
    ASSERT_TRUE(workbook.load());
    EXPECT_EQ(workbook.sheetNames(), (std::vector<std::string>{"First", "Second"}));
    Sheet sheet;
    GoOn progress;
    ASSERT_TRUE(workbook.readSheet(0, sheet, progress).ok);
    EXPECT_EQ(Contents(sheet), (Cells{{"a  b c\nd\te", "", "1"},
                                      {"0.125", "0.125", "2024-01-31"},
                                      {"0.125", "0.125", "2024-01-31"}}));
    ASSERT_TRUE(workbook.readSheet(1, sheet, progress).ok);
    EXPECT_EQ(sheet.rowCount(), 0);
    EXPECT_FALSE(workbook.readSheet(2, sheet, progress).ok);
}

// The work is bounded by the cell limit, not by the repetition counts: the
// reader reports its progress every 64 Ki cells it places, so the reports
// count the cells it went through before stopping.
TEST(OdsWorkbookTest, AMillionFoldRepetitionStopsAtTheLimit)
{
    struct CountingProgress : ImportProgress
    {
        bool keepGoing(std::uint64_t, std::uint64_t) override
        {
            ++reports;
            return true;
        }
        int reports = 0;
    };
    const std::string archive =
        Ods("<table:table table:name=\"T\"><table:table-row "
            "table:number-rows-repeated=\"1000000000\"><table:table-cell "
            "table:number-columns-repeated=\"1000000000\" office:value-type=\"float\" "
            "office:value=\"1\"/></table:table-row></table:table>");
    constexpr std::uint64_t kMaxCells = 1 << 18;
    constexpr std::uint64_t kCellsPerReport = 64 * 1024;
    WorkbookLimits limits;
    limits.maxCells = kMaxCells;
    OdsWorkbook workbook(limits);
    ASSERT_TRUE(workbook.openBytes(archive));
    ASSERT_TRUE(workbook.load());
    Sheet sheet;
    CountingProgress progress;
    const WorksheetImport read = workbook.readSheet(0, sheet, progress);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.message.find("too large"), std::string::npos);
    EXPECT_LE(static_cast<std::uint64_t>(sheet.rowCount()) *
                  static_cast<std::uint64_t>(sheet.columnCount()),
              kMaxCells);
    EXPECT_LE(static_cast<std::uint64_t>(progress.reports), kMaxCells / kCellsPerReport + 1);
}

TEST(XlsWorkbookTest, RefusesWhatIsNotAnExcel97Workbook)
{
    ScratchFolder folder;
    const std::string path = folder.file("fake.xls");
    WriteBytes(path, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'));
    XlsWorkbook workbook({});
    EXPECT_FALSE(workbook.open(path));
    EXPECT_FALSE(workbook.error().empty());
    XlsWorkbook missing({});
    EXPECT_FALSE(missing.open(folder.file("missing.xls")));
}

} // namespace
} // namespace brevol
