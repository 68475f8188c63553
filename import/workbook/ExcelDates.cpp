/*
 * Decides from an Office Open XML number format whether a cell's number is a date, a time or both,
 * and turns such a serial day number into ISO text. BuiltInDateKind and FormatCodeDateKind give
 * the DateKind, and SerialDateText uses it to pick the output pattern. The workbook's 1900 or 1904
 * date system chooses the epoch.
 */
#include "import/workbook/ExcelDates.h"

#include "text/TextHelpers.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace brevol {

namespace {

// The civil date of a day count from 1970-01-01 (Gregorian calendar).
void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// Day counts from 1970-01-01 of the epochs.
constexpr long long k18991230 = -25569;
// 1899-12-30 is -25569 days from 1970, 1899-12-31 is -25568 and 1904-01-01 is -24107. For
// comparison, 1900-01-01 lies 70 × 365 + 17 leap days before 1970.
constexpr long long k18991231 = -25568;
constexpr long long k19040101 = -24107;
constexpr double kLastSerial = 2958465; // 9999-12-31 in the 1900 system

} // namespace

DateKind BuiltInDateKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
        return DateKind::Date;
    }
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) {
        return DateKind::Time;
    }
    return id == 22 ? DateKind::DateTime : DateKind::None;
}

DateKind FormatCodeDateKind(std::string_view code)
{
    bool date = false;
    bool time = false;
    bool month = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // Quoted literal text is skipped whole, up to its closing quote or the end; the loop's ++i
        // then steps past that quote.
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character stands for itself
            continue;
        }
        if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            const std::string_view inside =
                code.substr(i + 1, (close == std::string_view::npos ? code.size() : close) - i - 1);
            // Elapsed hours, minutes or seconds; anything else (colours,
            // conditions, locales) is not shown.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
                time = true;
            }
            i = close == std::string_view::npos ? code.size() : close;
            continue;
        }
        // The word General is skipped as one piece, whatever its case.
        if (EqualsIgnoringCase(code.substr(i, 7), "General")) {
            i += 6;
            continue;
        }
        // AM/PM is consumed whole, so its M never counts as a month.
        if (code.substr(i, 5) == "AM/PM" || code.substr(i, 5) == "am/pm") {
            time = true;
            i += 4;
            continue;
        }
        if (code.substr(i, 3) == "A/P" || code.substr(i, 3) == "a/p") {
            time = true;
            i += 2;
            continue;
        }
        switch (c) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D':
            date = true;
            break;
        case 'h':
        case 'H':
        case 's':
        case 'S':
            time = true;
            break;
        case 'm':
        case 'M':
            month = true;
            break;
        default:
            break;
        }
    }
    // "m" is a month beside dates or alone, a minute beside hours or seconds.
    date = date || (month && !time);
    // Examples: "yyyy-mm-dd" gives Date; "h:mm" and "mm:ss" give Time, their m being minutes;
    // "mmm" alone is a Date; and "dd/mm/yyyy hh:mm" is a DateTime.
    if (date && time) {
        return DateKind::DateTime;
    }
    return date ? DateKind::Date : (time ? DateKind::Time : DateKind::None);
}

bool SerialDateText(double serial, DateKind kind, bool epoch1904, std::string& text)
{
    // The negated comparison also rejects NaN. 2958465 is 9999-12-31 in the 1900 system.
    if (kind == DateKind::None || !(serial >= 0) || serial > kLastSerial) {
        return false;
    }
    auto days = static_cast<long long>(std::floor(serial));
    auto seconds =
        static_cast<long long>(std::llround((serial - static_cast<double>(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    long long year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (epoch1904) {
        // The 1904 system needs no correction: serial 0 is 1904-01-01.
        CivilFromDays(k19040101 + days, year, month, day);
    } else if (days == 60) {
        // The 1900 system counts a 29 February 1900 that never was.
        year = 1900;
        month = 2;
        day = 29;
    } else {
        // Serials below 60 count from 1899-12-31, so serial 1 is 1900-01-01 and 59 is 1900-02-28.
        // From 61 on, the epoch is one day earlier, to step over the 29 February counted at 60, so
        // 61 is 1900-03-01.
        CivilFromDays((days < 60 ? k18991231 : k18991230) + days, year, month, day);
    }
    char buffer[64];
    const auto h = static_cast<int>(seconds / 3600);
    const auto m = static_cast<int>(seconds / 60 % 60);
    const auto s = static_cast<int>(seconds % 60);
    // A Time shows only the clock, whatever the day part of the serial.
    switch (kind) {
    case DateKind::Date:
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u", year, month, day);
        break;
    case DateKind::Time:
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, m, s);
        break;
    case DateKind::DateTime:
    case DateKind::None:
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02d:%02d:%02d", year, month, day, h,
                      m, s);
        break;
    }
    text = buffer;
    return true;
}

} // namespace brevol
