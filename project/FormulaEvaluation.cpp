#include "project/FormulaEvaluation.h"

#include "project/FormulaText.h"
#include "project/NumberText.h"
#include "project/Sheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <muParser.h>
#include <optional>

namespace brevol {

namespace {

using Kind = FormulaToken::Kind;

// Set by the division operator: muparser's operators take no user data, and
// a result of inf or NaN alone does not tell a division by zero from an
// overflow. Evaluations run one at a time on a thread.
thread_local bool t_dividedByZero = false;

double Add(double a, double b)
{
    return a + b;
}
double Subtract(double a, double b)
{
    return a - b;
}
double Multiply(double a, double b)
{
    return a * b;
}
double Divide(double a, double b)
{
    if (b == 0.0) {
        t_dividedByZero = true;
    }
    return a / b;
}
double Power(double a, double b)
{
    return std::pow(a, b);
}
double Equal(double a, double b)
{
    return a == b ? 1.0 : 0.0;
}
double NotEqual(double a, double b)
{
    return a != b ? 1.0 : 0.0;
}
double Less(double a, double b)
{
    return a < b ? 1.0 : 0.0;
}
double Greater(double a, double b)
{
    return a > b ? 1.0 : 0.0;
}
double LessOrEqual(double a, double b)
{
    return a <= b ? 1.0 : 0.0;
}
double GreaterOrEqual(double a, double b)
{
    return a >= b ? 1.0 : 0.0;
}

// The aggregates take their arguments in pairs (value, count): a plain
// argument is (x, 1); a range is (its sum, minimum or maximum, the number of
// numbers in it), so that a range of a million cells is one pair.
double SumOfPairs(const double* args, int n)
{
    double sum = 0.0;
    for (int i = 0; i + 1 < n; i += 2) {
        if (args[i + 1] > 0) {
            sum += args[i];
        }
    }
    return sum;
}
double AverageOfPairs(const double* args, int n)
{
    double count = 0.0;
    for (int i = 1; i < n; i += 2) {
        count += args[i];
    }
    return Divide(SumOfPairs(args, n), count);
}
template <bool kLargest> double ExtremeOfPairs(const double* args, int n)
{
    std::optional<double> extreme;
    for (int i = 0; i + 1 < n; i += 2) {
        if (args[i + 1] > 0 && (!extreme || (kLargest ? args[i] > *extreme : args[i] < *extreme))) {
            extreme = args[i];
        }
    }
    return extreme.value_or(0.0);
}
double Round(double value, double digits)
{
    const double scale = std::pow(10.0, std::trunc(digits));
    return std::round(value * scale) / scale;
}
double If(double condition, double then, double otherwise)
{
    return condition != 0.0 ? then : otherwise;
}
double Pi()
{
    return 3.14159265358979323846;
}
double Abs(double x)
{
    return std::fabs(x);
}
double Sqrt(double x)
{
    return std::sqrt(x);
}
double Exp(double x)
{
    return std::exp(x);
}
double Ln(double x)
{
    return std::log(x);
}
double Log10(double x)
{
    return std::log10(x);
}
double Floor(double x)
{
    return std::floor(x);
}

enum class Aggregate
{
    None,
    Sum,
    Average,
    Min,
    Max
};

Aggregate AggregateNamed(std::string_view name)
{
    if (name == "SUM") {
        return Aggregate::Sum;
    }
    if (name == "AVERAGE") {
        return Aggregate::Average;
    }
    if (name == "MIN") {
        return Aggregate::Min;
    }
    if (name == "MAX") {
        return Aggregate::Max;
    }
    return Aggregate::None;
}

// The muparser name of a function the formulas offer; empty for unknown names.
std::string_view ParserFunction(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kNames{{
        {"SUM", "_sum"},
        {"AVERAGE", "_average"},
        {"MIN", "_min"},
        {"MAX", "_max"},
        {"ABS", "_abs"},
        {"SQRT", "_sqrt"},
        {"EXP", "_exp"},
        {"LN", "_ln"},
        {"LOG10", "_log10"},
        {"INT", "_int"},
        {"ROUND", "_round"},
        {"IF", "_if"},
        {"PI", "_pi"},
    }};
    for (const auto& [formulaName, parserName] : kNames) {
        if (formulaName == name) {
            return parserName;
        }
    }
    return {};
}

// A reason the formula has no value, found while reading its cells.
struct Failure
{
    std::string mark;
};

// Turns the tokens into a muparser expression whose variables hold the values
// of the cells and ranges read.
class Translator
{
public:
    Translator(const Sheet& sheet, std::string_view formula,
               const std::vector<FormulaToken>& tokens)
        : m_sheet(sheet), m_formula(formula), m_tokens(tokens)
    {}

    std::string translate() { return span(0, m_tokens.size()); }

    const std::optional<Failure>& failure() const { return m_failure; }
    // Every variable's name and value; the deque keeps their addresses, which
    // the parser reads.
    std::deque<std::pair<std::string, double>>& variables() { return m_variables; }

private:
    void fail(std::string_view mark)
    {
        if (!m_failure) {
            m_failure = Failure{std::string(mark)};
        }
    }

    // Short names keep the expression within muparser's limit of 20,000
    // characters for any formula of at most 8192.
    std::string variable(double value)
    {
        std::string name = "_";
        for (std::size_t n = m_variables.size();; n /= 36) {
            name += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
            if (n < 36) {
                break;
            }
        }
        m_variables.emplace_back(name, value);
        return name;
    }

    // The value a single cell gives an expression.
    double cellValue(const CellRef& address)
    {
        if (address.row < 1 || address.row > m_sheet.rowCount() || address.column < 1 ||
            address.column > m_sheet.columnCount()) {
            fail(kFormulaRefError);
            return 0.0;
        }
        const std::string_view text = m_sheet.cellText(address.row, address.column);
        if (text.empty()) {
            return 0.0;
        }
        if (IsFormulaError(text)) {
            fail(text);
            return 0.0;
        }
        if (const auto value = ParseNumber(text)) {
            return *value;
        }
        fail(kFormulaValueError);
        return 0.0;
    }

    // A range argument as the pair (value, count) of its numbers.
    std::string rangePair(const FormulaToken& token, Aggregate aggregate)
    {
        const int row1 = std::min(token.first.row, token.last.row);
        const int row2 = std::max(token.first.row, token.last.row);
        const int column1 = std::min(token.first.column, token.last.column);
        const int column2 = std::max(token.first.column, token.last.column);
        if (row1 < 1 || column1 < 1 || row2 > m_sheet.rowCount() ||
            column2 > m_sheet.columnCount()) {
            fail(kFormulaRefError);
            return "0,0";
        }
        double value = aggregate == Aggregate::Min   ? std::numeric_limits<double>::infinity()
                       : aggregate == Aggregate::Max ? -std::numeric_limits<double>::infinity()
                                                     : 0.0;
        double count = 0;
        for (int c = column1; c <= column2; ++c) {
            for (int r = row1; r <= row2; ++r) {
                const std::string_view text = m_sheet.cellText(r, c);
                if (text.empty()) {
                    continue;
                }
                if (IsFormulaError(text)) {
                    fail(text);
                    return "0,0";
                }
                const auto number = ParseNumber(text);
                if (!number) {
                    continue;
                }
                ++count;
                if (aggregate == Aggregate::Min) {
                    value = std::min(value, *number);
                } else if (aggregate == Aggregate::Max) {
                    value = std::max(value, *number);
                } else {
                    value += *number;
                }
            }
        }
        if (count == 0) {
            value = 0.0;
        }
        return variable(value) + "," + variable(count);
    }

    // The index of the ")" that closes the "(" at `open`, or `end`.
    std::size_t closing(std::size_t open, std::size_t end) const
    {
        int depth = 0;
        for (std::size_t i = open; i < end; ++i) {
            if (m_tokens[i].kind == Kind::Open) {
                ++depth;
            } else if (m_tokens[i].kind == Kind::Close && --depth == 0) {
                return i;
            }
        }
        return end;
    }

    // The arguments of an aggregate between its parentheses, as pairs.
    std::string aggregateArguments(std::size_t begin, std::size_t end, Aggregate aggregate)
    {
        std::string out;
        std::size_t argBegin = begin;
        int depth = 0;
        for (std::size_t i = begin; i <= end; ++i) {
            if (i < end && m_tokens[i].kind == Kind::Open) {
                ++depth;
            } else if (i < end && m_tokens[i].kind == Kind::Close) {
                --depth;
            }
            if (i < end && !(depth == 0 && m_tokens[i].kind == Kind::Comma)) {
                continue;
            }
            if (!out.empty()) {
                out += ',';
            }
            if (argBegin == i) {
                fail(kFormulaSyntaxError); // an empty argument
            } else if (i - argBegin == 1 && (m_tokens[argBegin].kind == Kind::Range ||
                                             m_tokens[argBegin].kind == Kind::Reference)) {
                // A reference as a whole argument counts as a range of one cell:
                // text in it is skipped, as in a range.
                out += rangePair(m_tokens[argBegin], aggregate);
            } else {
                out += "(" + span(argBegin, i) + "),1";
            }
            argBegin = i + 1;
        }
        return out;
    }

    std::string span(std::size_t begin, std::size_t end)
    {
        std::string out;
        for (std::size_t i = begin; i < end; ++i) {
            const FormulaToken& token = m_tokens[i];
            switch (token.kind) {
            case Kind::Number:
                // The token's own text, which muparser reads the same way.
                out += numberText(token);
                break;
            case Kind::Reference:
                out += variable(cellValue(token.first));
                break;
            case Kind::Range:
                fail(kFormulaValueError); // a range outside SUM, AVERAGE, MIN, MAX
                break;
            case Kind::Function: {
                const std::string_view name = ParserFunction(token.name);
                const std::size_t open = i + 1;
                const std::size_t close = closing(open, end);
                if (name.empty()) {
                    fail(kFormulaNameError);
                } else if (close == end) {
                    fail(kFormulaSyntaxError);
                }
                if (m_failure) {
                    return out;
                }
                const Aggregate aggregate = AggregateNamed(token.name);
                out += std::string(name) + "(";
                out += aggregate == Aggregate::None
                           ? span(open + 1, close)
                           : aggregateArguments(open + 1, close, aggregate);
                out += ")";
                i = close;
                break;
            }
            case Kind::Name:
                fail(kFormulaNameError);
                break;
            case Kind::Error:
                fail(kFormulaRefError);
                break;
            case Kind::Operator:
                out += token.name;
                break;
            case Kind::Open:
                out += "(";
                break;
            case Kind::Close:
                out += ")";
                break;
            case Kind::Comma:
                out += ",";
                break;
            case Kind::Invalid:
                fail(kFormulaSyntaxError);
                break;
            }
            if (m_failure) {
                return out;
            }
            out += ' ';
        }
        return out;
    }

    std::string numberText(const FormulaToken& token)
    {
        // Checked against the sheet's own number rules; muparser then reads
        // the same text with "." as the decimal point whatever the locale.
        const std::string_view text = m_formula.substr(token.begin, token.end - token.begin);
        if (!ParseNumber(text)) {
            fail(kFormulaNumError); // beyond the range of a double
        }
        return std::string(text);
    }

    const Sheet& m_sheet;
    std::string_view m_formula;
    const std::vector<FormulaToken>& m_tokens;
    std::deque<std::pair<std::string, double>> m_variables;
    std::optional<Failure> m_failure;
};

void DefineParser(mu::Parser& parser)
{
    parser.EnableBuiltInOprt(false);
    parser.DefineOprt("+", Add, mu::prADD_SUB);
    parser.DefineOprt("-", Subtract, mu::prADD_SUB);
    parser.DefineOprt("*", Multiply, mu::prMUL_DIV);
    parser.DefineOprt("/", Divide, mu::prMUL_DIV);
    parser.DefineOprt("^", Power, mu::prPOW, mu::oaRIGHT);
    parser.DefineOprt("=", Equal, mu::prCMP);
    parser.DefineOprt("<>", NotEqual, mu::prCMP);
    parser.DefineOprt("<", Less, mu::prCMP);
    parser.DefineOprt(">", Greater, mu::prCMP);
    parser.DefineOprt("<=", LessOrEqual, mu::prCMP);
    parser.DefineOprt(">=", GreaterOrEqual, mu::prCMP);
    parser.DefineFun("_sum", SumOfPairs);
    parser.DefineFun("_average", AverageOfPairs);
    parser.DefineFun("_min", ExtremeOfPairs<false>);
    parser.DefineFun("_max", ExtremeOfPairs<true>);
    parser.DefineFun("_abs", Abs);
    parser.DefineFun("_sqrt", Sqrt);
    parser.DefineFun("_exp", Exp);
    parser.DefineFun("_ln", Ln);
    parser.DefineFun("_log10", Log10);
    parser.DefineFun("_int", Floor);
    parser.DefineFun("_round", Round);
    parser.DefineFun("_if", If);
    parser.DefineFun("_pi", Pi);
}

} // namespace

std::string FormulaValueText(double value)
{
    if (value == 0.0) {
        return "0"; // also for -0
    }
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    // Like printf's %.15g: no trailing zeros, an exponent below 1e-4 and from
    // 1e15 on.
    return std::string(buffer.data(), result.ptr);
}

std::string EvaluateFormula(const Sheet& sheet, std::string_view formula)
{
    if (formula.size() > kMaxFormulaLength) {
        return std::string(kFormulaSyntaxError);
    }
    const std::vector<FormulaToken> tokens = TokenizeFormula(formula);
    if (tokens.empty()) {
        return std::string(kFormulaSyntaxError);
    }
    int depth = 0;
    for (const FormulaToken& token : tokens) {
        depth += token.kind == Kind::Open ? 1 : token.kind == Kind::Close ? -1 : 0;
        if (depth > kMaxFormulaNesting) {
            return std::string(kFormulaSyntaxError);
        }
    }
    Translator translator(sheet, formula, tokens);
    const std::string expression = translator.translate();
    if (const auto& failure = translator.failure()) {
        return failure->mark;
    }
    try {
        // Defining the operators and functions costs more than most
        // formulas; one parser per thread keeps them and gets fresh variables.
        thread_local mu::Parser parser = [] {
            mu::Parser defined;
            DefineParser(defined);
            return defined;
        }();
        parser.ClearVar();
        for (auto& [name, value] : translator.variables()) {
            parser.DefineVar(name, &value);
        }
        t_dividedByZero = false;
        parser.SetExpr(expression);
        const double value = parser.Eval();
        if (parser.GetNumResults() != 1) {
            return std::string(kFormulaSyntaxError);
        }
        if (!std::isfinite(value)) {
            return std::string(t_dividedByZero ? kFormulaDivError : kFormulaNumError);
        }
        return FormulaValueText(value);
    } catch (const mu::Parser::exception_type&) {
        return std::string(kFormulaSyntaxError);
    }
}

} // namespace brevol
