/*
 * Checks ElapsedTimeText against a table. Negative seconds clamp to 0:00, under an hour shows
 * M:SS, and from 3600 on it shows H:MM:SS with unbounded hours, so 3723 gives 1:02:03.
 */
#include "support/ElapsedTimeText.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(ElapsedTimeText, MinutesAndSecondsWithHoursFromOneHourOn)
{
    struct Case
    {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {-5, "0:00"},      {0, "0:00"},         {7, "0:07"},           {59, "0:59"},
        {60, "1:00"},      {754, "12:34"},      {3599, "59:59"},       {3600, "1:00:00"},
        {3723, "1:02:03"}, {36000, "10:00:00"}, {360000, "100:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElapsedTimeText(c.seconds), c.text) << c.seconds;
    }
}

} // namespace
} // namespace brevol
