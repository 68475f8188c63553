/*
 * Checks RowNumberColumnWidth: the number of digits plus two, but never less than 4; for example,
 * 32767 has 5 digits and gives 7.
 */
#include "project/SheetLayout.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(RowNumberColumnWidth, IsDigitsPlusTwoAtLeastFour)
{
    EXPECT_EQ(RowNumberColumnWidth(0), 4);
    EXPECT_EQ(RowNumberColumnWidth(99), 4);
    EXPECT_EQ(RowNumberColumnWidth(100), 5);
    EXPECT_EQ(RowNumberColumnWidth(32767), 7);
}

} // namespace
} // namespace brevol
