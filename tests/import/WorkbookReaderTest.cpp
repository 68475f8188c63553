/*
 * Tests the workbook import path, both as a whole and in its parts. WorkbookFiles recognises a
 * file by its bytes, lists its worksheets and imports one sheet at a time into a Sheet.
 * XlsxWorkbook and OdsWorkbook are driven directly on archives that BuildZip makes in memory, in
 * the order openBytes, load, readSheet. WorkbookLimits bounds the cells, part sizes and tag sizes
 * a read may use, and many failure cases check that crossing a bound ends with a "too large"
 * message. Results are compared as grids of cell text made by Contents, so formats, cell
 * encodings, date styles and repetitions all reduce to string comparisons.
 */
#include "ZipBuilder.h"
#include "import/workbook/CellText.h"
#include "import/workbook/ExcelDates.h"
#include "import/workbook/OdsWorkbook.h"
#include "import/workbook/SheetFiller.h"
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

// Fixture folder: the data-path macro and this literal join at compile time, so a path is built by
// appending only a file name.
const std::string kWorkbooks = BREVOL_TEST_DATA "/workbooks/";

// Progress sink that never asks to stop, so an import runs until it finishes or until it hits one
// of its own limits.
struct GoOn : ImportProgress
{
    // Both counts are ignored; returning true on every report is all these tests need.
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

using Cells = std::vector<std::vector<std::string>>;

// Flattens a sheet into rows of cell text by asking for every 1-based row and column up to the
// sheet's counts. The grid is therefore rectangular: a short row is padded with whatever cellText
// gives for an unset cell, and the tests expect "" there. A sheet with no rows gives an empty
// vector.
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
    // Mirrors the listing's ok flag; when listing fails, names stays empty and no sheet is read.
    bool listed = false;
    std::vector<std::string> names;
    // One grid per listed name, in listing order, kept even when that sheet's import failed.
    std::vector<Cells> sheets;
    // Parallel to sheets: "" for a sheet that imported, otherwise the import's message.
    std::vector<std::string> failures;
};

// Lists the workbook with no log file, then imports every listed sheet by its 0-based index.
// Failures are collected rather than asserted, so one call can report on every sheet at once.
Read ReadWorkbook(const std::string& path, const WorkbookLimits& limits = {})
{
    WorkbookFiles reader(limits);
    Read read;
    // The damage test passes a log path as the second argument; here it is empty.
    const WorkbookListing listing = reader.list(path, "", true);
    read.listed = listing.ok;
    read.names = listing.names;
    for (std::size_t i = 0; i < listing.names.size(); ++i) {
        // A fresh Sheet for each index, so cells from one worksheet never carry over into the
        // next.
        Sheet sheet;
        GoOn progress;
        const WorksheetImport imported =
            reader.importSheet(listing.handle, static_cast<int>(i), sheet, progress);
        read.sheets.push_back(Contents(sheet));
        read.failures.push_back(imported.ok ? "" : imported.message);
    }
    return read;
}

// The OpenDocument fixture is the reference: the Office Open XML and Excel 97 copies must give the
// same names and exactly the same cell text.
TEST(WorkbookFilesTest, EveryFormatOfTheFixturesReadsAlike)
{
    const Read ods = ReadWorkbook(kWorkbooks + "three_sheets.ods");
    ASSERT_TRUE(ods.listed);
    EXPECT_EQ(ods.names, (std::vector<std::string>{"Survey", "Empty", "Notes"}));
    ASSERT_EQ(ods.sheets.size(), 3u);
    EXPECT_EQ(ods.failures, (std::vector<std::string>{"", "", ""}));
    const Cells& survey = ods.sheets[0];
    // 41 rows: the header row plus 40 data rows, each seven columns wide.
    ASSERT_EQ(survey.size(), 41u);
    EXPECT_EQ(survey[0],
              (std::vector<std::string>{"y1", "y2", "y3", "age", "income", "region", "wt"}));
    EXPECT_EQ(survey[1], (std::vector<std::string>{"0", "0", "1", "76", "5.94", "east", "0.025"}));
    // A worksheet with no cells yields no rows at all, not a single empty row.
    EXPECT_TRUE(ods.sheets[1].empty());
    // The blank middle row of the notes sheet is kept as an empty cell rather than dropped.
    EXPECT_EQ(ods.sheets[2], (Cells{{"Collected in two waves"}, {""}, {"see codebook, page 3"}}));

    for (const char* other : {"three_sheets.xlsx", "three_sheets.xls"}) {
        const Read read = ReadWorkbook(kWorkbooks + other);
        EXPECT_EQ(read.names, ods.names) << other;
        EXPECT_EQ(read.sheets, ods.sheets) << other;
    }
    // The single-sheet fixtures hold the same survey table as the first sheet above.
    for (const char* one : {"one_sheet.ods", "one_sheet.xlsx", "one_sheet.xls"}) {
        const Read read = ReadWorkbook(kWorkbooks + one);
        ASSERT_EQ(read.sheets.size(), 1u) << one;
        EXPECT_EQ(read.sheets[0], survey) << one;
    }
}

// Recognition depends only on the file's bytes. An xlsx saved as .dat is still recognised as Xlsx,
// while comma-separated text named .xls is refused. A missing path and a folder are also refused.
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
        // Keeping only the first half of the file drops the end of the archive and part of the
        // compound file.
        const std::string bytes = ReadBytes(kWorkbooks + name);
        const std::string cut = folder.file(std::string("cut-") + name);
        WriteBytes(cut, bytes.substr(0, bytes.size() / 2));
        // A cut zip archive is still no text: a damaged workbook.
        const bool zip = std::string(name).find(".xls") == std::string::npos ||
                         std::string(name).find(".xlsx") != std::string::npos;
        // zip is true for .ods and .xlsx and false for .xls: "one_sheet.xls" contains ".xls" but
        // not ".xlsx". A cut archive is still recognised but is listed as damaged; a cut .xls is
        // neither recognised nor called damaged.
        EXPECT_EQ(reader.test(cut), zip) << name;
        const WorkbookListing listing = reader.list(cut, folder.file("import.log"), true);
        EXPECT_FALSE(listing.ok) << name;
        EXPECT_EQ(listing.damaged, zip) << name;
        // The log path given to list receives a line saying the worksheets could not be listed.
        EXPECT_NE(ReadBytes(folder.file("import.log")).find("Cannot list the worksheets"),
                  std::string::npos);
    }
}

// A file that is, or starts as, a zip archive is a workbook or a damaged
// one, never text; the listing names what is missing or broken.
TEST(WorkbookFilesTest, DamagedWorkbooksSayWhatIsWrong)
{
    // Minimal content.xml with one empty table named T; the invalid variants below are built from
    // it.
    const std::string odsContent =
        "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"T\"/></office:spreadsheet></office:body>"
        "</office:document-content>";
    const std::string mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    // A UTF-16 little-endian copy of the same content: the byte-order mark, then each ASCII byte
    // followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : odsContent) {
        utf16 += c;
        utf16 += '\0';
    }
    // 70000 empty sheet entries, enough to trigger the "too many worksheets" refusal.
    std::string manySheets = "<workbook><sheets>";
    for (int i = 0; i < 70000; ++i) {
        manySheets += "<sheet/>";
    }
    manySheets += "</sheets></workbook>";
    // Removing the last 200 bytes of a real xlsx takes away the end of the zip archive, so the
    // archive cannot be opened.
    const std::string whole = ReadBytes(kWorkbooks + "one_sheet.xlsx");
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string problem; // after "is damaged: "; a prefix where it ends in "("
    };
    // Every case must still be recognised as a workbook yet fail to list and be marked damaged.
    // Its message must begin "The workbook <path> is damaged: " followed by the stated problem.
    // Only that prefix is compared, so any text after the problem, such as the parenthesised
    // detail, is free.
    const std::vector<Case> cases = {
        {"cut.xlsx", whole.substr(0, whole.size() - 200), "the archive cannot be read ("},
        {"head.xlsx", "PK\x03\x04", "the archive cannot be read ("},
        {"csv.zip", BuildZip({{"data.csv", "1,2\n"}}),
         "it holds neither the parts of an Office Open XML workbook nor those of an "
         "OpenDocument spreadsheet."},
        {"types.xlsx", BuildZip({{"[Content_Types].xml", "<Types/>"}}),
         "its workbook part xl/workbook.xml is missing."},
        {"parts.xlsx", BuildZip({{"xl/workbook.xml", "<workbook/>"}}),
         "it has no [Content_Types].xml."},
        {"sheets.xlsx",
         BuildZip({{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", manySheets}}, true),
         "too many worksheets."},
        {"none.xlsx",
         BuildZip({{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}}),
         "it holds no worksheet."},
        {"nomime.ods", BuildZip({{"content.xml", odsContent}}), "it has no mimetype."},
        {"wrongmime.ods", BuildZip({{"mimetype", "text/plain"}, {"content.xml", odsContent}}),
         "its mimetype is \"text/plain\", not that of a spreadsheet."},
        {"nocontent.ods", BuildZip({{"mimetype", mimetype}}), "it has no content.xml."},
        {"doctype.ods",
         BuildZip({{"mimetype", mimetype},
                   {"content.xml", "<!DOCTYPE d [<!ENTITY a \"a\">]>" + odsContent}}),
         "content.xml: a document type declaration."},
        {"utf16.ods", BuildZip({{"mimetype", mimetype}, {"content.xml", utf16}}),
         "content.xml: the document is in UTF-16, not UTF-8."},
        {"cut.ods",
         BuildZip({{"mimetype", mimetype},
                   {"content.xml", odsContent.substr(0, odsContent.size() - 40)}}),
         "content.xml: the document ends inside an element."},
    };
    // One reader serves every case, so a failed listing must not affect the next one.
    ScratchFolder folder;
    WorkbookFiles reader;
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_TRUE(reader.test(path)) << c.name;
        const WorkbookListing listing = reader.list(path, "", true);
        EXPECT_FALSE(listing.ok) << c.name;
        EXPECT_TRUE(listing.damaged) << c.name;
        const std::string expected = "The workbook " + path + " is damaged: " + c.problem;
        // A prefix comparison: a message shorter than the expected text fails, because substr then
        // returns the whole message.
        EXPECT_EQ(listing.message.substr(0, expected.size()), expected) << c.name;
    }
}

// A worksheet whose part is missing is an error, not an empty sheet.
TEST(WorkbookFilesTest, AWorksheetWithoutItsPartIsAnError)
{
    // The workbook names sheet S through relationship a, but its target part is not in the
    // archive. Listing therefore succeeds, and only the import fails. The message resolves the
    // target against xl/ and numbers the worksheet from 1, although it was read at index 0.
    ScratchFolder folder;
    const std::string path = folder.file("lost.xlsx");
    WriteBytes(path, BuildZip({{"[Content_Types].xml", "<Types/>"},
                               {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet "
                                                   "name=\"S\" r:id=\"a\"/></sheets></workbook>"},
                               {"xl/_rels/workbook.xml.rels",
                                "<Relationships><Relationship Id=\"a\" "
                                "Type=\"http://x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                "</Relationships>"}}));
    const Read read = ReadWorkbook(path);
    ASSERT_TRUE(read.listed);
    EXPECT_EQ(read.failures, std::vector<std::string>{
                                 "the part xl/worksheets/sheet1.xml of worksheet 1 is missing"});
}

// Stored numbers are shown without exponents, trailing zeros or surrounding spaces: 1E21 becomes
// 22 digits and 2.5E-7 becomes 0.00000025. 0.10000000000000001 shows as 0.1, because both strings
// parse to the same double. A plus sign is dropped and -0 shows as 0.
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
    // One output string is reused for the failing inputs; its content after a failure is not
    // checked.
    std::string text;
    // Refused: empty text, words, infinities and NaN, overflow to infinity (1e999), a decimal
    // comma and hexadecimal.
    for (const char* bad : {"", "abc", "inf", "1e999", "nan", "1,5", "0x10"}) {
        EXPECT_FALSE(NumberCellText(bad, text)) << bad;
    }
}

// ---- Office Open XML workbooks built for the case ----

const std::string kContentTypes = "<Types/>";
// Package relationships pointing at the workbook part.
const std::string kRootRels =
    "<Relationships><Relationship Id=\"r1\" Type=\"http://x/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// One worksheet, S, bound to relationship a.
const std::string kWorkbook =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>";
// Target a is relative to xl/ and target b is absolute from the archive root, so both forms of
// target are exercised.
const std::string kWorkbookRels =
    "<Relationships><Relationship Id=\"a\" Type=\"http://x/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"b\" Type=\"http://x/sharedStrings\" "
    "Target=\"/xl/sharedStrings.xml\"/></Relationships>";

// Builds a complete one-sheet xlsx in memory around the given sheetData content. Its parts are the
// content types, root and workbook relationships, shared strings, and the sheet itself. deflate is
// passed straight to BuildZip.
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

// openBytes is only checked with EXPECT, so a bad archive is reported and the test still goes on.
// A load failure is returned as a failed WorksheetImport carrying the workbook's error, so callers
// check a single result. Otherwise the first sheet is read.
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

// Row 1: A1 is shared string 1, " a & b ", with its spaces kept and the entity decoded. C1 joins
// the inline runs "  in" and "line " and skips the phonetic run. The missing row 2 becomes a blank
// row. Row 3 cells without a reference follow on from column A: boolean 1, the formula text
// "=text", the error "#N/A", and 1.5E-3 as 0.0015. The out-of-range shared index 99 gives an empty
// E3. H3 jumps over F and G, and its value is kept digit for digit, which also widens the grid to
// eight columns.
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

// Each malformed worksheet must fail to import instead of yielding a partial sheet: an absurd
// grid, unbounded nesting, an entity-defining document type, an unclosed row, a crossed end tag,
// and an oversized part.
TEST(XlsxWorkbookTest, HostileWorkbooksFailCleanly)
{
    Sheet sheet;
    // A cell at the far corner of the grid would need 17 billion cells.
    WorksheetImport read =
        ReadXlsx(Xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c "
                      "r=\"XFD1048576\"><v>1</v></c></row>"),
                 sheet);
    // XFD1048576 is column 16384 of row 1048576, about 17.2 billion cells if the grid were made to
    // reach it.
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.message.find("too large"), std::string::npos);

    // Nesting without end.
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "<x>";
    }
    // 100000 opening tags follow the row inside sheetData and are never closed.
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
    // The document type declaration alone must make the read fail; the entity is never expanded
    // into the cell.
    EXPECT_FALSE(read.ok);

    // An unterminated row, and an end tag of another element.
    EXPECT_FALSE(ReadXlsx(Xlsx("<row><c><v>1</v></c>"), sheet).ok);
    EXPECT_FALSE(ReadXlsx(Xlsx("<row><c><v>1</c></v></row>"), sheet).ok);

    // A part that unpacks to more than the limit (a zip bomb, scaled down).
    WorkbookLimits small;
    // With the part bound at 1 MiB, the 2 MiB of spaces (compressed to a small archive) make the
    // sheet part too large.
    small.maxPartBytes = 1 << 20;
    read = ReadXlsx(Xlsx("<row><c><v>1</v></c></row>" + std::string(2 << 20, ' '), "<sst/>", true),
                    sheet, small);
    EXPECT_FALSE(read.ok);
}

// The letters of a column number: 1 → A, 27 → AA.
std::string ColumnLetters(std::uint64_t column)
{
    std::string letters;
    // Bijective base 26: subtract 1 before each digit. 27 gives (26 % 26) = A with 26 / 26 = 1
    // left, then A, making AA. 26 gives Z with 25 / 26 = 0 left.
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return letters;
}

// Small files that would expand a thousandfold end at once with "too large
// to import": the sheet's memory (a far column, a far row, one huge string
// referenced everywhere) is bounded by what the archive can honestly hold,
// and so are the shared strings' count and every tag's size. The scaled
// limits of the last cases keep the files small; the mechanism is the same.
TEST(XlsxWorkbookTest, WhatAFewBytesCouldExpandToIsBounded)
{
    // A thousand cells all referencing shared string 0, which the case below makes one mebibyte
    // long, so about a gigabyte of text would be needed.
    std::string manyRefs;
    for (int i = 0; i < 1000; ++i) {
        manyRefs += "<c t=\"s\"><v>0</v></c>";
    }
    // 40000 empty shared strings: each costs a few bytes in the archive but counts as a string
    // when read.
    std::string emptyStrings = "<sst>";
    for (int i = 0; i < 40000; ++i) {
        emptyStrings += "<si/>";
    }
    emptyStrings += "</sst>";
    // Bounds reduced to 1 MiB, used only by the last two cases.
    WorkbookLimits scaled;
    scaled.maxElementBytes = 1 << 20;
    scaled.minExpandedBytes = 1 << 20;
    struct Case
    {
        const char* what;
        std::string archive;
        WorkbookLimits limits;
    };
    const std::vector<Case> cases = {
        {"column 1000000",
         Xlsx("<row r=\"1\"><c r=\"" + ColumnLetters(1000000) + "1\"><v>1</v></c></row>"),
         {}},
        {"column 268435456",
         Xlsx("<row r=\"1\"><c r=\"" + ColumnLetters(268435456) + "1\"><v>1</v></c></row>"),
         {}},
        {"row 100000000", Xlsx("<row r=\"100000000\"><c r=\"A100000000\"><v>1</v></c></row>"), {}},
        {"a megabyte string in a thousand cells",
         Xlsx("<row>" + manyRefs + "</row>",
              "<sst><si><t>" + std::string(1 << 20, 'x') + "</t></si></sst>", true),
         {}},
        {"a huge attribute on sheetData",
         BuildZip({{"[Content_Types].xml", kContentTypes},
                   {"xl/workbook.xml", kWorkbook},
                   {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                   {"xl/worksheets/sheet1.xml",
                    "<worksheet><sheetData a=\"" + std::string(2 << 20, 'a') +
                        "\"><row><c><v>1</v></c></row></sheetData></worksheet>"}},
                  true),
         scaled},
        {"tens of thousands of empty strings",
         Xlsx("<row><c><v>1</v></c></row>", emptyStrings, true), scaled},
    };
    // Every case must fail with the words "too large to import", not with some other error.
    for (const Case& c : cases) {
        Sheet sheet;
        const WorksheetImport read = ReadXlsx(c.archive, sheet, c.limits);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_NE(read.message.find("too large to import"), std::string::npos)
            << c.what << ": " << read.message;
    }
}

// What the filler reckons is never less than what the sheet really holds, so
// that its bound is a bound on memory.
TEST(SheetFillerTest, ReckonsAtLeastWhatTheSheetHolds)
{
    // Cases vary the shape: very wide, very tall, long texts, texts near half a block, short
    // texts, and a full grid. Each one checks that the filler's reckoning is never below the
    // sheet's real allocation.
    struct Case
    {
        const char* what;
        int rows;
        int columns;
        std::size_t textBytes;
    };
    for (const Case& c : std::initializer_list<Case>{{"wide", 1, 20000, 1},
                                                     {"tall", 200000, 1, 3},
                                                     {"long texts", 300, 3, 70000},
                                                     {"half-block texts", 300, 2, 33000},
                                                     {"short texts", 3000, 4, 200},
                                                     {"a grid", 400, 300, 6}}) {
        Sheet sheet;
        GoOn progress;
        // Both bounds are 2^40, so no put in these cases is refused.
        SheetFiller filler(sheet, std::uint64_t(1) << 40, std::uint64_t(1) << 40, progress);
        const std::string text(c.textBytes, 'x');
        for (int r = 1; r <= c.rows; ++r) {
            for (int col = 1; col <= c.columns; ++col) {
                ASSERT_TRUE(filler.put(static_cast<std::uint64_t>(r),
                                       static_cast<std::uint64_t>(col), text));
            }
        }
        EXPECT_GE(filler.reckonedBytes(), sheet.allocatedBytes()) << c.what;
    }
    Sheet sheet;
    GoOn progress;
    // The third argument bounds the reckoning at 64 KiB. Widening the sheet from one column to a
    // hundred is refused with the "too large" error, and the sheet keeps its single column.
    SheetFiller bounded(sheet, std::uint64_t(1) << 40, 64 * 1024, progress);
    EXPECT_TRUE(bounded.put(1, 1, "x"));
    EXPECT_FALSE(bounded.put(1, 100, "x"));
    EXPECT_EQ(bounded.error(), "the worksheet is too large to import");
    EXPECT_EQ(sheet.columnCount(), 1);
}

TEST(ExcelDatesTest, NumberFormatsThatShowDatesAndTimes)
{
    // Built-in number formats: 14 shows a date, 20 a time and 22 both, while 2 shows none.
    EXPECT_EQ(BuiltInDateKind(14), DateKind::Date);
    EXPECT_EQ(BuiltInDateKind(20), DateKind::Time);
    EXPECT_EQ(BuiltInDateKind(22), DateKind::DateTime);
    EXPECT_EQ(BuiltInDateKind(2), DateKind::None);
    struct Case
    {
        const char* code;
        DateKind kind;
    };
    // m next to a colon is read as minutes. Bracketed prefixes, bracketed hours and AM/PM are
    // handled, and quoted text, escaped letters, colours and the exponent E never make a date.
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
    // 1900 system: serial 1 is 1900-01-01, and serial 60 is the 29 February 1900 that the system
    // counts, so 61 is 1 March. Fractions are times of day: 0.75 is 18:00. 0.9999999 of a day is
    // 86399.991 seconds, which rounds to the next midnight. In the 1904 system serial 0 is
    // 1904-01-01.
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
    // Refused: a negative serial, one past the supported range, and a value whose kind is None.
    EXPECT_FALSE(SerialDateText(-1, DateKind::Date, false, text));
    EXPECT_FALSE(SerialDateText(3e6, DateKind::Date, false, text));
    EXPECT_FALSE(SerialDateText(45322, DateKind::None, false, text));
}

TEST(XlsxWorkbookTest, NumbersInADateStyleAreDates)
{
    // Style index 0 uses format 0, index 1 the built-in date format 14, and index 2 the custom
    // format 165 ("hh:mm").
    const std::string styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"165\" formatCode=\"hh:mm\"/></numFmts><cellXfs>"
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"165\"/></cellXfs>"
        "</styleSheet>";
    const std::string relations =
        "<Relationships><Relationship Id=\"a\" Type=\"http://x/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"s\" Type=\"http://x/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    // s=1 is a date, s=2 gives 0.25 as 06:00:00, s=0 stays a plain number, and s=9 is past the
    // style list, so 7 stays a number as well.
    const std::string sheet = "<worksheet><sheetData><row><c s=\"1\"><v>45322</v></c><c "
                              "s=\"2\"><v>0.25</v></c><c s=\"0\"><v>45322</v></c><c "
                              "s=\"9\"><v>7</v></c></row></sheetData></worksheet>";
    // date1904 written as "1" and as "false": both spellings must be read.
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
        // The 1904 system starts 1462 days later, so 45322 moves from 2024-01-31 to 2028-02-01.
        EXPECT_EQ(Contents(read),
                  (Cells{{epoch1904 ? "2028-02-01" : "2024-01-31", "06:00:00", "45322", "7"}}));
    }
}

// ---- OpenDocument spreadsheets built for the case ----

std::string Ods(const std::string& tables)
{
    // mimetype and content.xml only, compressed, wrapping the given tables in the document body.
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
    // The first cell's leading spaces are dropped, text:s c=2 gives two spaces, paragraphs join
    // with a newline, text:tab gives a tab, and the annotation is skipped. The covered cell is
    // empty and boolean true becomes 1. The row repeated twice holds the percentage twice, as
    // office:value 0.125 rather than the shown 12.5%, followed by the date. The last, empty row
    // repeated over a million times adds nothing.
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
    // Default limits; the calls must come in the order openBytes, isSpreadsheet, load.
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
    // Only two tables exist, so index 2 is refused.
    EXPECT_FALSE(workbook.readSheet(2, sheet, progress).ok);
}

// A text cell repeated 2^64 − 1 times across, and a table tag with an
// attribute beyond the element bound, end with "too large to import".
TEST(OdsWorkbookTest, RepetitionsAndTagsAreBoundedByTheirCost)
{
    Sheet sheet;
    GoOn progress;
    // The workbooks read their bytes in place: they outlive them here.
    const std::string repeatedBytes =
        Ods("<table:table table:name=\"T\"><table:table-row><table:table-cell "
            "table:number-columns-repeated=\"18446744073709551615\" "
            "office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
            "</table:table-row></table:table>");
    // The column repetition is 2^64 − 1, the largest 64-bit count; it must end in the exact "too
    // large" message, not wrap around or run without end.
    OdsWorkbook repeated({});
    ASSERT_TRUE(repeated.openBytes(repeatedBytes));
    ASSERT_TRUE(repeated.load());
    WorksheetImport read = repeated.readSheet(0, sheet, progress);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, "the worksheet is too large to import");

    // A 2 MiB attribute against a 1 MiB tag bound already fails in load, before any sheet is read.
    WorkbookLimits scaled;
    scaled.maxElementBytes = 1 << 20;
    OdsWorkbook huge(scaled);
    const std::string hugeBytes =
        Ods("<table:table table:name=\"T\" a=\"" + std::string(2 << 20, 'a') + "\"/>");
    ASSERT_TRUE(huge.openBytes(hugeBytes));
    EXPECT_FALSE(huge.load());
    EXPECT_EQ(huge.error(), "content.xml: a tag too large to import");
}

// The work is bounded by the cell limit, not by the repetition counts: the
// reader reports its progress every 64 Ki cells it places, so the reports
// count the cells it went through before stopping.
TEST(OdsWorkbookTest, AMillionFoldRepetitionStopsAtTheLimit)
{
    // Counts the progress reports and never stops the import, so only the cell limit can end it.
    struct CountingProgress : ImportProgress
    {
        bool keepGoing(std::uint64_t, std::uint64_t) override
        {
            ++reports;
            return true;
        }
        int reports = 0;
    };
    // A billion rows of a billion cells each, all 1.
    const std::string archive =
        Ods("<table:table table:name=\"T\"><table:table-row "
            "table:number-rows-repeated=\"1000000000\"><table:table-cell "
            "table:number-columns-repeated=\"1000000000\" office:value-type=\"float\" "
            "office:value=\"1\"/></table:table-row></table:table>");
    // 2^18 = 262144 cells at 65536 per report allows at most 262144 / 65536 + 1 = 5 reports.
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
    // The sheet left behind may be partial but never exceeds the cell limit.
    EXPECT_LE(static_cast<std::uint64_t>(sheet.rowCount()) *
                  static_cast<std::uint64_t>(sheet.columnCount()),
              kMaxCells);
    EXPECT_LE(static_cast<std::uint64_t>(progress.reports), kMaxCells / kCellsPerReport + 1);
}

TEST(XlsWorkbookTest, RefusesWhatIsNotAnExcel97Workbook)
{
    ScratchFolder folder;
    const std::string path = folder.file("fake.xls");
    // Eight header bytes followed by 600 filler bytes; open must refuse the file and leave an
    // error message.
    WriteBytes(path, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'));
    XlsWorkbook workbook({});
    EXPECT_FALSE(workbook.open(path));
    EXPECT_FALSE(workbook.error().empty());
    // A separate reader for the missing file, so the error from the first one cannot carry over.
    XlsWorkbook missing({});
    EXPECT_FALSE(missing.open(folder.file("missing.xls")));
}

} // namespace
} // namespace brevol
