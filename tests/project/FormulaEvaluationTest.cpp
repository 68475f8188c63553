/*
 * Tests that EvaluateFormula turns a formula text into the text a cell shows, either a number or
 * an error mark, using a small sheet for references. It also tests how FormulaValueText writes
 * numbers.
 */
#include "project/FormulaEvaluation.h"

#include "project/Sheet.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

// Column A: 1, 2, 3, blank, "abc"; B1 "#DIV/0!" (a formula's mark); C1 " 4 ".
Sheet SmallSheet()
{
    Sheet sheet(5, 3);
    sheet.setCellText(1, 1, "1");
    sheet.setCellText(2, 1, "2");
    sheet.setCellText(3, 1, "3");
    sheet.setCellText(5, 1, "abc");
    sheet.setCellText(1, 2, "#DIV/0!");
    sheet.setCellText(1, 3, " 4 ");
    return sheet;
}

TEST(EvaluateFormula, GivesValuesAndMarks)
{
    const Sheet sheet = SmallSheet();
    // Powers group from the right, so 2^3^2 is 2^9, and commas and semicolons both separate
    // arguments. A comparison gives 1 or 0, so the four in one case add to 2. A reversed range is
    // read as if in order, and each kind of failure has its own mark.
    const std::pair<const char*, const char*> cases[] = {
        {"=1+2*3", "7"},
        {"=(1+2)*3", "9"},
        {"=2^3^2", "512"},
        {"=-A2*2", "-4"},
        {"=A1+A2+C1", "7"},
        {"=a3/A2", "1.5"},
        {"=A4+1", "1"}, // a blank cell is 0
        {"=1/3", "0.333333333333333"},
        {"=0.1+0.2", "0.3"},
        {"=10^20", "1e+20"},
        {"=sum(A1:A5)", "6"}, // blank and text skipped in a range
        {"=SUM(A1:A3, 10, A1*2)", "18"},
        {"=AVERAGE(A1:A5)", "2"},
        {"=AVERAGE(A1:A3; 7)", "3.25"},
        {"=MIN(A1:A3, 0.5)", "0.5"},
        {"=MAX(A3:A1)", "3"},
        {"=MAX(A4:A5)", "0"}, // no number at all
        {"=SUM(A5)", "0"},    // a whole-argument reference skips text as a range does
        {"=ROUND(2.345, 2)", "2.35"},
        {"=ROUND(-2.5, 0)", "-3"},
        {"=INT(-1.5)", "-2"},
        {"=ABS(-3)+SQRT(16)+LN(EXP(1))+LOG10(100)", "10"},
        {"=IF(A2>1, 10, 20)", "10"},
        {"=(A1=1)+(A1<>1)+(A1<=0)+(A1>=1)", "2"},
        {"=PI()", "3.14159265358979"},
        {"=A5+1", "#VALUE!"}, // text where a number belongs
        {"=B1*2", "#DIV/0!"}, // another formula's mark is passed on
        {"=A6", "#REF!"},     // outside the sheet
        {"=D1", "#REF!"},
        {"=SUM(A1:A6)", "#REF!"},
        {"=A1:A3", "#VALUE!"}, // a range outside an aggregate
        {"=1/0", "#DIV/0!"},
        {"=AVERAGE(A4:A5)", "#DIV/0!"},
        {"=SQRT(-1)", "#NUM!"},
        {"=10^400", "#NUM!"},
        {"=1e999", "#NUM!"},
        {"=foo(1)", "#NAME?"},
        {"=Age*2", "#NAME?"},
        {"=1+", "#ERR!"},
        {"=(1", "#ERR!"},
        {"=1,2", "#ERR!"},
        {"=SUM(1,,2)", "#ERR!"},
        {"=ROUND(1)", "#ERR!"},
        {"=", "#ERR!"},
        {"=1 % 2", "#ERR!"},
        {"=#REF!+1", "#REF!"},
    };
    for (const auto& [formula, shown] : cases) {
        EXPECT_EQ(EvaluateFormula(sheet, formula), shown) << formula;
    }
}

TEST(EvaluateFormula, RefusesTextsTooLongOrTooDeep)
{
    const Sheet sheet = SmallSheet();
    std::string nested = "=";
    // Sixty-four nested calls still evaluate, while one more pair of brackets around them is
    // refused.
    for (int i = 0; i < 64; ++i) {
        nested += "ABS(";
    }
    nested += "-1" + std::string(64, ')');
    EXPECT_EQ(EvaluateFormula(sheet, nested), "1");
    EXPECT_EQ(EvaluateFormula(sheet, "=(" + nested.substr(1) + ")"), "#ERR!");
    // The sum grows until it is just longer than the limit and is refused. Cut to exactly the
    // limit, it ends on a full +1 and adds 4095 ones.
    std::string sum = "=0";
    while (sum.size() <= kMaxFormulaLength) {
        sum += "+1";
    }
    EXPECT_EQ(EvaluateFormula(sheet, sum), "#ERR!");
    EXPECT_EQ(EvaluateFormula(sheet, sum.substr(0, kMaxFormulaLength)), "4095");
}

TEST(FormulaValueText, HasFifteenSignificantDigitsAtMost)
{
    // Negative zero shows as 0, and values with more than fifteen significant digits, or very
    // small ones, switch to exponent form.
    EXPECT_EQ(FormulaValueText(-0.0), "0");
    EXPECT_EQ(FormulaValueText(2.5), "2.5");
    EXPECT_EQ(FormulaValueText(123456789012345678.0), "1.23456789012346e+17");
    EXPECT_EQ(FormulaValueText(0.00001), "1e-05");
}

} // namespace
} // namespace brevol
