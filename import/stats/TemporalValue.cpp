/*
 * Turns the display formats of SPSS, Stata and SAS variables into a TemporalKind, and their
 * numeric values into ISO text. TemporalFormat hands the format to one of three per-program
 * parsers, chosen by the file's kind. TemporalText moves a value from its program's epoch and unit
 * into seconds since 1970-01-01. CalendarText then splits those seconds into a day count for the
 * civil-date conversion and a remainder for the clock. Nothing is stored between calls, and
 * callers pass the kind TemporalFormat gave for a variable on to TemporalText for its values.
 */
#include "import/stats/TemporalValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace brevol {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, and
// back (H. Hinnant's algorithms "days_from_civil" and "civil_from_days").
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Counting the year from March puts the leap day at the end of the counted year. Worked
    // through for 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and
    // 4 × 146097 + 135080 − 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Rounds the era down for negative years, so the unsigned yearOfEra below is always 0 … 399;
    // year -1 gives era -1 and yearOfEra 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDay
{
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDay CivilFromDays(std::int64_t days)
{
    // Shifts the count to start on 0000-03-01, undoing the final subtraction of DaysFromCivil; the
    // era is rounded down as there, so dayOfEra is 0 … 146096.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February belong to the March-based year before them, so they add one back.
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr std::int64_t kSpssEpoch = DaysFromCivil(1582, 10, 14);
// 1960-01-01 is day -3653: ten years of 365 days plus the leap days of 1960, 1964 and 1968.
constexpr std::int64_t kStataSasEpoch = DaysFromCivil(1960, 1, 1);
constexpr std::int64_t kFirstDay = DaysFromCivil(1, 1, 1);
constexpr std::int64_t kLastDay = DaysFromCivil(9999, 12, 31);
// Far beyond year 9999 in any unit here, yet exact as a 64-bit integer.
constexpr double kLargestCount = 1e15;

// Division rounding towards minus infinity, for a positive divisor. FloorDivide(-1, 86400) has
// quotient 0, and 0 > -1, so it gives -1; this keeps the second before 1970 on 1969-12-31.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

std::string DateText(std::int64_t days)
{
    const CivilDay civil = CivilFromDays(days);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(civil.year), civil.month,
                  civil.day);
    return text;
}

std::string ClockText(std::int64_t seconds)
{
    char text[48];
    // Expects seconds of 0 or more; the hour field grows past two digits once a value reaches 100
    // hours.
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// Seconds (whole, rounded down) since 1970-01-01, or nothing past the years
// 1 … 9999.
std::string CalendarText(double seconds, bool withTime)
{
    // Also returns empty for NaN, since every comparison with NaN fails. Below 1e18 the floor fits
    // std::int64_t, whose range ends near 9.2e18.
    if (!(std::fabs(seconds) < kLargestCount * 1000)) {
        return {};
    }
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    const std::int64_t days = FloorDivide(whole, kSecondsPerDay);
    // Keeps DateText to the years 1 … 9999, the four-digit range its format prints.
    if (days < kFirstDay || days > kLastDay) {
        return {};
    }
    std::string text = DateText(days);
    if (withTime) {
        text += ' ';
        // The remainder is 0 … 86399 because days was rounded down: -1 second gives days -1 and a
        // clock of 86399, that is 23:59:59.
        text += ClockText(whole - days * kSecondsPerDay);
    }
    return text;
}

std::string LettersOf(std::string_view format)
{
    // "DATETIME20.", "TIME8.2", "E8601DA10." name the format before the
    // width and decimals that follow it.
    while (!format.empty() &&
           (std::isdigit(static_cast<unsigned char>(format.back())) || format.back() == '.')) {
        format.remove_suffix(1);
    }
    // Only trailing digits and dots are stripped, so "E8601DA10." keeps its inner digits as
    // "E8601DA". Upper-casing lets a lower-case "date11" match too.
    std::string name(format);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TemporalKind SpssFormat(std::string_view format)
{
    // "DATE11" gives "DATE", a Date; "F8.2" gives "F", which is in no list and so None.
    const std::string name = LettersOf(format);
    if (OneOf(name, {"DATE", "ADATE", "EDATE", "JDATE", "SDATE", "QYR", "MOYR", "WKYR"})) {
        return TemporalKind::Date;
    }
    if (OneOf(name, {"DATETIME", "YMDHMS"})) {
        return TemporalKind::DateTime;
    }
    if (OneOf(name, {"TIME", "DTIME", "MTIME"})) {
        return TemporalKind::Duration;
    }
    return TemporalKind::None;
}

TemporalKind SasFormat(std::string_view format)
{
    std::string name = LettersOf(format);
    // Day-month-year orders come with a separator letter: DDMMYYS, MMDDYYD.
    for (const std::string_view ordered : {"DDMMYY", "MMDDYY", "YYMMDD", "MMYY", "YYMM", "YYQ"}) {
        // "DDMMYYS10." gives the letters "DDMMYYS": seven characters, the six of "DDMMYY" followed
        // by "S" from the separator set. The last letter is therefore dropped, and the lists below
        // match "DDMMYY".
        if (name.size() == ordered.size() + 1 && name.compare(0, ordered.size(), ordered) == 0 &&
            std::string_view("BCDNPS").find(name.back()) != std::string_view::npos) {
            name.pop_back();
        }
    }
    if (OneOf(name, {"DATE", "DDMMYY", "MMDDYY", "YYMMDD", "MMYY", "YYMM", "YYQ", "MONYY", "YYMON",
                     "WEEKDATE", "WEEKDATX", "WORDDATE", "WORDDATX", "JULIAN", "NLDATE", "E8601DA",
                     "B8601DA"})) {
        return TemporalKind::Date;
    }
    if (OneOf(name, {"DATETIME", "DATEAMPM", "MDYAMPM", "NLDATM", "E8601DT", "B8601DT", "E8601DZ",
                     "B8601DZ", "DTDATE", "DTMONYY", "DTWKDATX", "DTYEAR", "DTYYQC"})) {
        return TemporalKind::DateTime;
    }
    if (OneOf(name, {"TIME", "TIMEAMPM", "HHMM", "HOUR", "MMSS", "NLTIME", "E8601TM", "B8601TM"})) {
        return TemporalKind::Duration;
    }
    if (name == "TOD") {
        return TemporalKind::TimeOfDay;
    }
    return TemporalKind::None;
}

TemporalKind StataFormat(std::string_view format)
{
    // Every Stata format starts with "%". A "-" after it is skipped, so "%-tdD_m_Y" is read as
    // "%tdD_m_Y".
    if (format.substr(0, 1) != "%") {
        return TemporalKind::None;
    }
    format.remove_prefix(1);
    if (format.substr(0, 1) == "-") {
        format.remove_prefix(1);
    }
    // Before release 10 a date was "%d" and its mask.
    if (format.substr(0, 2) == "td" || format.substr(0, 1) == "d") {
        return TemporalKind::Date;
    }
    // Weekly, monthly, quarterly and yearly formats ("%tw", "%tm", "%tq", "%ty") end here as None,
    // as do numeric ones such as "%9.0g".
    if (format.substr(0, 2) != "tc" && format.substr(0, 2) != "tC") {
        return TemporalKind::None;
    }
    // A mask of hours, minutes, seconds and am/pm alone shows the time of
    // day; any other code (DD, Mon, CCYY, …) brings the day.
    const std::string_view mask = format.substr(2);
    // An empty mask ("%tc" alone) counts as a day and time. "%tcHH:MM:SS" uses only mask
    // characters and gives TimeOfDay, while "%tcDD_Mon" brings a D and gives DateTime.
    const bool timeOnly =
        !mask.empty() && mask.find_first_not_of("HhMmSsAaPp:._ ") == std::string_view::npos;
    return timeOnly ? TemporalKind::TimeOfDay : TemporalKind::DateTime;
}

} // namespace

TemporalKind TemporalFormat(StatisticalKind kind, std::string_view format)
{
    // Each file kind goes to its program's parser; None, or any value outside the listed
    // enumerators, falls out of the switch and gives None.
    switch (kind) {
    case StatisticalKind::Sav:
    case StatisticalKind::Zsav:
    case StatisticalKind::Por:
        return SpssFormat(format);
    case StatisticalKind::Dta:
        return StataFormat(format);
    case StatisticalKind::Sas7bdat:
    case StatisticalKind::Xpt:
        return SasFormat(format);
    case StatisticalKind::None:
        break;
    }
    return TemporalKind::None;
}

std::string TemporalText(StatisticalKind kind, TemporalKind temporal, double value)
{
    const bool spss = kind == StatisticalKind::Sav || kind == StatisticalKind::Zsav ||
                      kind == StatisticalKind::Por;
    const bool stata = kind == StatisticalKind::Dta;
    // The epoch as seconds from 1970: SPSS counts from 1582-10-14, Stata and SAS from 1960-01-01.
    // So a Stata date of 0 becomes -3653 × 86400 and reads "1960-01-01".
    const double epochSeconds =
        static_cast<double>((spss ? kSpssEpoch : kStataSasEpoch) * kSecondsPerDay);
    // Rejects NaN, infinities and magnitudes of 1e18 or more for every kind; the TimeOfDay cast
    // below relies on this bound to fit std::int64_t.
    if (!std::isfinite(value) || !(std::fabs(value) < kLargestCount * 1000)) {
        return {};
    }
    switch (temporal) {
    case TemporalKind::Date:
        if (spss) {
            // SPSS stores dates in seconds, like its days and times, so there is no scaling by
            // 86400.
            return CalendarText(std::floor(value) + epochSeconds, false);
        }
        // Days are multiplied by 86400 below. This bound keeps the product moderate, and
        // CalendarText then drops anything past its own 1e18 seconds.
        if (!(std::fabs(value) < kLargestCount)) {
            return {};
        }
        return CalendarText(std::floor(value) * kSecondsPerDay + epochSeconds, false);
    case TemporalKind::DateTime:
        // Stata counts milliseconds: 1500 becomes floor(1.5) = 1 second, "1960-01-01 00:00:01".
        // SAS and SPSS already count seconds.
        return CalendarText((stata ? std::floor(value / 1000) : std::floor(value)) + epochSeconds,
                            true);
    case TemporalKind::TimeOfDay: {
        const auto whole = static_cast<std::int64_t>(std::floor(stata ? value / 1000 : value));
        // Only the place within its day is kept, rounded down: a SAS value of -1 second gives
        // 86399, "23:59:59".
        return ClockText(whole - FloorDivide(whole, kSecondsPerDay) * kSecondsPerDay);
    }
    case TemporalKind::Duration: {
        if (!(std::fabs(value) < kLargestCount)) {
            return {};
        }
        // Durations truncate towards zero and carry a sign: -90.7 becomes -90 and "-00:01:30".
        // Hours are not wrapped, so 90000 becomes "25:00:00".
        const auto whole = static_cast<std::int64_t>(std::trunc(value));
        return (whole < 0 ? "-" : "") + ClockText(whole < 0 ? -whole : whole);
    }
    case TemporalKind::None:
        break;
    }
    return {};
}

} // namespace brevol
