/*
 * Parses the engine's tab-separated ".sum" text into a ResultSummary and answers lookups on its
 * coefficient grid. SummaryReader makes one pass through ResultText: the first line must match the
 * header exactly, then each non-blank line is split into fields and dispatched on its key. COEF,
 * ROTATED, FACTORCOR and HEYWOOD lines append records, the single-value keys may each appear once,
 * and unknown keys are skipped. After the last line, checkWhole requires every key in
 * kRequiredKeys and a row-major grid of factors + covariates rows by items columns, a layout that
 * the ResultSummary accessors index into directly. The first failure stops the reading and carries
 * its message.
 */
#include "project/ResultSummary.h"

#include "project/ResultText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

namespace brevol {

namespace {

constexpr std::string_view kFirstLine = "BREVOL-SUMMARY\t1";

// The keys every summary holds, in the order the engine writes them.
constexpr std::array<std::string_view, 13> kRequiredKeys = {
    "TITLE",     "ROWS_READ",  "ROWS_USED", "RESPONSES",  "FACTORS", "COVARIATES", "WEIGHT_KIND",
    "CONVERGED", "ITERATIONS", "LOGLIK",    "PARAMETERS", "AIC",     "BIC"};

// Takes `count` names at positions first, first + step, …; with items = 3, factorNames reads
// indices 0, 3, 6 and so on. No duplicates are removed.
std::vector<std::string> Distinct(const std::vector<ResultCoefficient>& coefficients,
                                  std::size_t first, std::size_t count, std::size_t step,
                                  bool rowName)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const ResultCoefficient& c = coefficients[first + i * step];
        names.push_back(rowName ? c.row : c.item);
    }
    return names;
}

// Holds the file name by reference and the text through a view, so both must outlive the reader;
// ReadResultSummary keeps it for the call only.
class SummaryReader
{
public:
    SummaryReader(std::string_view text, const std::string& fileName)
        : m_text(text), m_fileName(fileName)
    {}

    // Empty text fails here too, since nextLine then yields no line. Blank lines anywhere after
    // the header are ignored.
    ResultSummaryReading read()
    {
        std::string_view line;
        if (!m_text.nextLine(line) || line != kFirstLine) {
            return fail(m_fileName + " is not a summary of the statistical module.");
        }
        while (m_text.nextLine(line)) {
            if (line.empty()) {
                continue;
            }
            const std::vector<std::string_view> fields = ResultText::Fields(line);
            if (!readLine(fields)) {
                return m_reading;
            }
        }
        if (!checkWhole()) {
            return m_reading;
        }
        return m_reading;
    }

private:
    // Returns the reading itself so read can hand it back in one statement.
    ResultSummaryReading& fail(std::string message)
    {
        m_reading.ok = false;
        m_reading.message = std::move(message);
        return m_reading;
    }

    // The number is that of the line just returned by nextLine, i.e. the line being parsed.
    bool failLine(const std::string& what)
    {
        fail(LineMessage(m_fileName, m_text.lineNumber(), what));
        return false;
    }

    bool count(std::string_view field, int& out)
    {
        const std::optional<int> value = ResultText::Count(field);
        if (!value) {
            return failLine("\"" + std::string(field) + "\" is not a count.");
        }
        out = *value;
        return true;
    }

    bool number(std::string_view field, double& out)
    {
        const std::optional<double> value = ResultText::Number(field);
        if (!value) {
            return failLine("\"" + std::string(field) + "\" is not a number.");
        }
        out = *value;
        return true;
    }

    // The engine writes the fit keys as NA when it could not compute them.
    bool optionalNumber(std::string_view field, std::optional<double>& out)
    {
        if (field == "NA") {
            out.reset();
            return true;
        }
        double value = 0.0;
        if (!number(field, value)) {
            return false;
        }
        out = value;
        return true;
    }

    // `expected` counts the key too, so the message says one fewer: COEF needs 5 fields, "COEF
    // needs 4 values".
    bool fieldCount(const std::vector<std::string_view>& fields, std::size_t expected)
    {
        if (fields.size() != expected) {
            return failLine(std::string(fields[0]) + " needs " + std::to_string(expected - 1) +
                            " values separated by tabs.");
        }
        return true;
    }

    // COEF fields are row, item, estimate and either a standard error or "FIXED"; a fixed
    // coefficient keeps standardError at 0.0. A value of "NA" in these records is accepted as NaN
    // by number().
    bool readLine(const std::vector<std::string_view>& fields)
    {
        const std::string_view key = fields[0];
        ResultSummary& s = m_reading.summary;
        if (key == "COEF") {
            if (!fieldCount(fields, 5)) {
                return false;
            }
            ResultCoefficient c;
            c.row = fields[1];
            c.item = fields[2];
            if (!number(fields[3], c.estimate)) {
                return false;
            }
            c.fixed = fields[4] == "FIXED";
            if (!c.fixed && !number(fields[4], c.standardError)) {
                return false;
            }
            s.coefficients.push_back(std::move(c));
            return true;
        }
        if (key == "ROTATED") {
            if (!fieldCount(fields, 6)) {
                return false;
            }
            RotatedLoading r{std::string(fields[1]), std::string(fields[2]),
                             std::string(fields[3])};
            if (!number(fields[4], r.loading) || !number(fields[5], r.standardError)) {
                return false;
            }
            s.rotated.push_back(std::move(r));
            return true;
        }
        if (key == "FACTORCOR") {
            if (!fieldCount(fields, 5)) {
                return false;
            }
            FactorCorrelation r{std::string(fields[1]), std::string(fields[2]),
                                std::string(fields[3])};
            if (!number(fields[4], r.correlation)) {
                return false;
            }
            s.factorCorrelations.push_back(std::move(r));
            return true;
        }
        if (key == "HEYWOOD") {
            if (!fieldCount(fields, 2)) {
                return false;
            }
            s.heywoodItems.emplace_back(fields[1]);
            return true;
        }
        // Unknown keys return before the field count and the repeat check, so they may have any
        // number of fields and may repeat.
        const bool required =
            std::find(kRequiredKeys.begin(), kRequiredKeys.end(), key) != kRequiredKeys.end();
        const bool fit = key == "M2" || key == "M2_DF" || key == "M2_P" || key == "RMSEA2";
        if (!required && !fit) {
            return true;
        }
        if (!fieldCount(fields, 2)) {
            return false;
        }
        // A key given twice fails even when both values agree.
        if (!m_seen.emplace(std::string(key), m_text.lineNumber()).second) {
            return failLine(std::string(key) + " is given twice.");
        }
        const std::string_view value = fields[1];
        if (key == "TITLE") {
            s.title = value;
        } else if (key == "ROWS_READ") {
            return count(value, s.rowsRead);
        } else if (key == "ROWS_USED") {
            return count(value, s.rowsUsed);
        } else if (key == "RESPONSES") {
            return count(value, s.items);
        } else if (key == "FACTORS") {
            return count(value, s.factors);
        } else if (key == "COVARIATES") {
            return count(value, s.covariates);
        } else if (key == "WEIGHT_KIND") {
            return count(value, s.weightKind);
        } else if (key == "CONVERGED") {
            // Case-sensitive: "yes" fails.
            if (value != "YES" && value != "NO") {
                return failLine("CONVERGED must be YES or NO.");
            }
            s.converged = value == "YES";
        } else if (key == "ITERATIONS") {
            return count(value, s.iterations);
        } else if (key == "LOGLIK") {
            return number(value, s.logLikelihood);
        } else if (key == "PARAMETERS") {
            return count(value, s.parameters);
        } else if (key == "AIC") {
            return number(value, s.aic);
        } else if (key == "BIC") {
            return number(value, s.bic);
        } else if (key == "M2") {
            return optionalNumber(value, s.m2);
        } else if (key == "M2_DF") {
            return optionalNumber(value, s.m2Df);
        } else if (key == "M2_P") {
            return optionalNumber(value, s.m2P);
        } else {
            // Only RMSEA2 can reach this branch, since the key is known to be either required or
            // one of the four fit keys.
            return optionalNumber(value, s.rmsea2);
        }
        // Reached only by TITLE and CONVERGED, whose branches do not return.
        return true;
    }

    // The coefficients must form the blocks the keys announce: each factor,
    // then each covariate, over the same items in the same order.
    bool checkWhole()
    {
        for (std::string_view key : kRequiredKeys) {
            if (!m_seen.count(std::string(key))) {
                fail(m_fileName + " is incomplete: it has no " + std::string(key) + " line.");
                return false;
            }
        }
        const ResultSummary& s = m_reading.summary;
        const std::int64_t rows = std::int64_t{s.factors} + s.covariates;
        const std::int64_t expected = rows * s.items;
        if (s.items == 0 || static_cast<std::int64_t>(s.coefficients.size()) != expected) {
            fail(m_fileName + " holds " + std::to_string(s.coefficients.size()) +
                 " coefficients where its keys call for " + std::to_string(expected) + ".");
            return false;
        }
        const std::size_t items = static_cast<std::size_t>(s.items);
        // Each coefficient must share the row of the first one in its block and the item at the
        // same place in the first block. With items = 3, index 4 must match the row of index 3 and
        // the item of index 1.
        for (std::size_t i = 0; i < s.coefficients.size(); ++i) {
            const ResultCoefficient& c = s.coefficients[i];
            if (c.row != s.coefficients[i - i % items].row ||
                c.item != s.coefficients[i % items].item) {
                fail(m_fileName + ": the coefficient of " + c.row + " for " + c.item +
                     " is out of order.");
                return false;
            }
        }
        // Each method's loadings are either absent or exactly factors × items in number; their
        // order is not checked, and other method names are not counted.
        for (const char* method : {"VARIMAX", "OBLIMIN"}) {
            const auto n =
                std::count_if(s.rotated.begin(), s.rotated.end(),
                              [&](const RotatedLoading& r) { return r.method == method; });
            if (n != 0 && n != std::int64_t{s.factors} * s.items) {
                fail(m_fileName + " holds " + std::to_string(n) + " " + method +
                     " loadings where its keys call for " +
                     std::to_string(std::int64_t{s.factors} * s.items) + ".");
                return false;
            }
        }
        return true;
    }

    // m_seen maps each single-value key read so far to its line; checkWhole asks only whether a
    // key is present.
    ResultText m_text;
    const std::string& m_fileName;
    ResultSummaryReading m_reading;
    std::map<std::string, int> m_seen;
};

} // namespace

// The items of the first block, which checkWhole has matched against every other block.
std::vector<std::string> ResultSummary::itemLabels() const
{
    return Distinct(coefficients, 0, static_cast<std::size_t>(items), 1, false);
}

std::vector<std::string> ResultSummary::factorNames() const
{
    return Distinct(coefficients, 0, static_cast<std::size_t>(factors),
                    static_cast<std::size_t>(items), true);
}

std::vector<std::string> ResultSummary::covariateNames() const
{
    // The covariate blocks start right after the factors × items factor coefficients.
    return Distinct(coefficients, static_cast<std::size_t>(factors) * items,
                    static_cast<std::size_t>(covariates), static_cast<std::size_t>(items), true);
}

// Indexes the row-major grid directly: with items = 4, row 1 and item 2 give index 6. The caller
// must keep row and item inside the grid.
const ResultCoefficient& ResultSummary::coefficient(int row, int item) const
{
    return coefficients[static_cast<std::size_t>(row) * static_cast<std::size_t>(items) +
                        static_cast<std::size_t>(item)];
}

bool ResultSummary::hasRotation(std::string_view method) const
{
    return std::any_of(rotated.begin(), rotated.end(),
                       [&](const RotatedLoading& r) { return r.method == method; });
}

ResultSummaryReading ReadResultSummary(std::string_view text, const std::string& fileName)
{
    return SummaryReader(text, fileName).read();
}

} // namespace brevol
