#include "import/stats/FloatDecimal.h"
#include "import/stats/StatisticalFile.h"
#include "import/stats/TemporalValue.h"
#include "import/workbook/IsolatedReader.h"
#include "import/workbook/XlsReply.h"
#include "project/NumberText.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <readstat.h>

namespace brevol {

namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;
constexpr long kProgressCases = 1024;

// What the child knows while ReadStat calls it back.
struct Reading
{
    Reading(StatisticalKind fileKind, const StatisticalLimits& bounds, int output)
        : kind(fileKind), limits(bounds), fd(output)
    {}

    StatisticalKind kind;
    const StatisticalLimits& limits;
    int fd;
    std::string out;
    std::vector<TemporalKind> temporal; // by variable index
    long declaredCases = -1;            // -1: the header does not say
    long cases = 0;                     // one past the last case met
    std::uint64_t textBytes = 0;
    bool parentGone = false;
    std::string problem;

    int stop(std::string why)
    {
        problem = std::move(why);
        return READSTAT_HANDLER_ABORT;
    }

    bool flush(bool always)
    {
        if (!always && out.size() < kFlushBytes) {
            return true;
        }
        if (!WriteAll(fd, out)) {
            parentGone = true;
            return false;
        }
        out.clear();
        return true;
    }

    bool countText(std::size_t bytes)
    {
        textBytes += bytes;
        return textBytes <= limits.maxTextBytes;
    }
};

int OnMetadata(readstat_metadata_t* metadata, void* context)
{
    auto& reading = *static_cast<Reading*>(context);
    const long cases = readstat_get_row_count(metadata);
    const long variables = readstat_get_var_count(metadata);
    reading.declaredCases = cases;
    if (cases > 0 && variables > 0 &&
        static_cast<std::uint64_t>(cases) >
            reading.limits.maxCells / static_cast<std::uint64_t>(variables)) {
        return reading.stop("the file is too large to import (" + std::to_string(cases) +
                            " cases of " + std::to_string(variables) + " variables)");
    }
    XlsReply::AddProgress(reading.out, 0, cases > 0 ? static_cast<std::uint32_t>(cases) : 0);
    return READSTAT_HANDLER_OK;
}

int OnVariable(int index, readstat_variable_t* variable, const char*, void* context)
{
    auto& reading = *static_cast<Reading*>(context);
    if (index < 0 || static_cast<std::size_t>(index) != reading.temporal.size()) {
        return reading.stop("the file's variables are out of order");
    }
    const char* name = readstat_variable_get_name(variable);
    const std::string_view text = name != nullptr ? name : "";
    if (!reading.countText(text.size())) {
        return reading.stop("the file holds too much text to import");
    }
    const char* format = readstat_variable_get_format(variable);
    reading.temporal.push_back(readstat_variable_get_type_class(variable) ==
                                       READSTAT_TYPE_CLASS_NUMERIC
                                   ? TemporalFormat(reading.kind, format != nullptr ? format : "")
                                   : TemporalKind::None);
    XlsReply::AddName(reading.out, text);
    return reading.flush(false) ? READSTAT_HANDLER_OK : READSTAT_HANDLER_ABORT;
}

std::string NumberText(const Reading& reading, TemporalKind temporal, readstat_value_t value)
{
    if (readstat_value_is_system_missing(value) || readstat_value_is_tagged_missing(value)) {
        return {};
    }
    double number = 0;
    switch (readstat_value_type(value)) {
    case READSTAT_TYPE_INT8:
        number = readstat_int8_value(value);
        break;
    case READSTAT_TYPE_INT16:
        number = readstat_int16_value(value);
        break;
    case READSTAT_TYPE_INT32:
        number = readstat_int32_value(value);
        break;
    case READSTAT_TYPE_FLOAT:
        if (temporal == TemporalKind::None) {
            return ShortestFloatDecimal(readstat_float_value(value));
        }
        number = readstat_float_value(value);
        break;
    case READSTAT_TYPE_DOUBLE:
        number = readstat_double_value(value);
        break;
    default:
        return {};
    }
    if (!std::isfinite(number)) {
        return {};
    }
    if (temporal != TemporalKind::None) {
        std::string text = TemporalText(reading.kind, temporal, number);
        if (!text.empty()) {
            return text;
        }
    }
    return ShortestDecimal(number);
}

int OnValue(int caseIndex, readstat_variable_t* variable, readstat_value_t value, void* context)
{
    auto& reading = *static_cast<Reading*>(context);
    const int index = readstat_variable_get_index(variable);
    if (caseIndex < 0 || index < 0 || static_cast<std::size_t>(index) >= reading.temporal.size()) {
        return reading.stop("the file's data do not match its variables");
    }
    if (caseIndex >= reading.cases) {
        reading.cases = static_cast<long>(caseIndex) + 1;
        if (caseIndex % kProgressCases == 0) {
            XlsReply::AddProgress(
                reading.out, static_cast<std::uint32_t>(caseIndex),
                reading.declaredCases > 0 ? static_cast<std::uint32_t>(reading.declaredCases) : 0);
        }
    }
    std::string text;
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const char* string = readstat_string_value(value);
        std::string_view view = string != nullptr ? string : "";
        view = view.substr(0, view.find_last_not_of(' ') + 1);
        if (!reading.countText(view.size())) {
            return reading.stop("the file holds too much text to import");
        }
        text.assign(view);
    } else {
        text = NumberText(reading, reading.temporal[static_cast<std::size_t>(index)], value);
    }
    if (!text.empty()) {
        XlsReply::AddCell(reading.out, static_cast<std::uint32_t>(caseIndex) + 1,
                          static_cast<std::uint32_t>(index) + 1, text);
    }
    return reading.flush(false) ? READSTAT_HANDLER_OK : READSTAT_HANDLER_ABORT;
}

std::string ReadStatProblem(readstat_error_t error)
{
    switch (error) {
    case READSTAT_ERROR_OPEN:
        return "the file cannot be opened";
    case READSTAT_ERROR_READ:
    case READSTAT_ERROR_SEEK:
        return "the file is cut short: it ends before the data its header declares";
    case READSTAT_ERROR_MALLOC:
        return "the file needs more memory than the import allows";
    case READSTAT_ERROR_UNSUPPORTED_COMPRESSION:
        return "the file's compression is not supported";
    case READSTAT_ERROR_UNSUPPORTED_CHARSET:
        return "the file's character encoding is not supported";
    case READSTAT_ERROR_UNSUPPORTED_FILE_FORMAT_VERSION:
        return "this version of the format is not supported";
    case READSTAT_ERROR_ROW_COUNT_MISMATCH:
        return "the file's data do not match the number of cases its header declares (it may "
               "be cut short)";
    case READSTAT_ERROR_COLUMN_COUNT_MISMATCH:
    case READSTAT_ERROR_ROW_WIDTH_MISMATCH:
        return "the file's header contradicts its data";
    case READSTAT_ERROR_CONVERT:
    case READSTAT_ERROR_CONVERT_BAD_STRING:
    case READSTAT_ERROR_CONVERT_SHORT_STRING:
    case READSTAT_ERROR_CONVERT_LONG_STRING:
        return "a text in the file is not valid in its character encoding";
    case READSTAT_ERROR_PARSE:
        return "the file is damaged";
    default:
        return std::string("the file is damaged (") + readstat_error_message(error) + ")";
    }
}

// Formats that declare no character encoding are read as windows-1252.
bool DeclaresNoEncoding(const std::string& path, StatisticalKind kind)
{
    if (kind == StatisticalKind::Por || kind == StatisticalKind::Xpt) {
        return true;
    }
    if (kind != StatisticalKind::Dta) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return StataRelease(head) < 118;
}

struct ParserDeleter
{
    void operator()(readstat_parser_t* parser) const { readstat_parser_free(parser); }
};

} // namespace

bool SendStatisticalFile(const std::string& path, StatisticalKind kind,
                         const StatisticalLimits& limits, int fd)
{
    Reading reading(kind, limits, fd);
    const std::unique_ptr<readstat_parser_t, ParserDeleter> parser(readstat_parser_init());
    readstat_set_metadata_handler(parser.get(), OnMetadata);
    readstat_set_variable_handler(parser.get(), OnVariable);
    readstat_set_value_handler(parser.get(), OnValue);
    readstat_set_handler_character_encoding(parser.get(), "UTF-8");
    if (DeclaresNoEncoding(path, kind)) {
        readstat_set_file_character_encoding(parser.get(), "WINDOWS-1252");
    }
    readstat_error_t error = READSTAT_OK;
    switch (kind) {
    case StatisticalKind::Sav:
    case StatisticalKind::Zsav:
        error = readstat_parse_sav(parser.get(), path.c_str(), &reading);
        break;
    case StatisticalKind::Por:
        error = readstat_parse_por(parser.get(), path.c_str(), &reading);
        break;
    case StatisticalKind::Dta:
        error = readstat_parse_dta(parser.get(), path.c_str(), &reading);
        break;
    case StatisticalKind::Sas7bdat:
        error = readstat_parse_sas7bdat(parser.get(), path.c_str(), &reading);
        break;
    case StatisticalKind::Xpt:
        error = readstat_parse_xport(parser.get(), path.c_str(), &reading);
        break;
    case StatisticalKind::None:
        reading.problem = "not an SPSS, Stata or SAS data file";
        break;
    }
    if (reading.parentGone) {
        return false;
    }
    if (reading.problem.empty() && error != READSTAT_OK) {
        reading.problem = ReadStatProblem(error);
    }
    if (reading.problem.empty() && !reading.temporal.empty() && reading.declaredCases >= 0 &&
        reading.cases != reading.declaredCases) {
        reading.problem = reading.cases < reading.declaredCases
                              ? "the file is cut short: its header declares " +
                                    std::to_string(reading.declaredCases) + " cases, it holds " +
                                    std::to_string(reading.cases)
                              : "the file's header contradicts its data";
    }
    if (!reading.problem.empty()) {
        reading.out.clear();
        XlsReply::AddFailure(reading.out, reading.problem);
    } else {
        // The last progress record says how many cases there are.
        const auto cases = static_cast<std::uint32_t>(reading.cases);
        XlsReply::AddProgress(reading.out, cases, cases);
    }
    XlsReply::AddEnd(reading.out);
    return reading.flush(true);
}

} // namespace brevol
