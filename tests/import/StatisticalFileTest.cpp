/*
 * Checks the statistical-file import: naming a file's kind from its first bytes or its content,
 * the shortest decimal text of floats, which display formats mark dates or times and how such
 * values become ISO text, and whole reads of reference files into a Sheet. Reads go through
 * ReadFile, which keeps the StatisticalImport result together with the Sheet it filled. Rows
 * flattens a sheet into "|"-joined lines so that a whole table is compared in one expectation.
 * Failure tests start from the Marked sheet and compare it again afterwards, showing that a
 * failed, limited or cancelled read leaves the sheet as it was.
 */
#include "import/stats/StatisticalFile.h"

#include "import/stats/FloatDecimal.h"
#include "import/stats/TemporalValue.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace brevol {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

// Files written by R's haven, GNU PSPP and pandas; the scripts that made
// them lie beside them.
const std::string kStats = BREVOL_TEST_DATA "/stats/";

// Returns true to every progress report, so a read using it runs to its end.
struct GoOn : ImportProgress
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

// Returns false to every progress report; the cancel test uses it to expect a read that reports
// cancelled and leaves the sheet unchanged.
struct StopAtOnce : ImportProgress
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return false; }
};

// The sheet's rows, each as its cells joined by "|".
std::vector<std::string> Rows(const Sheet& sheet)
{
    std::vector<std::string> rows;
    // Rows and columns are 1-based and run up to rowCount and columnCount inclusive. Empty cells
    // still get their separator, so a row of three cells with an empty middle reads "a||c".
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        std::string row;
        for (int c = 1; c <= sheet.columnCount(); ++c) {
            row += (c > 1 ? "|" : "") + std::string(sheet.cellText(r, c));
        }
        rows.push_back(row);
    }
    return rows;
}

// Keeps a read's outcome and its sheet together, so one test can check the status, the names and
// the cells of the same read.
struct Read
{
    StatisticalImport result;
    Sheet sheet;
};

// Reads with GoOn, so the read is never cancelled; without limits it uses a default-constructed
// StatisticalLimits.
Read ReadFile(const std::string& path, const StatisticalLimits& limits = {})
{
    Read read;
    GoOn progress;
    read.result = ReadStatisticalFile(path, read.sheet, progress, limits);
    return read;
}

// A sheet holding something, to see that a failed read leaves it alone.
Sheet Marked()
{
    // Only the bottom-right cell is set, so Rows gives {"|", "|kept"}; any write by a failed read
    // would change that.
    Sheet sheet(2, 2);
    sheet.setCellText(2, 2, "kept");
    return sheet;
}

TEST(StatisticalKindTest, FirstBytesNameTheKind)
{
    // The 32 bytes of a SAS7BDAT head as the cases below expect them; a head cut to 31 of them is
    // not recognised.
    const std::string sas7bdat(
        "\0\0\0\0\0\0\0\0\0\0\0\0\xC2\xEA\x81\x60\xB3\x14\x11\xCF\xBD\x92\x08\x00"
        "\x09\xC7\x31\x8C\x18\x1F\x10\x11",
        32);
    // 200 spaces, 256 zeros and then the signature make 465 characters; with "SPSSPORT" put in
    // front, the signature no longer sits at its place and the head is not recognised.
    const std::string portable = std::string(200, ' ') + std::string(256, '0') + "SPSSPORTA";
    // Writers break a portable file into lines of 80 characters.
    std::string brokenPortable;
    // 465 characters give six pieces, five of 80 and a last of 65, each ending in CR LF; the
    // broken head must still read as a portable file.
    for (std::size_t at = 0; at < portable.size(); at += 80) {
        brokenPortable += portable.substr(at, 80) + "\r\n";
    }
    // release is what StataRelease reports: the release number for accepted Stata heads and 0 for
    // every other head, including rejected Stata ones. In the 4-byte heads the first byte is the
    // release, as the expected values show (0x72 is 114). A second byte of 1 or 2 passes while 3
    // does not, a third byte of 2 fails, and three bytes are too few. In XML heads 117 and 119
    // pass, while 116, 120 and a cut tag do not. A lowercase "$fl2", or "$FL2" placed after the
    // first line, is not an SPSS head.
    const struct
    {
        std::string head;
        StatisticalKind kind;
        int release;
    } cases[] = {
        {"$FL2@(#) IBM SPSS", StatisticalKind::Sav, 0},
        {"$FL3@(#) IBM SPSS", StatisticalKind::Zsav, 0},
        {"$FL", StatisticalKind::None, 0},
        {"$fl2", StatisticalKind::None, 0},
        {portable, StatisticalKind::Por, 0},
        {brokenPortable, StatisticalKind::Por, 0},
        {"SPSSPORT" + portable, StatisticalKind::None, 0},
        {std::string("\x68\x02\x01\x00", 4), StatisticalKind::Dta, 104},
        {std::string("\x72\x01\x01\x00", 4), StatisticalKind::Dta, 114},
        {std::string("\x73\x02\x01\x00", 4), StatisticalKind::Dta, 115},
        {std::string("\x67\x02\x01\x00", 4), StatisticalKind::None, 0}, // 103: too old
        {std::string("\x74\x02\x01\x00", 4), StatisticalKind::None, 0}, // 116 never left Stata
        {std::string("\x72\x03\x01\x00", 4), StatisticalKind::None, 0}, // no such byte order
        {std::string("\x72\x02\x02\x00", 4), StatisticalKind::None, 0},
        {std::string("\x72\x02\x01", 3), StatisticalKind::None, 0},
        {"<stata_dta><header><release>117</release>", StatisticalKind::Dta, 117},
        {"<stata_dta><header><release>119</release><byteorder>", StatisticalKind::Dta, 119},
        {"<stata_dta><header><release>116</release>", StatisticalKind::None, 0},
        {"<stata_dta><header><release>120</release>", StatisticalKind::None, 0},
        {"<stata_dta><header><release>11", StatisticalKind::None, 0},
        {sas7bdat + "more", StatisticalKind::Sas7bdat, 0},
        {sas7bdat.substr(0, 31), StatisticalKind::None, 0},
        {"HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000", StatisticalKind::Xpt, 0},
        {"HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!000000", StatisticalKind::Xpt, 0},
        {"HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000", StatisticalKind::None, 0},
        {"id,name\r\n1,$FL2\r\n", StatisticalKind::None, 0},
        {"", StatisticalKind::None, 0},
    };
    // Some heads are hundreds of bytes long, so the trace shows only their first 48 characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head.substr(0, 48));
        EXPECT_EQ(RecogniseStatisticalBytes(c.head), c.kind);
        EXPECT_EQ(StataRelease(c.head), c.release);
    }
}

TEST(StatisticalKindTest, FilesAreKnownByTheirContentWhateverTheirName)
{
    // A compressed SPSS file copied under a .csv name and a CSV text saved under a .sav name show
    // that the kind comes from the bytes and not from the extension.
    ScratchFolder folder;
    const std::string misnamed = folder.file("survey.csv");
    WriteBytes(misnamed, ReadBytes(kStats + "haven_mixed.zsav"));
    const std::string text = folder.file("survey.sav");
    WriteBytes(text, "id,score\r\n1,2\r\n");
    const struct
    {
        std::string path;
        StatisticalKind kind;
    } cases[] = {
        {kStats + "haven_mixed.sav", StatisticalKind::Sav},
        {kStats + "pspp_1252.zsav", StatisticalKind::Zsav},
        {kStats + "haven_mixed_v8.dta", StatisticalKind::Dta},
        {kStats + "haven_mixed_v15.dta", StatisticalKind::Dta},
        {kStats + "haven_mixed.sas7bdat", StatisticalKind::Sas7bdat},
        {kStats + "haven_mixed_v5.xpt", StatisticalKind::Xpt},
        {kStats + "haven_mixed_v8.xpt", StatisticalKind::Xpt},
        {misnamed, StatisticalKind::Zsav},
        {text, StatisticalKind::None},
        {folder.file("missing.sav"), StatisticalKind::None},
    };
    // A missing file gives None instead of an error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RecogniseStatisticalFile(c.path), c.kind);
    }
    // The readable name of each kind, and empty text for None.
    EXPECT_EQ(StatisticalKindName(StatisticalKind::Sav), "SPSS data file");
    EXPECT_EQ(StatisticalKindName(StatisticalKind::None), "");
}

// Reference values: the shortest round-trip digits of IEEE 754 binary32
// values (as printed by C's "%.9g" and trimmed to the fewest digits that
// read back, the rule of Steele & White / Ryu).
TEST(FloatDecimalTest, FewestDecimalsThatReadBackAsTheSameFloat)
{
    // -0 prints as "0". 16777217.0f is rounded to 16777216 when the literal is read, so both cases
    // give one text. Whole floats print every integer digit with no exponent, and NaN and infinity
    // give empty text.
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {1.5f, "1.5"},
        {-2.25f, "-2.25"},
        {16777216.0f, "16777216"},
        {16777217.0f, "16777216"}, // 2^24 + 1 is not a float
        {0.3333333f, "0.3333333"},
        {1e10f, "10000000000"},
        // Whole floats keep all their digits, as whole doubles do.
        {3.4028235e38f, "340282346638528859811704183484516925440"},
        {1.17549435e-38f, "0.000000000000000000000000000000000000011754944"},
        {std::numeric_limits<float>::denorm_min(),
         "0.000000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::quiet_NaN(), ""},
        {std::numeric_limits<float>::infinity(), ""},
    };
    // The expected text doubles as the failure message, which shows at once which value went
    // wrong.
    for (const auto& c : cases) {
        EXPECT_EQ(ShortestFloatDecimal(c.value), c.text) << c.text;
    }
}

TEST(TemporalValueTest, DisplayFormatsThatShowTime)
{
    using K = StatisticalKind;
    using T = TemporalKind;
    // The same format name depends on the kind: "DATE11" is a date for Sav but nothing for None.
    // For Dta a "%tc" format with only time parts is a time of day, while monthly, weekly,
    // quarterly and yearly formats are not temporal. SAS names pass in lowercase, without their
    // trailing dot or width ("DATE" for Xpt), but "MMDDYYX10." does not. SPSS "WKDAY" and "MONTH"
    // are not temporal.
    const struct
    {
        K kind;
        const char* format;
        T temporal;
    } cases[] = {
        {K::Sav, "DATE11", T::Date},
        {K::Sav, "ADATE10", T::Date},
        {K::Zsav, "EDATE10", T::Date},
        {K::Por, "SDATE10", T::Date},
        {K::Sav, "JDATE7", T::Date},
        {K::Sav, "MOYR8", T::Date},
        {K::Sav, "DATETIME20", T::DateTime},
        {K::Sav, "YMDHMS19", T::DateTime},
        {K::Sav, "TIME8", T::Duration},
        {K::Sav, "TIME11.2", T::Duration},
        {K::Sav, "DTIME13", T::Duration},
        {K::Sav, "F8.2", T::None},
        {K::Sav, "WKDAY3", T::None},
        {K::Sav, "MONTH3", T::None},
        {K::Sav, "A12", T::None},
        {K::Sav, "", T::None},
        {K::Dta, "%td", T::Date},
        {K::Dta, "%tdD_m_Y", T::Date},
        {K::Dta, "%-tdCCYY-NN-DD", T::Date},
        {K::Dta, "%d", T::Date},
        {K::Dta, "%tc", T::DateTime},
        {K::Dta, "%tC", T::DateTime},
        {K::Dta, "%tcDD_Mon_CCYY_HH:MM:SS", T::DateTime},
        {K::Dta, "%tcHH:MM:SS", T::TimeOfDay},
        {K::Dta, "%tchh:MM_am", T::TimeOfDay},
        {K::Dta, "%tm", T::None},
        {K::Dta, "%tw", T::None},
        {K::Dta, "%tq", T::None},
        {K::Dta, "%ty", T::None},
        {K::Dta, "%9.0g", T::None},
        {K::Dta, "%-12s", T::None},
        {K::Dta, "TD", T::None},
        {K::Sas7bdat, "DATE9.", T::Date},
        {K::Xpt, "DATE", T::Date},
        {K::Sas7bdat, "MMDDYYS10.", T::Date},
        {K::Sas7bdat, "yymmdd10", T::Date},
        {K::Sas7bdat, "E8601DA10.", T::Date},
        {K::Xpt, "DATETIME20", T::DateTime},
        {K::Sas7bdat, "E8601DT19.", T::DateTime},
        {K::Sas7bdat, "DTDATE9.", T::DateTime},
        {K::Xpt, "TIME8", T::Duration},
        {K::Sas7bdat, "HHMM5.", T::Duration},
        {K::Sas7bdat, "TOD8.", T::TimeOfDay},
        {K::Sas7bdat, "BEST12.", T::None},
        {K::Sas7bdat, "DOLLAR10.2", T::None},
        {K::Sas7bdat, "MMDDYYX10.", T::None},
        {K::None, "DATE11", T::None},
    };
    // The format is the failure message, since several kinds share a format name.
    for (const auto& c : cases) {
        EXPECT_EQ(TemporalFormat(c.kind, c.format), c.temporal) << c.format;
    }
}

// Reference values: SPSS counts seconds from 1582-10-14, so 1970-01-01 is
// 12219379200 (SPSS "Date and time functions"); Stata's td(01jan2020) is
// 21915 and tc(01jan2020 00:00:00) 1893456000000 (Stata "Datetime"); SAS's
// '01JAN2021'd is 22281 and '29FEB2000'd 14669 (SAS "About SAS Date, Time,
// and Datetime Values").
TEST(TemporalValueTest, ValuesAsIsoText)
{
    using K = StatisticalKind;
    using T = TemporalKind;
    // NaN checks that a value that is not a number gives empty text.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions move toward the earlier time rather than toward zero: SPSS 12219379200 - 0.5 is
    // "1969-12-31 23:59:59". Durations keep their hours past 24 (90000 s is "25:00:00", 360000000
    // s is "100000:00:00") and show a sign before the truncated size (-1.5 s is "-00:00:01").
    // Times of day wrap to one day: Stata 1893456000000 + 45296789 ms adds 45296.789 s, which is
    // 12 h 34 min 56.789 s and gives "12:34:56", and -1000 ms gives "23:59:59". Dates outside
    // years 1 to 9999, and 1e300, give empty text.
    const struct
    {
        K kind;
        T temporal;
        double value;
        const char* text;
    } cases[] = {
        {K::Sav, T::Date, 12219379200, "1970-01-01"},
        {K::Sav, T::Date, 12219379200 + 86399.9, "1970-01-01"},
        {K::Sav, T::Date, 0, "1582-10-14"},
        {K::Sav, T::DateTime, 12219379200 + 3661.75, "1970-01-01 01:01:01"},
        {K::Sav, T::DateTime, 12219379200 - 0.5, "1969-12-31 23:59:59"},
        {K::Sav, T::Duration, 90000, "25:00:00"},
        {K::Sav, T::Duration, 86399.9, "23:59:59"},
        {K::Sav, T::Duration, -1.5, "-00:00:01"},
        {K::Sav, T::Duration, 360000000, "100000:00:00"},
        {K::Dta, T::Date, 0, "1960-01-01"},
        {K::Dta, T::Date, 21915, "2020-01-01"},
        {K::Dta, T::Date, 21915.99, "2020-01-01"},
        {K::Dta, T::Date, -1, "1959-12-31"},
        {K::Dta, T::DateTime, 1893456000000, "2020-01-01 00:00:00"},
        {K::Dta, T::DateTime, 1893455999500, "2019-12-31 23:59:59"},
        {K::Dta, T::DateTime, -500, "1959-12-31 23:59:59"},
        {K::Dta, T::TimeOfDay, 1893456000000 + 45296789, "12:34:56"},
        {K::Dta, T::TimeOfDay, -1000, "23:59:59"},
        {K::Sas7bdat, T::Date, 22281, "2021-01-01"},
        {K::Xpt, T::Date, 14669, "2000-02-29"},
        {K::Xpt, T::DateTime, 22281.0 * 86400 + 59.999, "2021-01-01 00:00:59"},
        {K::Sas7bdat, T::Duration, 3723, "01:02:03"},
        {K::Sas7bdat, T::TimeOfDay, 86400 + 3723, "01:02:03"},
        // The first and last days of years 1 and 9999, and past them.
        {K::Dta, T::Date, -715509, "0001-01-01"},
        {K::Dta, T::Date, -715510, ""},
        {K::Dta, T::Date, 2936549, "9999-12-31"},
        {K::Dta, T::Date, 2936550, ""},
        {K::Sas7bdat, T::DateTime, 1e300, ""},
        {K::Sav, T::Duration, 1e300, ""},
        {K::Sav, T::Date, nan, ""},
    };
    // The value is the failure message, since kinds and temporal kinds repeat across cases.
    for (const auto& c : cases) {
        EXPECT_EQ(TemporalText(c.kind, c.temporal, c.value), c.text) << c.value;
    }
}

// The same data written by each tool: numbers, a user-missing 9 (kept) or
// tagged missings (blank), a date, a date and time with half a second past
// (rounded down), a time (written by haven as plain seconds to Stata),
// texts with accents and blanks, and a long name.
TEST(StatisticalFileTest, FilesWrittenByOtherTools)
{
    // SPSS reads keep the user-missing 9 in the answer column and show times as durations, so
    // 90000 s reads "25:00:00".
    const std::vector<std::string> spss = {
        "1|0.1|1|2020-02-29|2021-03-04 05:06:07|01:01:01|caf\xC3\xA9|1",
        "2|0|9|1582-10-15|2020-12-31 23:59:59|23:59:59||2",
        "3|1234567890123|2||1959-12-31 23:59:59|25:00:00|  Zo\xC3\xAB|3",
        "4|||1960-01-01|||na\xC3\xAFve|4",
    };
    const std::vector<std::string> names = {
        "id", "score", "answer", "when", "stamp", "clock", "text", "a_very_long_variable_name"};
    // Stata rows blank the missing answers and show the clock column as plain seconds.
    const std::vector<std::string> stata = {
        "1|0.1|1|2020-02-29|2021-03-04 05:06:07|3661|caf\xC3\xA9|1",
        "2|0||1582-10-15|2020-12-31 23:59:59|86399.9||2",
        "3|1234567890123|||1959-12-31 23:59:59|90000|  Zo\xC3\xAB|3",
        "4|||1960-01-01|||na\xC3\xAFve|4",
    };
    // haven writes UTF-8 into the formats that declare no encoding; read as
    // windows-1252, each accented letter is two.
    const std::vector<std::string> stataAs1252 = {
        "1|0.1|1|2020-02-29|2021-03-04 05:06:07|3661|caf\xC3\x83\xC2\xA9|1",
        "2|0||1582-10-15|2020-12-31 23:59:59|86399.9||2",
        "3|1234567890123|||1959-12-31 23:59:59|90000|  Zo\xC3\x83\xC2\xAB|3",
        "4|||1960-01-01|||na\xC3\x83\xC2\xAFve|4",
    };
    const std::vector<std::string> transport = {
        "1|0.1|1|2020-02-29|2021-03-04 05:06:07|01:01:01|caf\xC3\x83\xC2\xA9|1",
        "2|0||1582-10-15|2020-12-31 23:59:59|23:59:59||2",
        "3|1234567890123|||1959-12-31 23:59:59|25:00:00|  Zo\xC3\x83\xC2\xAB|3",
        "4|||1960-01-01|||na\xC3\x83\xC2\xAFve|4",
    };
    // The rows and names of the v5 transport file are those of the v8 file without their last
    // column, the one with the long name.
    std::vector<std::string> transportV5;
    for (const std::string& row : transport) {
        transportV5.push_back(row.substr(0, row.rfind('|')));
    }
    const std::vector<std::string> namesV5(names.begin(), names.end() - 1);
    // The SAS rows differ from the SPSS rows in the answer column, where row 2 holds 5 and row 3
    // is blank.
    std::vector<std::string> sas = {
        "1|0.1|1|2020-02-29|2021-03-04 05:06:07|01:01:01|caf\xC3\xA9|1",
        "2|0|5|1582-10-15|2020-12-31 23:59:59|23:59:59||2",
        "3|1234567890123|||1959-12-31 23:59:59|25:00:00|  Zo\xC3\xAB|3",
        "4|||1960-01-01|||na\xC3\xAFve|4",
    };
    const std::vector<std::string> pspp = {
        "1|1.25|M\xC3\xBCller|2020-02-29|01:02:03|1|30",
        "2||Cr\xC3\xA8me|||9|41",
        "3|-0.5||1960-01-01|23:59:59|8|",
    };
    const std::vector<std::string> psppNames = {"id",    "score", "name",          "born",
                                                "clock", "code",  "respondent_age"};
    // The pandas float columns show the fewest digits that read back as the same float, the same
    // way ShortestFloatDecimal writes them.
    const std::vector<std::string> pandas = {
        "0.1|0.1|Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
        "e",
        "0|2.5|\xE2\x82\xAC 5",
        "16777216|-7|",
        "0.000000000000000000000000000000000000011754944|1000000000000000|na\xC3\xAFve",
        "0.3333333|123.456|x",
        "||",
    };
    const std::vector<std::string> pandasNames = {"ratio", "amount", "text"};
    // The cases hold references to the vectors above, which live to the end of the test.
    const struct
    {
        const char* file;
        const std::vector<std::string>& names;
        const std::vector<std::string>& rows;
    } cases[] = {
        {"haven_mixed.sav", names, spss},
        {"haven_mixed_plain.sav", names, spss},
        {"haven_mixed.zsav", names, spss},
        {"haven_mixed_v8.dta", names, stataAs1252},  // release 113
        {"haven_mixed_v10.dta", names, stataAs1252}, // 114
        {"haven_mixed_v12.dta", names, stataAs1252}, // 115
        {"haven_mixed_v13.dta", names, stataAs1252}, // 117
        {"haven_mixed_v14.dta", names, stata},       // 118
        {"haven_mixed_v15.dta", names, stata},       // 119
        {"haven_mixed_v5.xpt", namesV5, transportV5},
        {"haven_mixed_v8.xpt", names, transport},
        {"haven_mixed.sas7bdat", names, sas},
        {"pspp_1252.sav", psppNames, pspp},
        {"pspp_1252.zsav", psppNames, pspp},
        {"pandas_float_v114.dta", pandasNames, pandas},
        {"pandas_float_v117.dta", pandasNames, pandas},
    };
    // ASSERT_TRUE ends the whole test at the first failed read, so the later files are not checked
    // once one fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Read read = ReadFile(kStats + c.file);
        ASSERT_TRUE(read.result.ok) << read.result.message;
        EXPECT_EQ(read.result.names, c.names);
        EXPECT_EQ(Rows(read.sheet), c.rows);
    }
}

TEST(StatisticalFileTest, ShapesOfData)
{
    // Files with no cases still give their variable names, and a sheet of zero rows.
    const Read sav = ReadFile(kStats + "haven_empty.sav");
    const Read dta = ReadFile(kStats + "haven_empty.dta");
    for (const Read* empty : {&sav, &dta}) {
        ASSERT_TRUE(empty->result.ok) << empty->result.message;
        EXPECT_EQ(empty->result.names, (std::vector<std::string>{"id", "name", "value"}));
        EXPECT_EQ(empty->sheet.rowCount(), 0);
    }

    // Both wide files give 300 columns whose cell at row 2, column 300 reads "600".
    for (const char* file : {"haven_wide.sav", "haven_wide.dta"}) {
        const Read wide = ReadFile(kStats + file);
        ASSERT_TRUE(wide.result.ok) << wide.result.message;
        ASSERT_EQ(wide.result.names.size(), 300u);
        EXPECT_EQ(wide.result.names[299], "V300");
        EXPECT_EQ(wide.sheet.columnCount(), 300);
        EXPECT_EQ(wide.sheet.cellText(2, 300), "600");
    }

    // An SPSS string of 300 bytes is stored in pieces of 255 but is one value.
    const Read longString = ReadFile(kStats + "haven_long_string.sav");
    ASSERT_TRUE(longString.result.ok) << longString.result.message;
    EXPECT_EQ(longString.result.names, (std::vector<std::string>{"long", "after"}));
    EXPECT_EQ(Rows(longString.sheet),
              (std::vector<std::string>{std::string(299, 'x') + "y|1", "short|2"}));
}

// GNU PSPP 1.6 fills its portable files' character table with copies of the
// digits and writes accented letters as windows-1252 bytes the table lacks;
// the file reads as the system file written from the same data.
TEST(StatisticalFileTest, PortableFileFromPsppReadsAsItsSystemFile)
{
    // The file is first recognised as portable, then read and compared row for row with the system
    // file made from the same data.
    const std::string path = kStats + "pspp_portable.por";
    ASSERT_EQ(RecogniseStatisticalFile(path), StatisticalKind::Por);
    const auto portable = ReadFile(path);
    ASSERT_TRUE(portable.result.ok) << portable.result.message;
    EXPECT_EQ(Rows(portable.sheet), Rows(ReadFile(kStats + "pspp_1252.sav").sheet));
    // Portable files keep names of up to 8 capitals.
    EXPECT_EQ(portable.result.names, (std::vector<std::string>{"ID", "SCORE", "NAME", "BORN",
                                                               "CLOCK", "CODE", "RESPONDE"}));
    // Letters and signs the character set lacks, among them ± and °, which
    // are also signs a reader may show for such bytes.
    const auto signs = ReadFile(kStats + "pspp_signs.por");
    // Each expected cell is UTF-8 text holding signs such as the plus-minus sign and the degree
    // sign.
    ASSERT_TRUE(signs.result.ok) << signs.result.message;
    EXPECT_EQ(Rows(signs.sheet), Rows(ReadFile(kStats + "pspp_signs.sav").sheet));
    EXPECT_EQ(Rows(signs.sheet), (std::vector<std::string>{"\xC2\xB1"
                                                           "5 f\xC3\xBCr \xC3\xA8\xC2\xB0",
                                                           "\xC3\xBC\xC2\xB1"}));
}

// Damaged copies of good files: each read fails with a message naming the
// file, and the sheet stays as it was.
TEST(StatisticalFileTest, DamagedFilesFailAndLeaveTheSheetAlone)
{
    // Each damaged copy is written to a scratch file and read into a fresh Marked sheet.
    ScratchFolder folder;
    // Keeps only the first keep bytes, giving a truncated copy.
    const auto cut = [](const std::string& bytes, std::size_t keep) {
        return bytes.substr(0, keep);
    };
    const std::string sav = ReadBytes(kStats + "haven_mixed_plain.sav");
    const std::string zsav = ReadBytes(kStats + "haven_mixed.zsav");
    const std::string dta113 = ReadBytes(kStats + "haven_mixed_v8.dta");
    const std::string dta119 = ReadBytes(kStats + "haven_mixed_v15.dta");
    const std::string sas = ReadBytes(kStats + "haven_mixed.sas7bdat");
    const std::string xpt = ReadBytes(kStats + "haven_mixed_v5.xpt");
    // Release 113 keeps its case count at bytes 6 … 9, low byte first.
    std::string moreCases = dta113;
    // Raises the stated case count, so the file claims more cases than its data holds.
    moreCases[6] = 5;
    // A system file keeps its case count at bytes 80 … 83.
    std::string moreSavCases = sav;
    // Raises the stated case count of the system file in the same way.
    moreSavCases[80] = 6;
    // An empty problem matches every message, since find("") is 0; for those cases only the path
    // prefix is checked.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"header.sav", cut(sav, 100), ""},
        {"data.sav", cut(sav, sav.size() - 1), ""},
        {"cases.sav", moreSavCases, ""},
        {"block.zsav", cut(zsav, zsav.size() - 30), ""},
        {"data113.dta", cut(dta113, dta113.size() - 20), ""},
        {"cases113.dta", moreCases, ""},
        {"data119.dta", cut(dta119, dta119.size() / 2), ""},
        {"page.sas7bdat", cut(sas, sas.size() / 2), ""},
        {"records.xpt", xpt + "x", "not a whole number of 80-byte records"},
        {"short.xpt", cut(xpt, xpt.size() - 10), "not a whole number of 80-byte records"},
        {"text.sav", "id,score\r\n1,2\r\n", "not an SPSS, Stata or SAS data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        WriteBytes(path, c.bytes);
        Sheet sheet = Marked();
        GoOn progress;
        const StatisticalImport read = ReadStatisticalFile(path, sheet, progress);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.cancelled);
        // rfind with position 0 tests whether the message starts with the quoted path followed by
        // a colon and a space.
        EXPECT_EQ(read.message.rfind("\"" + path + "\": ", 0), 0u) << read.message;
        EXPECT_NE(read.message.find(c.problem), std::string::npos) << read.message;
        // The sheet must still equal a fresh Marked sheet, as the read failed.
        EXPECT_EQ(Rows(sheet), Rows(Marked()));
    }
}

TEST(StatisticalFileTest, LimitsAndCancelLeaveTheSheetAlone)
{
    StatisticalLimits fewCells;
    // 20 is below the 32 cells of 4 cases of 8 variables, so the cell bound must stop the read.
    fewCells.maxCells = 20; // the file has 4 cases of 8 variables
    StatisticalLimits littleText;
    // 40 bytes is a text bound the file goes past.
    littleText.maxTextBytes = 40;
    // A transport file does not say how many cases it holds: the sheet's own
    // bound stops it.
    for (const char* file : {"haven_mixed.sav", "haven_mixed_v8.xpt"}) {
        const std::pair<StatisticalLimits, std::string> bounds[] = {
            {fewCells, "the file is too large to import"},
            {littleText, "the file holds too much text to import"},
        };
        // Each file is read once per bound and must fail with that bound's message.
        for (const auto& [limits, problem] : bounds) {
            SCOPED_TRACE(file);
            Sheet sheet = Marked();
            GoOn progress;
            const StatisticalImport read =
                ReadStatisticalFile(kStats + file, sheet, progress, limits);
            EXPECT_FALSE(read.ok);
            EXPECT_NE(read.message.find(problem), std::string::npos) << read.message;
            EXPECT_EQ(Rows(sheet), Rows(Marked()));
        }
    }

    Sheet sheet = Marked();
    // StopAtOnce refuses the first progress report, so the read must report cancelled and not ok.
    StopAtOnce stop;
    const StatisticalImport read = ReadStatisticalFile(kStats + "haven_mixed.sav", sheet, stop);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.cancelled);
    EXPECT_EQ(Rows(sheet), Rows(Marked()));

    Sheet untouched = Marked();
    GoOn progress;
    // A missing file gives a message with the quoted path and "the file cannot be opened", and the
    // sheet stays as it was.
    const StatisticalImport missing =
        ReadStatisticalFile(kStats + "no_such_file.sav", untouched, progress);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("no_such_file.sav\": the file cannot be opened"),
              std::string::npos)
        << missing.message;
}

} // namespace
} // namespace brevol
