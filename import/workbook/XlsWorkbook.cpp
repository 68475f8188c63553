/*
 * Reads .xls workbooks by running FreeXL in a separate process and turning what it sends back into
 * worksheet names and sheet cells. On the child's side, ListXlsWorksheets and SendXlsWorksheet
 * open the file with FreeXlHandle, encode names, cells and progress as XlsReply records and write
 * them to a descriptor. Each reply ends with a failure record if something went wrong, and then
 * with an end record. On the parent's side, open and readSheet hand those functions to RunIsolated
 * and feed the returned bytes into an XlsReply whose handlers fill m_names or a SheetFiller. open
 * must succeed before readSheet, which refuses to run without a path.
 */
#include "import/workbook/XlsWorkbook.h"

#include "import/workbook/IsolatedReader.h"
#include "import/workbook/SheetFiller.h"
#include "import/workbook/XlsReply.h"
#include "project/NumberText.h"

#include <cmath>
#include <filesystem>
#include <freexl.h>

namespace brevol {

namespace {

// Records pile up in memory until they reach this size and are then written in one go, so the
// buffer holds at most about this much plus one row's records.
constexpr std::size_t kFlushBytes = 64 * 1024;
// A progress record goes out on rows 0, 1024, 2048 and so on, not on every row.
constexpr unsigned kProgressRows = 1024;

// Turns a FreeXL return code into the message the parent will show; codes without a case of their
// own keep their number in the text.
std::string FreeXlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "the file cannot be opened";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "not enough memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return "not an Excel 97 workbook";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "the file holds no workbook";
    case FREEXL_CRAFTED_FILE:
        return "the file is damaged";
    default:
        return "the workbook is damaged or not supported (FreeXL error " + std::to_string(code) +
               ")";
    }
}

// A FreeXL handle that is closed whatever happens (its documentation asks
// for a close after a failed open too).
class FreeXlHandle
{
public:
    explicit FreeXlHandle(const std::string& path)
    {
        // The result is kept rather than checked here, so problem() can report it later; the
        // destructor still closes any handle FreeXL set.
        m_opened = freexl_open(path.c_str(), &m_handle);
    }
    ~FreeXlHandle()
    {
        if (m_handle != nullptr) {
            freexl_close(m_handle);
        }
    }
    FreeXlHandle(const FreeXlHandle&) = delete;
    FreeXlHandle& operator=(const FreeXlHandle&) = delete;

    // Empty when the workbook is open and readable.
    std::string problem() const
    {
        // A failed open is reported before anything else, since the handle cannot be queried then.
        if (m_opened != FREEXL_OK) {
            return FreeXlError(m_opened);
        }
        unsigned int password = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
            password == FREEXL_BIFF_OBFUSCATED) {
            return "the workbook is protected by a password";
        }
        return {};
    }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
    int m_opened = FREEXL_OK;
};

// The text sent for one cell; an empty result makes SendXlsWorksheet skip the cell, so blanks and
// unknown cell types never reach the parent.
std::string CellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return std::to_string(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Infinities and NaN give an empty text, so such a cell is left out rather than written as
        // a number.
        return std::isfinite(value.value.double_value) ? ShortestDecimal(value.value.double_value)
                                                       : std::string();
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        // Dates and times arrive from FreeXL as text and are passed on unchanged; a null text
        // gives an empty cell.
        return value.value.text_value != nullptr ? value.value.text_value : "";
    default:
        return {};
    }
}

struct NeverCancel : ImportProgress
{
    // Used when listing worksheets: the listing is never cancelled from the progress side.
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

} // namespace

bool ListXlsWorksheets(const std::string& path, int fd)
{
    std::string out;
    const FreeXlHandle workbook(path);
    std::string problem = workbook.problem();
    unsigned int count = 0;
    if (problem.empty() &&
        freexl_get_info(workbook.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        problem = "the worksheets cannot be listed";
    }
    // FreeXL numbers worksheets with an unsigned short, so at most 65536 names are asked for; the
    // loop stops at the first failure.
    for (unsigned int i = 0; problem.empty() && i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(workbook.get(), static_cast<unsigned short>(i), &name) !=
            FREEXL_OK) {
            problem = "the worksheets cannot be listed";
            break;
        }
        XlsReply::AddName(out, name != nullptr ? name : "");
    }
    // On any failure the names already gathered are dropped, so the parent receives a failure
    // record and the end record and nothing else.
    if (!problem.empty()) {
        out.clear();
        XlsReply::AddFailure(out, problem);
    }
    XlsReply::AddEnd(out);
    return WriteAll(fd, out);
}

bool SendXlsWorksheet(const std::string& path, std::size_t index, int fd)
{
    std::string out;
    const FreeXlHandle workbook(path);
    std::string problem = workbook.problem();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (problem.empty() &&
        (index > 0xFFFF ||
         freexl_select_active_worksheet(workbook.get(), static_cast<unsigned short>(index)) !=
             FREEXL_OK ||
         freexl_worksheet_dimensions(workbook.get(), &rows, &columns) != FREEXL_OK)) {
        problem = "the worksheet cannot be read";
    }
    // Rows and columns are 0-based here but 1-based in the records: FreeXL's cell (0, 0) is sent
    // as row 1, column 1. A failed cell read leaves the inner loop, and the outer condition then
    // ends the rows.
    for (unsigned int r = 0; problem.empty() && r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(workbook.get(), r, c, &value) != FREEXL_OK) {
                problem = "the worksheet cannot be read";
                break;
            }
            const std::string text = CellText(value);
            if (!text.empty()) {
                XlsReply::AddCell(out, r + 1, static_cast<std::uint32_t>(c) + 1, text);
            }
        }
        // For a worksheet of 3000 rows, progress records carry 0, 1024 and 2048 as done, each with
        // 3000 as total.
        if (r % kProgressRows == 0) {
            XlsReply::AddProgress(out, r, rows);
        }
        if (out.size() >= kFlushBytes) {
            // A failed write means the parent stopped reading, so the child gives up without a
            // failure or end record.
            if (!WriteAll(fd, out)) {
                return false;
            }
            out.clear();
        }
    }
    // Cells sent before a failure stay sent; the failure record follows them, and the parent
    // checks it first.
    if (!problem.empty()) {
        XlsReply::AddFailure(out, problem);
    }
    XlsReply::AddEnd(out);
    return WriteAll(fd, out);
}

XlsWorkbook::XlsWorkbook(const WorkbookLimits& limits) : m_limits(limits) {}

// Lists the worksheets in a child process. m_names is rebuilt from the reply; any failure leaves
// it empty and puts a message in m_error.
bool XlsWorkbook::open(const std::string& path)
{
    m_path = path;
    m_names.clear();
    XlsReply reply;
    reply.onName = [this](std::string_view name) {
        // Refusing a name makes feed return false, which ends the reading with the message set
        // here.
        if (m_names.size() >= m_limits.maxWorksheets) {
            m_error = "too many worksheets";
            return false;
        }
        m_names.emplace_back(name);
        return true;
    };
    // A listing has no row count, so progress is reported as 0 of 0 and never cancelled.
    NeverCancel progress;
    const IsolatedOutcome outcome =
        RunIsolated([&path](int fd) { return ListXlsWorksheets(path, fd); },
                    [&reply](std::string_view bytes) { return reply.feed(bytes); }, m_limits.reader,
                    progress, [] { return std::pair<std::uint64_t, std::uint64_t>(0, 0); });
    if (!reply.failure().empty() || !outcome.ok || !reply.ended()) {
        // The most precise cause wins: the child's own failure, then the worksheet limit, then a
        // malformed reply, then whatever RunIsolated reports. A reply without its end record
        // counts as failed even when the process outcome is ok.
        m_error = !reply.failure().empty() ? reply.failure()
                  : !m_error.empty()       ? m_error
                  : !reply.error().empty() ? reply.error()
                                           : outcome.message;
        m_names.clear();
        return false;
    }
    return true;
}

// Reads one worksheet in a child process into `sheet`, through a SheetFiller that is given the
// cell limit, an expansion budget and the caller's progress.
WorksheetImport XlsWorkbook::readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress)
{
    WorksheetImport result;
    // An empty path means open never succeeded.
    if (m_path.empty() || index >= m_names.size()) {
        result.ok = false;
        result.message = "no worksheet " + std::to_string(index + 1);
        return result;
    }
    sheet = Sheet();
    // The whole file is what the worksheet is packed in.
    std::error_code ec;
    // If the size cannot be read, the budget is computed for 0 packed bytes.
    const std::uintmax_t fileBytes = std::filesystem::file_size(m_path, ec);
    SheetFiller filler(sheet, m_limits.maxCells,
                       m_limits.expansionBudget(ec ? 0 : static_cast<std::uint64_t>(fileBytes)),
                       progress);
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    XlsReply reply;
    reply.onCell = [&filler](std::uint32_t row, std::uint32_t column, std::string_view text) {
        return filler.put(row, column, text);
    };
    // The child's latest row count is stored here and read by the progress lambda passed to
    // RunIsolated.
    reply.onProgress = [&done, &total](std::uint32_t rowsDone, std::uint32_t rows) {
        done = rowsDone;
        total = rows;
    };
    const std::string path = m_path;
    const IsolatedOutcome outcome = RunIsolated(
        [&path, index](int fd) { return SendXlsWorksheet(path, index, fd); },
        [&reply](std::string_view bytes) { return reply.feed(bytes); }, m_limits.reader, progress,
        [&done, &total] { return std::pair<std::uint64_t, std::uint64_t>(done, total); });
    if (!reply.failure().empty() || !outcome.ok || !reply.ended()) {
        result.ok = false;
        result.cancelled = outcome.cancelled || filler.cancelled();
        // Cancellation may come from the process runner or from the filler. The message prefers
        // the child's failure, then the filler's refusal, then a malformed reply, then the process
        // outcome.
        result.message = !reply.failure().empty()  ? reply.failure()
                         : !filler.error().empty() ? filler.error()
                         : !reply.error().empty()  ? reply.error()
                                                   : outcome.message;
    }
    return result;
}

} // namespace brevol
