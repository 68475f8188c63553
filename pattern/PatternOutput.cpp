/*
 * Writes one text line per pattern: the response digits, then each profile's probability as
 * %10.7f, each followed by " & ". The reserve estimate per pattern is nItem + 6 characters
 * (leading blank, " & ", CR LF) plus 13 per profile (10-column number and " & ").
 */
#include "pattern/PatternOutput.h"

#include <cstdio>

namespace pattern {

std::string FormatPatternOutput(const PatternModel& model, const std::vector<double>& prob)
{
    std::string out;
    out.reserve(
        static_cast<std::size_t>(model.nPat) *
        (static_cast<std::size_t>(model.nItem) + 6 + 13 * static_cast<std::size_t>(model.nProf)));
    for (int p = 0; p < model.nPat; ++p) {
        out += ' ';
        for (int j = 0; j < model.nItem; ++j) {
            // Digits are rewritten from the stored values, so a blank response from the input
            // appears as '0'.
            out += static_cast<char>('0' + model.Ipat(p, j));
        }
        out += " & ";
        for (int k = 0; k < model.nProf; ++k) {
            char field[64];
            const double value =
                prob[static_cast<std::size_t>(p) * static_cast<std::size_t>(model.nProf) +
                     static_cast<std::size_t>(k)];
            std::snprintf(field, sizeof field, "%10.7f", value);
            out += field;
            out += " & ";
        }
        out += "\r\n";
    }
    return out;
}

} // namespace pattern
