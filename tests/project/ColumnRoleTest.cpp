/*
 * Checks how a column's type code is read into a ColumnRole and written back. ParseColumnRole is
 * run over one table of codes twice: in its default exact mode and with LetterCase::Any.
 * TypeCodeOf is checked to give back each editor's letter from the role parsed from it, and an
 * empty code for None and Other.
 */
#include "project/ColumnRole.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

// The sheet's own rules take the codes as the editors write them; the data
// check takes a letter in either case. Neither trims.
TEST(ColumnRole, ReadsTheCodeExactlyOrInEitherCase)
{
    // Pairs each code with the role it reads as in the default exact mode and the role it reads as
    // with LetterCase::Any.
    struct Case
    {
        const char* code;
        ColumnRole exact;
        ColumnRole anyCase;
    };
    for (const Case& c : {
             Case{"", ColumnRole::None, ColumnRole::None},
             Case{"R", ColumnRole::Response, ColumnRole::Response},
             Case{"r", ColumnRole::Other, ColumnRole::Response},
             Case{"C", ColumnRole::Covariate, ColumnRole::Covariate},
             Case{"c", ColumnRole::Other, ColumnRole::Covariate},
             Case{"F", ColumnRole::Frequency, ColumnRole::Frequency},
             Case{"w", ColumnRole::Other, ColumnRole::Weight},
             Case{"X", ColumnRole::Skip, ColumnRole::Skip},
             Case{"x", ColumnRole::Other, ColumnRole::Skip},
             Case{" R", ColumnRole::Other, ColumnRole::Other},
             Case{"RR", ColumnRole::Other, ColumnRole::Other},
             Case{"Q", ColumnRole::Other, ColumnRole::Other},
         }) {
        // The code is printed between guillemets, so a failure shows an empty or space-led code
        // plainly.
        EXPECT_EQ(ParseColumnRole(c.code), c.exact) << "«" << c.code << "»";
        EXPECT_EQ(ParseColumnRole(c.code, LetterCase::Any), c.anyCase) << "«" << c.code << "»";
    }
}

TEST(ColumnRole, WritesTheEditorsCodes)
{
    for (const char* code : {"R", "C", "F", "W", "X"}) {
        EXPECT_EQ(TypeCodeOf(ParseColumnRole(code)), code);
    }
    // None and Other both write an empty code, so an unknown letter such as Q, which reads as
    // Other, does not come back from TypeCodeOf.
    EXPECT_EQ(TypeCodeOf(ColumnRole::None), "");
    EXPECT_EQ(TypeCodeOf(ColumnRole::Other), "");
}

} // namespace
} // namespace brevol
