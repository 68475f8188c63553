#pragma once

#include <string>
#include <string_view>

namespace brevol {

// Dates and times in Office Open XML workbooks are numbers (days since the
// workbook's epoch) that only their number format shows as dates. The import
// writes them as the other workbook formats give them: "YYYY-MM-DD",
// "HH:MM:SS" or "YYYY-MM-DD HH:MM:SS".
enum class DateKind
{
    None,
    Date,
    Time,
    DateTime
};

// What a number format shows: a built-in format id (14–22, 27–36, 45–47,
// 50–58 are dates and times) or a format code, whose date letters (y, d,
// m without h or s), time letters (h, s, [h], AM/PM) count outside quoted
// text, escapes, other bracketed parts and the word General.
DateKind BuiltInDateKind(int numberFormatId);
DateKind FormatCodeDateKind(std::string_view formatCode);

// A serial day number as text, in the 1900 system (with its 29 February 1900)
// or the 1904 system; false for serials outside 0 … 9999-12-31.
bool SerialDateText(double serial, DateKind kind, bool epoch1904, std::string& text);

} // namespace brevol
