/*
 * Formats the machine-readable result files as strings with CR LF line ends. SummaryFile writes
 * tab-separated lines: a tag line, KEY value pairs, coefficients, rotations and Heywood items,
 * with numbers through Number. ParameterFile and PatternInputFile write fixed-width coefficient
 * rows through Row and RowField, in ten-character fields at most ten to a line. PatternInputFile
 * also adds counts, covariate means and the patterns to evaluate, while PatternTableFile lists
 * every pattern with its residual.
 */
#include "engine/ResultFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr const char* kEol = "\r\n";
// Fields per line in a coefficient row; each field is 10 characters wide.
constexpr int kFieldsPerLine = 10;

// The first 8 characters of the name, padded with spaces to exactly 8.
std::string Label8(const std::string& name)
{
    std::string label = name.substr(0, 8);
    label.resize(8, ' ');
    return label;
}

// A coefficient row in the layout the pattern program reads.
std::string Row(const std::string& name, const std::vector<double>& values)
{
    std::string text;
    // Rounds up, with at least one line: 23 values give lines of 10, 10 and 3 fields, and no
    // values still give a line holding only the label.
    const std::size_t lines =
        std::max<std::size_t>(1, (values.size() + kFieldsPerLine - 1) / kFieldsPerLine);
    for (std::size_t line = 0; line < lines; ++line) {
        // Label plus 2 spaces, or 10 spaces on later lines, so the fields line up in the same
        // columns.
        text += line == 0 ? Label8(name) + "  " : std::string(10, ' ');
        const std::size_t end = std::min(values.size(), (line + 1) * kFieldsPerLine);
        for (std::size_t i = line * kFieldsPerLine; i < end; ++i) {
            text += RowField(values[i]);
        }
        text += kEol;
    }
    return text;
}

// All factor rows, then a NOFACTOR row of zeros when asked for, then all covariate rows. values is
// sized to the items, and each row overwrites every entry.
std::string Rows(const DataSet& data, const FitResult& fit, bool zeroFactor)
{
    std::string text;
    std::vector<double> values(static_cast<std::size_t>(data.items));
    for (int f = 0; f < data.factors; ++f) {
        for (int j = 0; j < data.items; ++j) {
            values[static_cast<std::size_t>(j)] = fit.estimates.lambda(f, j);
        }
        text += Row(data.factorNames[static_cast<std::size_t>(f)], values);
    }
    if (zeroFactor) {
        text += Row("NOFACTOR", std::vector<double>(static_cast<std::size_t>(data.items), 0.0));
    }
    for (int c = 0; c < data.covariates; ++c) {
        for (int j = 0; j < data.items; ++j) {
            values[static_cast<std::size_t>(j)] = fit.estimates.beta(c, j);
        }
        text += Row(data.covariateLabels[static_cast<std::size_t>(c)], values);
    }
    return text;
}

// Tabs in labels become spaces so they cannot split tab-separated fields.
std::string Clean(std::string text)
{
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

// Whether a fixed-point text holds the value as closely as six significant
// digits would.
bool HoldsSixDigits(const std::string& fixed, double value)
{
    if (value == 0.0) {
        return true;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.5E", value);
    // The %.5E exponent e puts the sixth significant digit at 10^(e-5); the text passes within
    // half of that, plus a relative slack of 1e-9. E.g. 123.456789 has e = 2, so the limit is
    // 0.0005.
    const int exponent = std::atoi(std::strchr(buffer, 'E') + 1);
    const double halfUnit = 0.5 * std::pow(10.0, exponent - 5);
    return std::fabs(std::strtod(fixed.c_str(), nullptr) - value) <= halfUnit * (1.0 + 1e-9);
}

// The exponent form in at most 10 characters with as many significant
// digits as fit: "d.dddddE-e", or, where that holds fewer than six digits,
// the mantissa's digits without a point when that holds more (the pattern
// program takes the last five digits of a mantissa without a point as
// decimals, so "123456E-7" is 1.23456E-7).
std::string ExponentForm(double value)
{
    std::string pointForm;
    std::string impliedForm;
    int pointDigits = 0;
    int impliedDigits = 0;
    // Tries 9 significant digits down to 1, keeps for each form the first that fits in 10
    // characters, and stops once both are found.
    for (int digits = 9; digits >= 1 && (pointForm.empty() || impliedForm.empty()); --digits) {
        char buffer[64];
        // The # flag keeps the point even with no decimals, e.g. "1.E-10". Rewriting the exponent
        // through atoi drops its plus sign and leading zeros.
        std::snprintf(buffer, sizeof buffer, "%#.*E", digits - 1, value);
        const std::string text = buffer;
        const std::size_t e = text.find('E');
        const int exponent = std::atoi(text.c_str() + e + 1);
        std::string mantissa = text.substr(0, e);
        const std::string point = mantissa + "E" + std::to_string(exponent);
        if (pointForm.empty() && point.size() <= 10) {
            pointForm = point;
            pointDigits = digits;
        }
        mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
        // Without the point, the mantissa becomes an integer of that many digits read with five
        // decimals, so the exponent shifts by 6 - digits. E.g. for 1.234567891e-10, the point form
        // fits only "1.2346E-10" (5 digits), while "123457E-10" fits 6 and is returned.
        const std::string implied = mantissa + "E" + std::to_string(exponent - digits + 6);
        if (impliedForm.empty() && implied.size() <= 10) {
            impliedForm = implied;
            impliedDigits = digits;
        }
    }
    // A tie in digits goes to the point form.
    return pointDigits >= 6 || pointDigits >= impliedDigits ? pointForm : impliedForm;
}

std::string LimitedInformationKeys(const LimitedInformationFit& margins)
{
    // When M2 was not computed, every value, including the degrees of freedom, is written as NA.
    const double na = std::nan("");
    const bool given = margins.computed;
    return std::string("M2\t") + Number(given ? margins.m2 : na) + kEol + "M2_DF\t" +
           (given ? std::to_string(margins.degreesOfFreedom) : "NA") + kEol + "M2_P\t" +
           Number(given ? margins.pValue : na) + kEol + "RMSEA2\t" +
           Number(given ? margins.rmsea : na) + kEol;
}

std::string RotationLines(const DataSet& data, const std::vector<RotatedSolution>& rotations)
{
    std::string text;
    // All ROTATED lines come first, factor by factor and item by item within each solution.
    // FACTORCOR lines follow for oblimin solutions only, one for each pair a < b.
    for (const RotatedSolution& rotation : rotations) {
        const std::string method = RotationName(rotation.method);
        for (int k = 0; k < data.factors; ++k) {
            for (int j = 0; j < data.items; ++j) {
                text += "ROTATED\t" + method + "\t" +
                        Clean(data.factorNames[static_cast<std::size_t>(k)]) + "\t" +
                        Clean(data.itemLabels[static_cast<std::size_t>(j)]) + "\t" +
                        Number(rotation.loadings(j, k)) + "\t" +
                        Number(rotation.standardErrors(j, k)) + kEol;
            }
        }
    }
    for (const RotatedSolution& rotation : rotations) {
        if (rotation.method != RotationMethod::Oblimin) {
            continue;
        }
        for (int a = 0; a < data.factors; ++a) {
            for (int b = a + 1; b < data.factors; ++b) {
                text += "FACTORCOR\tOBLIMIN\t" +
                        Clean(data.factorNames[static_cast<std::size_t>(a)]) + "\t" +
                        Clean(data.factorNames[static_cast<std::size_t>(b)]) + "\t" +
                        Number(rotation.correlations(a, b)) + kEol;
            }
        }
    }
    return text;
}

} // namespace

// Ten significant digits in %g form, so very small or large values switch to exponent notation;
// NaN and infinities give NA.
std::string Number(double value)
{
    if (!std::isfinite(value)) {
        return "NA";
    }
    if (value == 0.0) {
        value = 0.0; // no "-0"
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// A ten-character right-aligned field; zero and non-finite values are both written as 0.
std::string RowField(double value)
{
    if (value == 0.0 || !std::isfinite(value)) {
        value = 0.0;
    }
    char buffer[64];
    // Takes the most decimals whose %#f text fits in 9 characters, leaving a leading space; if
    // that loses the sixth significant digit, fewer decimals lose more, so it falls to exponent
    // form. E.g. 123.456789 fits at 5 decimals as "123.45679"; 0.000123456 fits as "0.000123" but
    // fails.
    for (int decimals = 6; decimals >= 0; --decimals) {
        std::snprintf(buffer, sizeof buffer, "%#.*f", decimals, value);
        const std::string field = buffer;
        if (field.size() <= 9) {
            if (!HoldsSixDigits(field, value)) {
                break;
            }
            return std::string(10 - field.size(), ' ') + field;
        }
    }
    // Also reached when no fixed text fits, e.g. "1234567890." has 11 characters. An exponent form
    // of 10 characters leaves no leading space.
    const std::string field = ExponentForm(value);
    return std::string(10 - std::min<std::size_t>(10, field.size()), ' ') + field;
}

namespace {

// The last lines of the summary: one per item whose loadings drifted
// into a Heywood case.
std::string HeywoodLines(const DataSet& data, const FitResult& fit)
{
    std::string text;
    // Lists fit.heywoodItems, not the items the report flags from the estimates.
    for (const int j : fit.heywoodItems) {
        text += "HEYWOOD\t" + Clean(data.itemLabels[static_cast<std::size_t>(j)]) + kEol;
    }
    return text;
}

} // namespace

std::string SummaryFile(const DataSet& data, const FitResult& fit,
                        const LimitedInformationFit& margins,
                        const std::vector<RotatedSolution>& rotations)
{
    const int parameters = static_cast<int>(fit.parameters.size());
    const double n = static_cast<double>(data.rowsUsed);
    std::string text = std::string("BREVOL-SUMMARY\t1") + kEol;
    auto key = [&](const char* name, const std::string& value) {
        text += std::string(name) + "\t" + value + kEol;
    };
    key("TITLE", Clean(data.title));
    key("ROWS_READ", std::to_string(data.rowsRead));
    key("ROWS_USED", std::to_string(data.rowsUsed));
    key("RESPONSES", std::to_string(data.items));
    key("FACTORS", std::to_string(data.factors));
    key("COVARIATES", std::to_string(data.covariates));
    key("WEIGHT_KIND", std::to_string(data.weightKind));
    key("CONVERGED", fit.converged ? "YES" : "NO");
    key("ITERATIONS", std::to_string(fit.iterations));
    key("LOGLIK", Number(fit.logLikelihood));
    key("PARAMETERS", std::to_string(parameters));
    key("AIC", Number(-2.0 * fit.logLikelihood + 2.0 * parameters));
    key("BIC", Number(-2.0 * fit.logLikelihood + parameters * std::log(n)));
    text += LimitedInformationKeys(margins);
    const ModelShape shape(data.items, data.factors, data.covariates);
    for (int f = 0; f < data.factors; ++f) {
        for (int j = 0; j < data.items; ++j) {
            // Loadings with j < f are fixed at 0 and written with FIXED in place of a standard
            // error. The indices follow the same parameter layout as the report.
            const bool fixed = j < f;
            const std::string se =
                fixed ? "FIXED" : Number(fit.standardErrors(shape.Offset(j) + data.covariates + f));
            text += "COEF\t" + Clean(data.factorNames[static_cast<std::size_t>(f)]) + "\t" +
                    Clean(data.itemLabels[static_cast<std::size_t>(j)]) + "\t" +
                    Number(fixed ? 0.0 : fit.estimates.lambda(f, j)) + "\t" + se + kEol;
        }
    }
    for (int c = 0; c < data.covariates; ++c) {
        for (int j = 0; j < data.items; ++j) {
            text += "COEF\t" + Clean(data.covariateLabels[static_cast<std::size_t>(c)]) + "\t" +
                    Clean(data.itemLabels[static_cast<std::size_t>(j)]) + "\t" +
                    Number(fit.estimates.beta(c, j)) + "\t" +
                    Number(fit.standardErrors(shape.Offset(j) + c)) + kEol;
        }
    }
    text += RotationLines(data, rotations);
    text += HeywoodLines(data, fit);
    return text;
}

std::string ParameterFile(const DataSet& data, const FitResult& fit)
{
    return Rows(data, fit, false);
}

std::string PatternInputFile(const DataSet& data, const FitResult& fit, const PatternTable& table)
{
    // With no factors the first line gives one factor, matched by the NOFACTOR row of zeros that
    // Rows adds.
    const bool zeroFactor = data.factors == 0;
    std::string text = std::to_string(data.items) + " " +
                       std::to_string(zeroFactor ? 1 : data.factors) + " " +
                       std::to_string(data.covariates) + kEol;
    text += Rows(data, fit, zeroFactor);
    text += std::string("1") + kEol;
    // Each covariate's mean as a row of one value.
    for (int c = 0; c < data.covariates; ++c) {
        text += Row(data.covariateLabels[static_cast<std::size_t>(c)],
                    {data.covariateMeans[static_cast<std::size_t>(c)]});
    }
    std::vector<std::string> patterns;
    // Up to 10 items, all 2^items patterns are listed, at most 1024, with the highest bit of p
    // first: p = 1 with 3 items gives "001". With more items, only the table's fully observed
    // patterns, those without a 9, are listed.
    if (data.items <= 10) {
        for (int p = 0; p < (1 << data.items); ++p) {
            std::string pattern;
            for (int j = data.items - 1; j >= 0; --j) {
                pattern += (p >> j) & 1 ? '1' : '0';
            }
            patterns.push_back(pattern);
        }
    } else {
        for (const PatternRow& row : table.rows) {
            if (row.pattern.find('9') == std::string::npos) {
                patterns.push_back(row.pattern);
            }
        }
    }
    text += std::to_string(patterns.size()) + kEol;
    for (const std::string& pattern : patterns) {
        text += pattern + kEol;
    }
    return text;
}

std::string PatternTableFile(const PatternTable& table)
{
    std::string text = std::string("PATTERN\tOBSERVED\tEXPECTED\tRESIDUAL") + kEol;
    for (const PatternRow& row : table.rows) {
        // The same residual as in the report, NA when the expected value is not positive; every
        // row is written.
        const double residual = row.expected > 0.0
                                    ? (row.observed - row.expected) / std::sqrt(row.expected)
                                    : std::nan("");
        text += row.pattern + "\t" + Number(row.observed) + "\t" + Number(row.expected) + "\t" +
                Number(residual) + kEol;
    }
    return text;
}

} // namespace engine
