/*
 * Parses the text of a factor score file into a FactorScores. The heading must be "ROW" followed
 * by paired EAP and SD columns, and it yields the factor names. Each later non-blank line then
 * adds one row number and its values. Any problem returns a fresh failed result with a message, so
 * callers never see rows read before the fault.
 */
#include "project/FactorScores.h"

#include "project/ResultText.h"

namespace brevol {

FactorScores ReadFactorScores(std::string_view text, const std::string& fileName)
{
    FactorScores scores;
    // A new object is built rather than clearing `scores`, so names and values read before the
    // fault are dropped.
    auto fail = [&](std::string message) {
        FactorScores failed;
        failed.ok = false;
        failed.message = std::move(message);
        return failed;
    };
    ResultText lines(text);
    std::string_view line;
    const std::string notScores =
        fileName + " is not a factor score file of the statistical module.";
    if (!lines.nextLine(line)) {
        return fail(notScores);
    }
    const std::vector<std::string_view> heading = ResultText::Fields(line);
    // The heading is "ROW" plus one EAP and one SD column per factor, so it has an odd count of at
    // least three fields; five fields give two factors.
    if (heading.size() < 3 || heading.size() % 2 == 0 || heading[0] != "ROW") {
        return fail(notScores);
    }
    const std::size_t factors = (heading.size() - 1) / 2;
    for (std::size_t f = 0; f < factors; ++f) {
        const std::string_view eap = heading[1 + f];
        const std::string_view sd = heading[1 + factors + f];
        // The means come first, then the deviations in the same order, and each pair must name the
        // same factor. With two factors, heading[1] pairs with heading[3] and heading[2] with
        // heading[4].
        if (eap.substr(0, 4) != "EAP " || sd.substr(0, 3) != "SD " ||
            eap.substr(4) != sd.substr(3)) {
            return fail(notScores);
        }
        scores.factorNames.emplace_back(eap.substr(4));
    }
    while (lines.nextLine(line)) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = ResultText::Fields(line);
        if (fields.size() != heading.size()) {
            return fail(LineMessage(fileName, lines.lineNumber(),
                                    "a row needs " + std::to_string(heading.size()) +
                                        " values separated by tabs."));
        }
        const std::optional<int> row = ResultText::Count(fields[0]);
        // Row numbers must be nonzero and strictly rising, so a repeated or backward row number
        // fails.
        if (!row || *row == 0 || (!scores.rows.empty() && *row <= scores.rows.back())) {
            return fail(LineMessage(fileName, lines.lineNumber(),
                                    "\"" + std::string(fields[0]) +
                                        "\" is not the number of the next row."));
        }
        scores.rows.push_back(*row);
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::optional<double> value = ResultText::Number(fields[i]);
            // Indices above `factors` are the SD columns, so only a deviation is refused for being
            // negative.
            if (!value || (i > factors && *value < 0.0)) {
                return fail(LineMessage(fileName, lines.lineNumber(),
                                        "\"" + std::string(fields[i]) + "\" is not a score."));
            }
            scores.values.push_back(*value);
        }
    }
    return scores;
}

} // namespace brevol
