/*
 * Builds the analyst's text report as one string with CR LF line ends. Its inputs are the data
 * set, the fit, the pattern table, the limited-information margins and any rotated solutions.
 * Report calls the section writers in a fixed order, and each appends to a single Writer, whose
 * buffer is the only shared state until Text() returns it. Tables are laid out with Pad and Right
 * at fixed widths, and numbers go through Fixed, which prints non-finite values as NA. ErrorReport
 * reuses the same header and wrapping for an analysis that could not run.
 */
#include "engine/Report.h"

#include "engine/ModelShape.h"
#include "engine/ResultFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numeric>

namespace engine {

namespace {

// Every line written through Writer ends with CR LF, whatever the platform.
constexpr const char* kEol = "\r\n";
// Patterns lists at most this many rows.
constexpr std::size_t kPatternsShown = 100;
// LimitedInformation lists at most this many pair residuals.
constexpr std::size_t kPairsShown = 5;
// Thresholds of the Heywood flag in Standardised: a communality above 0.99, or any raw loading
// whose absolute value exceeds 5.
constexpr double kHeywoodCommunality = 0.99;
constexpr double kHeywoodLoading = 5.0;

// printf-style formatting into a 512-byte buffer; vsnprintf cuts output beyond 511 characters and
// still terminates it, so callers keep to short number formats.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// Fixed-point text with the given number of decimals. NaN and infinities print as NA, which also
// covers a z value divided by a zero or NaN standard error.
std::string Fixed(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return "NA";
    }
    // Turns -0.0 into +0.0, since the comparison is true for both.
    if (value == 0.0) {
        value = 0.0;
    }
    std::string text = Format("%.*f", decimals, value);
    // A small negative value can still round to all zeros, e.g. -0.0004 at 3 decimals gives
    // "-0.000"; a text of only '-', '0' and '.' with a leading sign loses the sign.
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') {
        text.erase(0, 1); // no "-0.000"
    }
    return text;
}

// Pads on the right to left-align text. Text as wide as the column or wider is returned whole, not
// cut, so a long label pushes the rest of its line to the right.
std::string Pad(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Right-aligns in the same way, padding on the left.
std::string Right(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Accumulates the report in one string. Every method appends and nothing is removed, so sections
// appear in the order they are written.
class Writer
{
public:
    void Line(const std::string& text = "") { m_text += text + kEol; }
    // A heading follows a blank line and is underlined with as many dashes as it has characters.
    void Heading(const std::string& text)
    {
        Line();
        Line(text);
        Line(std::string(text.size(), '-'));
    }
    // Wraps a paragraph at 78 columns, each line indented.
    void Paragraph(const std::string& text, const std::string& indent = "  ")
    {
        std::string line = indent;
        std::size_t start = 0;
        // Words are split on single spaces only; an empty text writes nothing.
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::string word = text.substr(start, end - start);
            // A word that would carry the line past 78 columns starts a new line, unless the line
            // holds only the indent; a word longer than the width then gets its own over-long
            // line. E.g. with a 60-character line, a 20-character word gives 60 + 1 + 20 = 81 > 78
            // and wraps.
            if (line.size() > indent.size() && line.size() + 1 + word.size() > 78) {
                Line(line);
                line = indent;
            }
            line += (line.size() > indent.size() ? " " : "") + word;
            // Steps past the space just found. After the last word end equals text.size(), so
            // start passes the size and the loop ends.
            start = end + 1;
        }
        // Flushes the last partial line, unless only the indent is left.
        if (line.size() > indent.size()) {
            Line(line);
        }
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Title line and a 78-column rule, shared by Report and ErrorReport.
void Header(Writer& out)
{
    out.Line("BREVOL - multivariate probit regression with latent factors");
    out.Line(std::string(78, '='));
}

// Values 1 and 2 of weightKind name their weights; any other value is reported as no weights.
std::string WeightText(const DataSet& data)
{
    switch (data.weightKind) {
    case 1:
        return "sampling weights, normalised to sum to the rows used";
    case 2:
        return "relative response frequencies, normalised to sum to the rows used";
    default:
        return "none";
    }
}

// Writes the counts of the data set, then a table of each item's numbers of 0, 1 and missing
// responses, read from itemCounts[j][0], [1] and [2].
void DataSummary(Writer& out, const std::string& inputName, const DataSet& data)
{
    out.Heading("Data");
    out.Line("  Input file           " + inputName);
    out.Line("  Rows read            " + std::to_string(data.rowsRead));
    out.Line("  Rows used            " + std::to_string(data.rowsUsed) +
             "  (positive weight and at least one observed response)");
    out.Line("  Distinct rows        " + std::to_string(data.Distinct()));
    out.Line("  Response items       " + std::to_string(data.items));
    out.Line("  Factors              " + std::to_string(data.factors));
    // The count, then the labels in parentheses, e.g. "2  (AGE, SEX)"; the closing parenthesis is
    // added only when there is at least one covariate.
    std::string covariates = std::to_string(data.covariates);
    for (int c = 0; c < data.covariates; ++c) {
        covariates += (c == 0 ? "  (" : ", ") + data.covariateLabels[static_cast<std::size_t>(c)];
    }
    out.Line("  Covariates           " + covariates + (data.covariates > 0 ? ")" : ""));
    out.Line("  Weights              " + WeightText(data));
    out.Line();
    out.Line("  Item              0          1          9 (missing)");
    for (int j = 0; j < data.items; ++j) {
        const auto& counts = data.itemCounts[static_cast<std::size_t>(j)];
        out.Line("  " + Pad(data.itemLabels[static_cast<std::size_t>(j)], 10) +
                 Right(std::to_string(counts[0]), 9) + Right(std::to_string(counts[1]), 11) +
                 Right(std::to_string(counts[2]), 11));
    }
    // A negative constantCovariate marks that no covariate column is constant.
    if (data.constantCovariate < 0) {
        out.Line();
        out.Paragraph("WARNING: no covariate is constant, so the model has no intercepts: "
                      "every item's probability of a 1 is held at 0.5 where the covariates "
                      "are 0. Add a covariate column of 1s to estimate intercepts.");
    }
}

// Describes the quadrature of the rule MakeRule gives for this factor count and points per factor.
// rule.size() supplies the node count printed, and rule.sparse chooses between the product-grid
// and sparse-grid texts.
void Integration(Writer& out, const DataSet& data, const FitResult& fit)
{
    const QuadratureRule rule = MakeRule(data.factors, fit.pointsPerFactor);
    if (!rule.sparse) {
        out.Paragraph("Marginal maximum likelihood. The factors are integrated out row by row "
                      "with adaptive Gauss-Hermite quadrature: " +
                      std::to_string(fit.pointsPerFactor) + " points per factor (" +
                      std::to_string(rule.size()) +
                      " per row), centred at the mode of the row's posterior and scaled by "
                      "its curvature there.");
        return;
    }
    out.Paragraph("Marginal maximum likelihood. The factors are integrated out row by row "
                  "with adaptive sparse-grid quadrature (Smolyak's combination of "
                  "Gauss-Hermite rules of up to " +
                  std::to_string(fit.pointsPerFactor) + " points per factor, " +
                  std::to_string(rule.size()) +
                  " nodes per row), centred at the mode of the row's posterior and scaled by "
                  "its curvature there. The cycles run on a coarser product grid; the "
                  "estimates are then moved to the maximum on the grid above, which gives "
                  "log L.");
}

// A drift into a Heywood case gets its own advice: more cycles would only
// carry the loadings further.
void HeywoodCase(Writer& out, const DataSet& data, const FitResult& fit)
{
    // Joins the labels of the flagged items with commas; the article before them follows the
    // count.
    std::string items;
    for (const int j : fit.heywoodItems) {
        items += (items.empty() ? "" : ", ") + data.itemLabels[static_cast<std::size_t>(j)];
    }
    const bool one = fit.heywoodItems.size() == 1;
    out.Paragraph("THE ESTIMATION DID NOT CONVERGE: " + fit.stopReason +
                  ". The estimation was stopped after " + std::to_string(fit.iterations) +
                  " cycles because more cycles cannot help. The estimates below are those of "
                  "the last cycle; do not use them as results. Fit fewer factors (" +
                  std::to_string(data.factors - 1) + "), or leave out " +
                  (one ? "the item " : "the items ") + items + ".");
}

// Describes the method, prints the integration checks and one table line per recorded cycle, then
// states the outcome. The three closing texts exclude each other: convergence is tested first, and
// the Heywood advice takes precedence over the general advice for non-convergence.
void Estimation(Writer& out, const DataSet& data, const FitResult& fit)
{
    out.Heading("Estimation");
    if (data.factors == 0) {
        out.Paragraph("Maximum likelihood; without factors the items are independent probit "
                      "regressions and no integration is needed.");
    } else {
        Integration(out, data, fit);
        // Each check compares log L at two point counts; only the absolute difference is printed,
        // in one-digit exponent form.
        for (const IntegrationCheck& check : fit.checks) {
            out.Paragraph(
                "Integration check: at the estimates, log L with " + std::to_string(check.points) +
                " points per factor differs from " + std::to_string(check.finerPoints) +
                " points by " +
                Format("%.1e", std::fabs(check.finerLogLikelihood - check.logLikelihood)) + ".");
        }
    }
    // With newtonCycles 0 the text reads "(at most 0; EM only)". The tolerances in this sentence
    // are literal text, not read from the fit.
    out.Paragraph("EM cycles first, then Newton cycles with step halving (at most " +
                  std::to_string(data.newtonCycles) + (data.newtonCycles == 0 ? "; EM only" : "") +
                  "). Converged when the largest change of a coefficient is below 1e-05 and "
                  "the change of log L below 1e-08.");
    out.Line();
    out.Line("  Cycle  Method     Points            log L   Largest change  Halvings");
    int number = 0;
    // Cycles are numbered by their position in history, starting at 1.
    for (const IterationRecord& record : fit.history) {
        ++number;
        // Records of the EM phase always print as EM; other records print as Newton, starred when
        // scoring is set.
        const std::string method = record.phase == IterationRecord::Phase::Em ? "EM"
                                   : record.scoring                           ? "Newton*"
                                                                              : "Newton";
        out.Line(Right(std::to_string(number), 7) + "  " + Pad(method, 9) +
                 Right(std::to_string(record.pointsPerFactor), 6) +
                 Right(Fixed(record.logLikelihood, 6), 17) +
                 Right(Format("%.2e", record.largestChange), 17) +
                 Right(std::to_string(record.halvings), 10));
    }
    // The footnote appears once when any record, of either phase, has scoring set.
    if (std::any_of(fit.history.begin(), fit.history.end(),
                    [](const IterationRecord& r) { return r.scoring; })) {
        out.Line("  * the observed information was not positive definite; an EM step was taken");
    }
    out.Line();
    if (fit.converged) {
        out.Paragraph("The estimation converged after " + std::to_string(fit.iterations) +
                      (fit.iterations == 1 ? " cycle." : " cycles."));
    } else if (!fit.heywoodItems.empty()) {
        HeywoodCase(out, data, fit);
    } else {
        out.Paragraph("THE ESTIMATION DID NOT CONVERGE: " + fit.stopReason +
                      ". The estimates below are those of the last cycle; do not use them as "
                      "results. Allow more Newton cycles, or simplify the model.");
    }
}

// With k parameters and n rows used, AIC = -2 log L + 2k and BIC = -2 log L + k ln n. E.g. log L =
// -100, k = 5 and n = 200 give 200, AIC 210 and BIC 200 + 5 × 5.2983 = 226.4916. With no rows
// used, ln n is minus infinity and BIC prints as NA.
void FitStatistics(Writer& out, const DataSet& data, const FitResult& fit)
{
    const double parameters = static_cast<double>(fit.parameters.size());
    out.Heading("Fit");
    out.Line("  -2 log L             " + Fixed(-2.0 * fit.logLikelihood, 4));
    out.Line("  Parameters           " + std::to_string(fit.parameters.size()));
    out.Line("  AIC                  " + Fixed(-2.0 * fit.logLikelihood + 2.0 * parameters, 4));
    out.Line(
        "  BIC                  " +
        Fixed(-2.0 * fit.logLikelihood + parameters * std::log(static_cast<double>(data.rowsUsed)),
              4));
}

// Prints every coefficient with its standard error and z = estimate / se. Each factor's loading on
// each item comes first, then each covariate's coefficient on each item.
void Estimates(Writer& out, const DataSet& data, const FitResult& fit)
{
    const ModelShape shape(data.items, data.factors, data.covariates);
    out.Heading("Estimates");
    // The covariance note takes precedence; otherwise robust selects the sandwich wording.
    if (!fit.covarianceNote.empty()) {
        out.Paragraph("Standard errors are not available: " + fit.covarianceNote + ".");
    } else if (fit.robust) {
        out.Paragraph("Standard errors: robust (sandwich) form for sampling weights.");
    } else {
        out.Paragraph("Standard errors: inverse of the observed information.");
    }
    // Kind 2 rescales to the rows used. E.g. with 400 rows used and m = 100 respondents, the
    // standard errors grow by sqrt(400 / 100) = 2.
    if (data.weightKind == 2) {
        const std::string n = std::to_string(data.rowsUsed);
        out.Paragraph("The relative frequencies are normalised to sum to the " + n +
                      " rows used, so the standard errors, log L and the fit statistics are "
                      "those of a sample of " +
                      n + "; for a sample of m respondents multiply the standard errors by sqrt(" +
                      n + " / m).");
    }
    out.Line();
    out.Line("  Row       Item          Estimate   Std. error     z value");
    // Prints one table row; the text "fixed" in place of a standard error also blanks the z
    // column.
    auto line = [&](const std::string& rowName, int j, double estimate, const std::string& se,
                    double z) {
        out.Line("  " + Pad(rowName, 10) + Pad(data.itemLabels[static_cast<std::size_t>(j)], 10) +
                 Right(Fixed(estimate, 5), 12) + Right(se, 13) +
                 Right(se == "fixed" ? "" : Fixed(z, 3), 12));
    };
    for (int f = 0; f < data.factors; ++f) {
        for (int j = 0; j < data.items; ++j) {
            // Loadings above the diagonal are fixed at 0 and have no standard error: factor f does
            // not load on the first f items. With two factors, this fixes the first item's loading
            // on the second factor.
            if (j < f) {
                line(data.factorNames[static_cast<std::size_t>(f)], j, 0.0, "fixed", 0.0);
                continue;
            }
            // From shape.Offset(j), each item's block of the parameter vector holds its covariate
            // coefficients first and its loadings after them, hence offset plus covariates plus f.
            // lambda is indexed factor by item.
            const double se = fit.standardErrors(shape.Offset(j) + data.covariates + f);
            const double estimate = fit.estimates.lambda(f, j);
            line(data.factorNames[static_cast<std::size_t>(f)], j, estimate, Fixed(se, 5),
                 estimate / se);
        }
    }
    for (int c = 0; c < data.covariates; ++c) {
        for (int j = 0; j < data.items; ++j) {
            const double se = fit.standardErrors(shape.Offset(j) + c);
            const double estimate = fit.estimates.beta(c, j);
            line(data.covariateLabels[static_cast<std::size_t>(c)], j, estimate, Fixed(se, 5),
                 estimate / se);
        }
    }
}

// Scales each item's loadings by sqrt(1 + the sum of its squared loadings) and reports the
// communality squares / (1 + squares); skipped without factors. E.g. loadings 1 and 2 give squares
// 5, standardised 0.4082 and 0.8165, and communality 5/6 = 0.8333.
void Standardised(Writer& out, const DataSet& data, const FitResult& fit)
{
    if (data.factors == 0) {
        return;
    }
    out.Heading("Standardised loadings and communalities");
    out.Paragraph("lambda / sqrt(1 + sum of the item's squared loadings); the communality is "
                  "the share of the latent response's variance the factors explain.");
    out.Line();
    std::string header = "  Item      ";
    for (int f = 0; f < data.factors; ++f) {
        // Factor names are cut to 10 characters so each column stays 11 wide.
        header += Right(data.factorNames[static_cast<std::size_t>(f)].substr(0, 10), 11);
    }
    out.Line(header + "  Communality");
    // These flags come from the estimates alone, independent of fit.heywoodItems, which drives the
    // advice on convergence.
    std::vector<std::string> heywood;
    for (int j = 0; j < data.items; ++j) {
        const double squares = fit.estimates.lambda.col(j).squaredNorm();
        const double scale = std::sqrt(1.0 + squares);
        std::string text = "  " + Pad(data.itemLabels[static_cast<std::size_t>(j)], 10);
        for (int f = 0; f < data.factors; ++f) {
            text += Right(Fixed(fit.estimates.lambda(f, j) / scale, 4), 11);
        }
        const double communality = squares / (1.0 + squares);
        // Either test flags. The communality exceeds 0.99 only when the squares exceed 99, but a
        // single loading of 6 is flagged by the loading test although its communality is 36/37 =
        // 0.9730.
        const bool flagged = communality > kHeywoodCommunality ||
                             fit.estimates.lambda.col(j).cwiseAbs().maxCoeff() > kHeywoodLoading;
        text += Right(Fixed(communality, 4), 13) + (flagged ? "  Heywood" : "");
        if (flagged) {
            heywood.push_back(data.itemLabels[static_cast<std::size_t>(j)]);
        }
        out.Line(text);
    }
    if (!heywood.empty()) {
        std::string items;
        for (const std::string& label : heywood) {
            items += (items.empty() ? "" : ", ") + label;
        }
        out.Line();
        out.Paragraph("HEYWOOD CASE: " + items + (heywood.size() == 1 ? " has" : " have") +
                      " a communality above 0.99 or a loading beyond +-5. The factors explain "
                      "such an item almost perfectly; its loadings are poorly determined and "
                      "may grow without bound. Consider fewer factors or leaving the item out.");
    }
}

// Has no heading of its own: Report calls it right after FitStatistics, so its lines continue the
// Fit section.
void LimitedInformation(Writer& out, const DataSet& data, const LimitedInformationFit& margins)
{
    out.Line();
    if (margins.computed) {
        out.Line("  M2                   " + Fixed(margins.m2, 4));
        out.Line("  M2 df                " + std::to_string(margins.degreesOfFreedom));
        out.Line("  M2 p                 " + Fixed(margins.pValue, 4));
        out.Line("  RMSEA2               " + Fixed(margins.rmsea, 4));
        out.Line();
        out.Paragraph("M2 compares the observed shares of 1s on each item and on each pair of "
                      "items with those the model expects; unlike the pattern table's G2 it "
                      "stays usable with many items. A small p value (below 0.05, say) says the "
                      "model does not reproduce these margins. RMSEA2 is the misfit per degree "
                      "of freedom, whatever the sample size: below 0.05 is a close fit, above "
                      "0.10 a poor one.");
    } else {
        out.Paragraph("M2 and RMSEA2 are not given: " + margins.reason + ".");
    }
    if (margins.residuals.empty()) {
        return;
    }
    // Shows the first min(5, count) entries in the order of margins.residuals. The text calls them
    // the largest, so that order must already run from the largest down.
    const std::size_t shown = std::min<std::size_t>(kPairsShown, margins.residuals.size());
    out.Line();
    out.Paragraph("The " + std::to_string(shown) + " largest standardised residuals of the " +
                  std::to_string(margins.residuals.size()) +
                  " item pairs: the share of rows with a 1 on both items, observed and "
                  "expected, and their difference over its standard error (which leaves out "
                  "the estimates' own error). Beyond +-3 the model does not reproduce the pair.");
    out.Line();
    out.Line("  Items                    Observed    Expected   Residual");
    for (std::size_t i = 0; i < shown; ++i) {
        const PairResidual& pair = margins.residuals[i];
        out.Line("  " + Pad(data.itemLabels[static_cast<std::size_t>(pair.first)], 10) + " & " +
                 Pad(data.itemLabels[static_cast<std::size_t>(pair.second)], 10) +
                 Right(Fixed(pair.observed, 4), 12) + Right(Fixed(pair.expected, 4), 12) +
                 Right(Fixed(pair.standardised, 3), 11));
    }
}

// Prints one rotated solution: loadings with standard errors for each item and factor, and the
// solution's own communalities. Oblimin adds a lower-triangle table of factor correlations.
void Rotated(Writer& out, const DataSet& data, const RotatedSolution& rotation)
{
    const bool oblique = rotation.method == RotationMethod::Oblimin;
    out.Heading(RotationName(rotation.method) + " rotation of the standardised loadings");
    out.Paragraph(
        oblique ? "Oblique rotation by direct oblimin (gamma 0): each item loads mainly on few "
                  "factors, and the factors may correlate. The loadings are the pattern "
                  "coefficients; an item's communality is the sum over pairs of factors of "
                  "its two loadings times the factors' correlation."
                : "Orthogonal rotation: each factor's loadings are made either large or near 0 "
                  "while the factors stay uncorrelated, so the communalities are those above.");
    out.Paragraph("Kaiser normalisation, gradient projection from several starts; the factors "
                  "are ordered by their sum of squared loadings, each turned so that its "
                  "loadings sum to a positive number. Standard errors by the delta method.");
    if (!rotation.converged) {
        out.Paragraph("The rotation did not converge; its loadings are those of the last cycle.");
    }
    if (!rotation.note.empty()) {
        out.Paragraph("Standard errors are not available: " + rotation.note + ".");
    }
    out.Line();
    std::string header = "  Item      ";
    // Each factor takes an 11-wide loading column and a 9-wide standard-error column.
    for (int f = 0; f < data.factors; ++f) {
        header += Right(data.factorNames[static_cast<std::size_t>(f)].substr(0, 10), 11) +
                  Right("(s.e.)", 9);
    }
    out.Line(header + "  Communality");
    for (int j = 0; j < data.items; ++j) {
        std::string text = "  " + Pad(data.itemLabels[static_cast<std::size_t>(j)], 10);
        for (int f = 0; f < data.factors; ++f) {
            // RotatedSolution matrices are indexed item by factor, the transpose of the lambda
            // indexing in Estimates.
            text += Right(Fixed(rotation.loadings(j, f), 4), 11) +
                    Right("(" + Fixed(rotation.standardErrors(j, f), 4) + ")", 9);
        }
        out.Line(text + Right(Fixed(rotation.communalities(j), 4), 13));
    }
    if (!oblique) {
        return;
    }
    out.Line();
    out.Line("  Factor correlations");
    for (int a = 0; a < data.factors; ++a) {
        std::string text =
            "  " + Pad(data.factorNames[static_cast<std::size_t>(a)].substr(0, 10), 10);
        // b <= a prints the lower triangle, diagonal included.
        for (int b = 0; b <= a; ++b) {
            text += Right(Fixed(rotation.correlations(a, b), 4), 11);
        }
        out.Line(text);
    }
}

void Patterns(Writer& out, const DataSet& data, const PatternTable& table)
{
    out.Heading("Response patterns");
    // The most frequent patterns, shown in the order of the patterns.
    std::vector<std::size_t> order(table.rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (order.size() > kPatternsShown) {
        // The stable sort keeps ties in table order, so table position decides which of equally
        // frequent patterns make the cut.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return table.rows[a].observed > table.rows[b].observed;
        });
        out.Paragraph("The " + std::to_string(kPatternsShown) + " most frequent of " +
                      std::to_string(order.size()) +
                      " observed patterns (9 = missing); the result file .tab holds them all.");
        order.resize(kPatternsShown);
        // Restores table order among the kept rows.
        std::sort(order.begin(), order.end());
    } else {
        out.Paragraph("The observed patterns (9 = missing); the result file .tab holds the same "
                      "table.");
    }
    out.Line();
    // The pattern column is the item count plus 2, at least 8, so the header word fits.
    const std::size_t width = std::max<std::size_t>(8, static_cast<std::size_t>(data.items) + 2);
    out.Line("  " + Pad("Pattern", width) + "   Observed    Expected   Residual");
    for (const std::size_t i : order) {
        const PatternRow& row = table.rows[i];
        // Residual (O - E) / sqrt(E), e.g. O = 12 and E = 9 give 3 / 3 = 1.000. A non-positive
        // expected value yields NaN, printed as NA.
        const double residual =
            row.expected > 0.0 ? (row.observed - row.expected) / std::sqrt(row.expected) : NAN;
        out.Line("  " + Pad(row.pattern, width) + Right(Fixed(row.observed, 3), 11) +
                 Right(Fixed(row.expected, 3), 12) + Right(Fixed(residual, 3), 11));
    }
    out.Line();
    if (table.goodnessOfFit) {
        // df is printed with no decimals.
        const std::string df = Fixed(table.degreesOfFreedom, 0);
        out.Line("  G2 = " + Fixed(table.likelihoodRatio, 4) + "   df = " + df +
                 "   p = " + Fixed(table.likelihoodRatioP, 4));
        out.Line("  X2 = " + Fixed(table.pearson, 4) + "   df = " + df +
                 "   p = " + Fixed(table.pearsonP, 4));
        // Computes 2 to the power items with ldexp, in double, so large item counts cannot
        // overflow an int shift. E.g. 10 items give 1024 patterns, and the note appears unless at
        // least 5120 rows are used.
        if (std::ldexp(1.0, data.items) > static_cast<double>(data.rowsUsed) / 5.0) {
            out.Paragraph("With more possible patterns than a fifth of the rows used, most "
                          "expected frequencies are small and the chi-square approximation "
                          "is doubtful.");
        }
        if (data.weightKind != 0) {
            out.Paragraph("The frequencies are sums of the normalised weights.");
        }
    }
    if (!table.note.empty()) {
        out.Paragraph(table.note);
    }
}

} // namespace

// Writes the sections in a fixed order, on which LimitedInformation depends because it has no
// heading. There is one Rotated section per solution, none for an empty vector, and Patterns comes
// last.
std::string Report(const std::string& inputName, const DataSet& data, const FitResult& fit,
                   const PatternTable& table, const LimitedInformationFit& margins,
                   const std::vector<RotatedSolution>& rotations)
{
    Writer out;
    Header(out);
    out.Line("Title: " + data.title);
    DataSummary(out, inputName, data);
    Estimation(out, data, fit);
    FitStatistics(out, data, fit);
    LimitedInformation(out, data, margins);
    Estimates(out, data, fit);
    Standardised(out, data, fit);
    for (const RotatedSolution& rotation : rotations) {
        Rotated(out, data, rotation);
    }
    Patterns(out, data, table);
    return out.Text();
}

std::string ErrorReport(const std::string& inputName, const std::string& problem)
{
    Writer out;
    Header(out);
    out.Line();
    out.Line("The analysis of " + inputName + " could not run.");
    out.Line();
    // Empty indent, so the problem wraps at 78 columns flush left.
    out.Paragraph(problem, "");
    return out.Text();
}

} // namespace engine
