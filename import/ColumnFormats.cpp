#include "import/ColumnFormats.h"

#include "project/EngineLimits.h"
#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace brevol {

namespace {

// A trimmed text that holds a number: its value and its decimals.
struct NumberReading
{
    bool number = false;
    double value = 0;
    int decimals = 0;
};

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Plain decimals of at most 15 digits (nearly every imported value) are read
// here: the digits form an integer below 2^53 and dividing it by an exact
// power of ten rounds correctly, so the value equals the general reading.
// Anything else takes the general path.
NumberReading ReadNumber(std::string_view text)
{
    NumberReading reading;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        ++i;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    bool plain = i < text.size();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            plain = false;
            break;
        }
    }
    if (plain && digits > 0 && digits <= 15) {
        reading.number = true;
        const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
        reading.value = negative ? -magnitude : magnitude;
        reading.decimals = decimals;
        return reading;
    }
    const auto value = ParseNumber(text);
    if (value) {
        reading.number = true;
        reading.value = *value;
        reading.decimals = DecimalPlaces(text);
    }
    return reading;
}

// Sheets smaller than this take no extra thread.
constexpr long long kCellsPerWorker = 1'000'000;
constexpr int kMostWorkers = 4;

int Length(double value)
{
    return static_cast<int>(ShortestDecimal(value).size());
}

} // namespace

std::string InferFormatCode(const Sheet& sheet, int column)
{
    std::size_t width = 0;
    bool allNumeric = true;
    int decimals = 0;
    double largest = 0;
    double smallest = 999999;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        const std::string_view text = TrimSpaces(sheet.cellText(r, column));
        if (text.empty()) {
            continue;
        }
        width = std::max(width, text.size());
        if (!allNumeric) {
            continue;
        }
        const NumberReading reading = ReadNumber(text);
        if (!reading.number) {
            allNumeric = false;
            continue;
        }
        decimals = std::max(decimals, reading.decimals);
        largest = std::max(largest, reading.value);
        smallest = std::min(smallest, reading.value);
    }
    if (width != 0 && allNumeric && decimals != 0) {
        const int integerPart = std::max(Length(std::floor(largest)), Length(std::floor(smallest)));
        // More decimals than fit the engine's widest field would make it
        // refuse the whole input; digits beyond a double's are noise anyway.
        decimals = std::max(1, std::min(decimals, kEngineMaxWidth - integerPart - 1));
        return "F" + std::to_string(integerPart + decimals + 1) + "." + std::to_string(decimals);
    }
    if (width != 0 && allNumeric) {
        return "I" + std::to_string(std::max(Length(largest), Length(smallest)));
    }
    return "A" + std::to_string(width);
}

void InferColumnFormats(Project& project, int which)
{
    const int first = which == -1 ? 1 : which;
    const int last = which == -1 ? project.columnCount() : which;
    if (first < 1 || last > project.columnCount()) {
        return;
    }
    // Every cell is read once; on a large sheet the columns are shared out
    // among the cores (the sheet is only read, so they need no lock).
    const int columns = last - first + 1;
    const long long cells = static_cast<long long>(project.rowCount()) * columns;
    const int workers = cells < kCellsPerWorker
                            ? 1
                            : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                         std::min(columns, kMostWorkers));
    std::vector<std::string> codes(static_cast<std::size_t>(columns));
    const auto inferEvery = [&](int worker) {
        for (int c = first + worker; c <= last; c += workers) {
            codes[static_cast<std::size_t>(c - first)] = InferFormatCode(project.sheet, c);
        }
    };
    std::vector<std::future<void>> helpers;
    for (int worker = 1; worker < workers; ++worker) {
        helpers.push_back(std::async(std::launch::async, inferEvery, worker));
    }
    inferEvery(0);
    for (std::future<void>& helper : helpers) {
        helper.get();
    }
    for (int c = first; c <= last; ++c) {
        project.column(c).formatCode = std::move(codes[static_cast<std::size_t>(c - first)]);
    }
}

} // namespace brevol
