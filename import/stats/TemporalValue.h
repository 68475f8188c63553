#pragma once

#include "import/stats/StatisticalKind.h"

#include <string>
#include <string_view>

namespace brevol {

// How a numeric variable's display format shows its values in time.
enum class TemporalKind
{
    None,      // a plain number
    Date,      // a calendar day
    DateTime,  // a day and a time
    TimeOfDay, // the time of day of a day and time
    Duration   // hours, minutes and seconds, possibly past a day or negative
};

// The kind a variable's display format (as the file stores it: "DATE11",
// "%tdD_m_Y", "DATETIME20.", "TIME8.2", "%9.0g") gives in a file of `kind`.
// Formats that show a part of a date alone (a weekday, a month number of
// their own) and Stata's weekly, monthly, quarterly and yearly formats, whose
// values count weeks or months rather than days, are None.
TemporalKind TemporalFormat(StatisticalKind kind, std::string_view format);

// A value of such a variable as ISO text: "YYYY-MM-DD", "YYYY-MM-DD
// hh:mm:ss", "hh:mm:ss" (a duration has at least two hour digits and a minus
// sign when negative). The units are those of the file's program:
//   SPSS: seconds since 1582-10-14 00:00:00 (dates too); durations in seconds;
//   Stata: days since 1960-01-01 for dates, milliseconds since 1960-01-01
//          00:00:00 for days and times;
//   SAS: days since 1960-01-01 for dates, seconds since 1960-01-01 00:00:00
//        for days and times, seconds for durations and times of day.
// Fractions of a second are dropped by rounding down on the calendar (so
// 23:59:59.5 stays on its day, and half a second before midnight of
// 1960-01-01 is 1959-12-31 23:59:59); a duration drops them towards zero.
// Dates on the proleptic Gregorian calendar from year 1 to 9999; outside
// those (and for NaN) the text is empty and callers keep the number.
std::string TemporalText(StatisticalKind kind, TemporalKind temporal, double value);

} // namespace brevol
