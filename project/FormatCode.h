#pragma once

#include <string>
#include <string_view>

namespace brevol {

// Column format codes: I w (integer), F w.d or F w (fixed point), A w (text).

// A code as the data check and the engine input read it: the first character
// decides the kind. `width` and `decimals` are the whole numbers of the parts
// after the letter; a part that is not a whole number in 0 … 32767 (a lone
// "F", "F8.", "I-3", "I99999") reads as 0 and clears `wellFormed`.
struct ParsedFormatCode
{
    char kind = '\0'; // 'I', 'F', 'A' (upper-cased), another character, or '\0' for ""
    int width = 0;
    int decimals = 0; // F codes only
    bool wellFormed = false;
};
ParsedFormatCode ParseFormatCode(std::string_view code);

// The pictures a code yields. `numericPicture` is empty for "A" codes and for
// codes of another kind; `fieldPicture` is `width` "@" characters. For F codes
// with d + 2 > w the width is widened to d + 2.
struct ValuePatterns
{
    std::string numericPicture; // e.g. "##0" for I3, "###0.000" for F8.3
    std::string fieldPicture;   // e.g. "@@@"
    int width = 0;              // W: used for alignment and the width test
    int decimals = 0;           // decimals of the numeric picture
};
ValuePatterns FormatPatterns(std::string_view code);

// Applies a numeric picture with `decimals` decimals: a value that is a
// number is rounded (halves away from zero, on its shortest decimal form)
// and written with all its integer digits, at least one, a "-" when the
// rounded value is negative, and exactly `decimals` decimals. Anything else
// is returned unchanged.
std::string ApplyNumericPicture(std::string_view value, int decimals);

// Right-aligns a text in `width` characters; a longer text is kept whole.
std::string ApplyFieldPicture(std::string_view text, int width);

// Numeric picture then field picture for "I" and "F" codes; field (text)
// picture only for "A" codes; any other code leaves the value unchanged.
std::string FormatValue(std::string_view value, std::string_view code);

// Whether a formatted value is longer than its field width.
bool ExceedsWidth(std::string_view formatted, int width);

// The decimals of a number written as text (12.50 → 2, 1.5E+03 → 1, 7 → 0,
// abc → 0).
int DecimalPlaces(std::string_view text);

} // namespace brevol
