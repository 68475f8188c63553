/*
 * Reads a statistics data file into a sheet: it checks that the file opens, recognises its kind
 * and checks a transport file's length. It then runs SendStatisticalFile in an isolated child and
 * parses the child's XlsReply stream. The reply callbacks collect variable names, place cells
 * through a SheetFiller into a scratch sheet, and record the progress that RunIsolated also
 * reports. Only when the stream ends without failure is the scratch sheet sized to the case and
 * variable counts and moved into the caller's sheet; otherwise a failure naming the file is
 * returned.
 */
#include "import/stats/StatisticalFile.h"

#include "import/workbook/SheetFiller.h"
#include "import/workbook/XlsReply.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace brevol {

namespace {

// Transport files consist of 80-byte records, so 1,600 bytes passes the length check and 1,601
// fails.
constexpr std::uint64_t kTransportRecord = 80;

StatisticalImport Failure(const std::string& path, const std::string& problem)
{
    StatisticalImport result;
    result.ok = false;
    result.message = "\"" + path + "\": " + problem;
    return result;
}

} // namespace

StatisticalImport ReadStatisticalFile(const std::string& path, Sheet& sheet,
                                      ImportProgress& progress, const StatisticalLimits& limits)
{
    // Checked before recognition so that an unreadable file gets this message rather than "not a
    // data file".
    if (!std::ifstream(path, std::ios::binary)) {
        return Failure(path, "the file cannot be opened");
    }
    const StatisticalKind kind = RecogniseStatisticalFile(path);
    if (kind == StatisticalKind::None) {
        return Failure(path, "not an SPSS, Stata or SAS data file");
    }
    if (kind == StatisticalKind::Xpt) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size % kTransportRecord != 0) {
            return Failure(path, "the transport file is damaged: its length is not a whole "
                                 "number of 80-byte records");
        }
    }

    // Cells go into a separate sheet, so a failure leaves the caller's sheet as it was.
    Sheet read;
    StatisticalImport result;
    SheetFiller filler(read, limits.maxCells, limits.maxSheetBytes, progress);
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::string refused;
    XlsReply reply;
    reply.onName = [&result](std::string_view name) {
        result.names.emplace_back(name);
        return true;
    };
    // Columns are 1-based, so a column equal to the number of names is the last variable; a larger
    // one means a cell arrived before its variable's name.
    reply.onCell = [&](std::uint32_t row, std::uint32_t column, std::string_view text) {
        if (column > result.names.size()) {
            refused = "the reader sent a value of no variable";
            return false;
        }
        return filler.put(row, column, text);
    };
    // done and total are read both by the progress callback given to RunIsolated and, after the
    // run, as the case count.
    reply.onProgress = [&done, &total, &filler](std::uint32_t casesDone, std::uint32_t cases) {
        done = casesDone;
        total = cases;
        filler.setPosition(done, total);
    };
    IsolationLimits isolation = limits.reader;
    isolation.subject = "the data file";
    const IsolatedOutcome outcome = RunIsolated(
        [&path, kind, &limits](int fd) { return SendStatisticalFile(path, kind, limits, fd); },
        [&reply](std::string_view bytes) { return reply.feed(bytes); }, isolation, progress,
        [&done, &total] { return std::pair<std::uint64_t, std::uint64_t>(done, total); });
    // The message is chosen in this order: the child's own failure, a cancel, a filler limit, a
    // refused column, a malformed stream, and finally the isolation outcome.
    if (!reply.failure().empty() || !outcome.ok || !reply.ended()) {
        StatisticalImport failed =
            Failure(path, !reply.failure().empty()  ? reply.failure()
                          : filler.cancelled()      ? filler.error()
                          : !filler.error().empty() ? "the file is too large to import"
                          : !refused.empty()        ? refused
                          : !reply.error().empty()  ? reply.error()
                                                    : outcome.message);
        failed.cancelled = outcome.cancelled || filler.cancelled();
        return failed;
    }

    // The last progress record counts the cases; blank ones at the end and
    // variables without values still take their rows and columns.
    const std::uint64_t cases = done;
    const std::uint64_t variables = result.names.size();
    // Both counts must fit in int for the casts below, and their product must stay within
    // maxCells.
    if (cases > static_cast<std::uint64_t>(INT_MAX) ||
        variables > static_cast<std::uint64_t>(INT_MAX) ||
        (variables > 0 && cases > limits.maxCells / variables)) {
        return Failure(path, "the file is too large to import");
    }
    // Only grows the sheet: trailing blank cases and variables without values still get their rows
    // and columns.
    if (static_cast<int>(cases) > read.rowCount()) {
        read.setRowCount(static_cast<int>(cases));
    }
    if (static_cast<int>(variables) > read.columnCount()) {
        read.setColumnCount(static_cast<int>(variables));
    }
    read.compact();
    sheet = std::move(read);
    return result;
}

} // namespace brevol
