/*
 * Reads the engine's pattern table text into rows and ranks rows by residual size.
 * ReadPatternFrequencies checks the heading line. It then parses each non-empty line into a
 * pattern and three numbers, stopping at the first bad line with a message that names the file and
 * line. LargestResiduals works on the rows it returns and gives indices into them rather than
 * copies.
 */
#include "project/PatternFrequencies.h"

#include "project/ResultText.h"

#include <algorithm>
#include <cmath>

namespace brevol {

PatternFrequencies ReadPatternFrequencies(std::string_view text, const std::string& fileName)
{
    PatternFrequencies table;
    // Marks the table failed and drops the rows read so far, so a failed table carries none; the
    // caller returns the result at once.
    auto fail = [&](std::string message) {
        table.ok = false;
        table.message = std::move(message);
        table.rows.clear();
        return table;
    };
    ResultText lines(text);
    std::string_view line;
    if (!lines.nextLine(line) || line != "PATTERN\tOBSERVED\tEXPECTED\tRESIDUAL") {
        return fail(fileName + " is not a pattern table of the statistical module.");
    }
    while (lines.nextLine(line)) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = ResultText::Fields(line);
        if (fields.size() != 4) {
            return fail(LineMessage(fileName, lines.lineNumber(),
                                    "a pattern needs 4 values separated by tabs."));
        }
        const std::string_view pattern = fields[0];
        // Patterns use only the digits 0, 1 and 9, and every pattern must be as long as the first
        // row's.
        if (pattern.empty() || pattern.find_first_not_of("019") != std::string_view::npos ||
            (!table.rows.empty() && pattern.size() != table.rows.front().pattern.size())) {
            return fail(LineMessage(fileName, lines.lineNumber(),
                                    "\"" + std::string(pattern) + "\" is not a response pattern."));
        }
        PatternFrequency row;
        row.pattern = pattern;
        double* values[] = {&row.observed, &row.expected, &row.residual};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::optional<double> value = ResultText::Number(fields[i + 1]);
            // Observed and expected must not be negative, but the residual may be. A NaN value
            // passes this test, since every comparison with NaN is false.
            if (!value || (i < 2 && *value < 0.0)) {
                return fail(
                    LineMessage(fileName, lines.lineNumber(),
                                "\"" + std::string(fields[i + 1]) + "\" is not a frequency."));
            }
            *values[i] = *value;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::vector<std::size_t> LargestResiduals(const std::vector<PatternFrequency>& rows,
                                          std::size_t count)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // NaN and infinite residuals are left out before sorting, so the comparison below sees
        // finite values only.
        if (std::isfinite(rows[i].residual)) {
            order.push_back(i);
        }
    }
    // A count above the number of usable rows shrinks to it.
    count = std::min(count, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                      order.end(), [&](std::size_t a, std::size_t b) {
                          const double ra = std::abs(rows[a].residual);
                          const double rb = std::abs(rows[b].residual);
                          // Ties on size go to the lower index, so residuals -3, 2 and 3 with
                          // count 2 give indices 0 and 2.
                          return ra != rb ? ra > rb : a < b;
                      });
    order.resize(count);
    return order;
}

} // namespace brevol
