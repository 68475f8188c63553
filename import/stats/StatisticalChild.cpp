/*
 * Runs inside the child process: it parses a statistics data file with ReadStat and streams its
 * variable names, cell texts and progress to the parent as XlsReply records over a file
 * descriptor. SendStatisticalFile builds a parser and registers OnMetadata, OnVariable and
 * OnValue. All three share one Reading, which holds the output buffer, the date kind of each
 * variable, the case counts and the limits. For portable files, PortableSource shows ReadStat a
 * mended character table and lists the characters that stand in for bytes the table lacked, and
 * OnValue maps those characters back. After the parse, an error or a case-count mismatch replaces
 * the buffered records with a failure record, and an end record closes the stream unless the
 * parent has gone.
 */
#include "import/stats/FloatDecimal.h"
#include "import/stats/PortableCharacterTable.h"
#include "import/stats/StatisticalFile.h"
#include "import/stats/TemporalValue.h"
#include "import/workbook/IsolatedReader.h"
#include "import/workbook/XlsReply.h"
#include "project/NumberText.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iconv.h>
#include <memory>
#include <readstat.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevol {

namespace {

// Records pile up in Reading::out and are written to the parent only once they reach this many
// bytes, except at the final flush(true).
constexpr std::size_t kFlushBytes = 64 * 1024;
// A progress record goes out for each new case whose index is a multiple of this: 0, 1024, 2048
// and so on.
constexpr long kProgressCases = 1024;

class PortableSource;

// What the child knows while ReadStat calls it back.
struct Reading
{
    // Keeps a reference to the limits, so they must outlive the Reading; SendStatisticalFile holds
    // both for the whole parse.
    Reading(StatisticalKind fileKind, const StatisticalLimits& bounds, int output)
        : kind(fileKind), limits(bounds), fd(output)
    {}

    StatisticalKind kind;
    const StatisticalLimits& limits;
    int fd;
    std::string out;
    // OnVariable pushes one entry per variable, so the size is also the number of variables seen,
    // and OnValue rejects any index at or past it.
    std::vector<TemporalKind> temporal; // by variable index
    long declaredCases = -1;            // -1: the header does not say
    long cases = 0;                     // one past the last case met
    // Running total of name and string-value bytes, checked against limits.maxTextBytes by
    // countText.
    std::uint64_t textBytes = 0;
    // Characters the reader showed for bytes a portable file's table lacks,
    // with the text (UTF-8) those bytes stand for.
    std::vector<std::pair<std::string, std::string>> borrowed;
    // Set only for portable files, so that the metadata handler can reach the source's borrowed
    // characters through the context pointer.
    const PortableSource* portable = nullptr;
    // Set when a write to fd fails; SendStatisticalFile then returns false and writes no failure
    // or end record.
    bool parentGone = false;
    // The first reason the import fails; it stays empty while all goes well.
    std::string problem;

    // Saves the reason and returns ReadStat's abort code, so a handler can give up in one
    // statement.
    int stop(std::string why)
    {
        problem = std::move(why);
        return READSTAT_HANDLER_ABORT;
    }

    // Writes only when the buffer has reached kFlushBytes or when always is set, which keeps
    // writes few; on success the buffer is emptied, and on failure it is kept and parentGone is
    // set.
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

    // Reports whether the total still fits after adding; the caller aborts on the first false.
    bool countText(std::size_t bytes)
    {
        textBytes += bytes;
        return textBytes <= limits.maxTextBytes;
    }
};

// Rejects the file before any value is read when cases × variables would pass maxCells, dividing
// instead of multiplying to avoid overflow: with maxCells 1,000,000 and 1,000 variables, 1,001
// cases fail. Then it sends a first progress record with the declared count, or 0 when the header
// gives none.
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
    // Variables must arrive as 0, 1, 2 and so on so that temporal[i] belongs to variable i; a
    // skipped or repeated index aborts.
    if (index < 0 || static_cast<std::size_t>(index) != reading.temporal.size()) {
        return reading.stop("the file's variables are out of order");
    }
    const char* name = readstat_variable_get_name(variable);
    const std::string_view text = name != nullptr ? name : "";
    if (!reading.countText(text.size())) {
        return reading.stop("the file holds too much text to import");
    }
    const char* format = readstat_variable_get_format(variable);
    // Only numeric variables can carry a date or time kind; string variables get None.
    reading.temporal.push_back(readstat_variable_get_type_class(variable) ==
                                       READSTAT_TYPE_CLASS_NUMERIC
                                   ? TemporalFormat(reading.kind, format != nullptr ? format : "")
                                   : TemporalKind::None);
    XlsReply::AddName(reading.out, text);
    return reading.flush(false) ? READSTAT_HANDLER_OK : READSTAT_HANDLER_ABORT;
}

// Turns a numeric value into cell text, where empty means a blank cell: missing values, unknown
// types and non-finite numbers all give empty text.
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
        // A plain 4-byte float is written in its shortest float form, so a stored 0.1f shows as
        // 0.1 rather than the longer digits of the widened double.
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
    // If the date or time text comes back empty, the number falls through to plain decimal.
    if (temporal != TemporalKind::None) {
        std::string text = TemporalText(reading.kind, temporal, number);
        if (!text.empty()) {
            return text;
        }
    }
    return ShortestDecimal(number);
}

// The text with each character a portable file's reader showed for a byte
// its table lacks replaced by what that byte stands for, in one pass: a
// replacement may itself be a character that was shown for another byte.
std::string PutBorrowedBack(std::string_view text,
                            const std::vector<std::pair<std::string, std::string>>& borrowed)
{
    std::string result;
    result.reserve(text.size());
    // At each position the pairs are tried in vector order and the first prefix match wins; the
    // output is built only from the input, so inserted text is never matched again.
    for (std::size_t at = 0; at < text.size();) {
        const auto match = std::find_if(borrowed.begin(), borrowed.end(), [&](const auto& pair) {
            return text.substr(at).starts_with(pair.first);
        });
        if (match != borrowed.end()) {
            result += match->second;
            at += match->first.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

// Handles one value: it tracks the case count, sends progress, converts the value and appends a
// cell record.
int OnValue(int caseIndex, readstat_variable_t* variable, readstat_value_t value, void* context)
{
    auto& reading = *static_cast<Reading*>(context);
    const int index = readstat_variable_get_index(variable);
    // A value of a variable that OnVariable never reported would index past temporal.
    if (caseIndex < 0 || index < 0 || static_cast<std::size_t>(index) >= reading.temporal.size()) {
        return reading.stop("the file's data do not match its variables");
    }
    // cases keeps one past the highest case index seen, so values arriving out of order never
    // lower it.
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
        // Trims trailing blanks: for "ab  " the last non-blank is at 1, giving "ab". An all-blank
        // string gives npos, and npos + 1 wraps to 0, giving an empty view and so a blank cell.
        view = view.substr(0, view.find_last_not_of(' ') + 1);
        // The text limit counts the trimmed bytes, before any borrowed characters are put back.
        if (!reading.countText(view.size())) {
            return reading.stop("the file holds too much text to import");
        }
        text =
            reading.borrowed.empty() ? std::string(view) : PutBorrowedBack(view, reading.borrowed);
    } else {
        text = NumberText(reading, reading.temporal[static_cast<std::size_t>(index)], value);
    }
    // Empty text writes no cell; rows and columns are 1-based, so case 0 of variable 0 goes to row
    // 1, column 1.
    if (!text.empty()) {
        XlsReply::AddCell(reading.out, static_cast<std::uint32_t>(caseIndex) + 1,
                          static_cast<std::uint32_t>(index) + 1, text);
    }
    return reading.flush(false) ? READSTAT_HANDLER_OK : READSTAT_HANDLER_ABORT;
}

// Maps ReadStat's error codes to messages for the user; any code not listed gets a generic text
// with ReadStat's own message appended.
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
    // Portable and transport files have no encoding field, Stata files are judged by their
    // release, and the other kinds declare their own encoding.
    if (kind == StatisticalKind::Por || kind == StatisticalKind::Xpt) {
        return true;
    }
    if (kind != StatisticalKind::Dta) {
        return false;
    }
    // Reads up to 64 bytes. A short or unreadable file leaves a shorter head, for which
    // StataRelease returns 0, and 0 counts as windows-1252.
    std::ifstream in(path, std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return StataRelease(head) < 118;
}

// ReadStat reads a portable file through this source, which shows it the
// file with its character table mended by MendPortableTable. ReadStat asks for
// one byte at a time there, so the source reads ahead in blocks.
class PortableSource
{
public:
    ~PortableSource() { close(); }

    // Routes all of this parser's file access through the given source, passed back as the io
    // context, so the source must outlive the parse. The update handler returns success without
    // doing anything.
    static void Install(readstat_parser_t* parser, PortableSource& source)
    {
        readstat_set_open_handler(parser, [](const char* path, void* self) {
            return static_cast<PortableSource*>(self)->open(path);
        });
        readstat_set_close_handler(parser, [](void* self) {
            static_cast<PortableSource*>(self)->close();
            return 0;
        });
        readstat_set_seek_handler(
            parser, [](readstat_off_t offset, readstat_io_flags_t whence, void* self) {
                return static_cast<PortableSource*>(self)->seek(offset, whence);
            });
        readstat_set_read_handler(parser, [](void* buffer, std::size_t bytes, void* self) {
            return static_cast<PortableSource*>(self)->read(static_cast<char*>(buffer), bytes);
        });
        readstat_set_update_handler(
            parser, [](long, readstat_progress_handler, void*, void*) { return READSTAT_OK; });
        readstat_set_io_ctx(parser, &source);
    }

    // The characters the reader will show for bytes the file's table lacks.
    const std::vector<std::pair<char32_t, unsigned char>>& borrowed() const
    {
        return m_mending.borrowed;
    }

private:
    static constexpr std::size_t kHeadBytes = 4096;
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    // Reads the first kHeadBytes into m_head, scans the whole file for the byte values it uses,
    // and lets MendPortableTable rewrite the head from both; fill later lays this mended head over
    // the raw bytes. Returns the descriptor, or -1.
    int open(const char* path)
    {
        // A second open closes the earlier descriptor first.
        close();
        m_fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat status = {};
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0) {
            return -1;
        }
        m_size = status.st_size;
        m_head.resize(kHeadBytes);
        const ssize_t got = ::pread(m_fd, m_head.data(), m_head.size(), 0);
        m_head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        m_mending = MendPortableTable(m_head, usedBytes());
        m_position = 0;
        m_block.clear();
        return m_fd;
    }

    void close()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }

    readstat_off_t seek(readstat_off_t offset, readstat_io_flags_t whence)
    {
        // Any whence other than SET or CUR counts from the end of the file.
        const readstat_off_t base = whence == READSTAT_SEEK_SET   ? 0
                                    : whence == READSTAT_SEEK_CUR ? m_position
                                                                  : m_size;
        // Only a negative result is rejected; a position past the end is allowed, and a read there
        // returns 0 bytes.
        if (offset < -base) {
            return -1;
        }
        m_position = base + offset;
        return m_position;
    }

    // Copies from the buffered block and refills whenever the position leaves it; it returns fewer
    // bytes than asked at the end of the file, and -1 on a read error.
    ssize_t read(char* buffer, std::size_t bytes)
    {
        std::size_t done = 0;
        while (done < bytes) {
            if (m_position < m_blockStart ||
                m_position >= m_blockStart + static_cast<readstat_off_t>(m_block.size())) {
                if (!fill()) {
                    return -1;
                }
                // An empty block after a fill means the position is at or past the end of the
                // file.
                if (m_block.empty()) {
                    break;
                }
            }
            const auto offset = static_cast<std::size_t>(m_position - m_blockStart);
            const std::size_t take = std::min(bytes - done, m_block.size() - offset);
            std::memcpy(buffer + done, m_block.data() + offset, take);
            done += take;
            m_position += static_cast<readstat_off_t>(take);
        }
        return static_cast<ssize_t>(done);
    }

    // Marks each byte value found anywhere in the file, reading the file in kBlockBytes pieces; a
    // read error ends the scan with what was found so far.
    std::array<bool, 256> usedBytes() const
    {
        std::array<bool, 256> used{};
        std::string block(kBlockBytes, '\0');
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(m_fd, block.data(), block.size(), at);
            if (got <= 0) {
                return used;
            }
            for (ssize_t i = 0; i < got; ++i) {
                used[static_cast<unsigned char>(block[static_cast<std::size_t>(i)])] = true;
            }
            at += got;
        }
    }

    // Loads kBlockBytes from the current position, then overwrites the part inside the head with
    // the mended head. With a full 4096-byte head, a block starting at 4000 takes its first 96
    // bytes from m_head, and a block starting at 0 takes its first 4096.
    bool fill()
    {
        m_blockStart = m_position;
        m_block.resize(kBlockBytes);
        const ssize_t got = ::pread(m_fd, m_block.data(), m_block.size(), m_position);
        if (got < 0) {
            m_block.clear();
            return false;
        }
        m_block.resize(static_cast<std::size_t>(got));
        const auto headBytes = static_cast<readstat_off_t>(m_head.size());
        if (m_blockStart < headBytes) {
            const auto from = static_cast<std::size_t>(m_blockStart);
            const std::size_t overlap = std::min(m_block.size(), m_head.size() - from);
            std::memcpy(m_block.data(), m_head.data() + from, overlap);
        }
        return true;
    }

    int m_fd = -1;
    readstat_off_t m_size = 0;
    readstat_off_t m_position = 0;
    readstat_off_t m_blockStart = 0;
    // The file's first bytes with the character table already mended; it stays the same from open
    // to the next open.
    std::string m_head;
    std::string m_block;
    PortableTableMending m_mending;
};

// A character as UTF-8.
std::string Utf8(char32_t character)
{
    // Encodes in one to three bytes. For U+00E9 the lead byte is 0xC0 | 3 = 0xC3 and the second is
    // 0x80 | 0x29 = 0xA9.
    std::string text;
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
    return text;
}

// What a byte of windows-1252 stands for, as UTF-8; empty for the five bytes
// that stand for nothing.
std::string FromWindows1252(unsigned char byte)
{
    // A converter is opened and closed for each call, which happens once per borrowed character.
    const iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* from = &in;
    char* to = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const bool ok = iconv(converter, &from, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    // sizeof out - outLeft is the number of bytes iconv wrote.
    return ok ? std::string(out, sizeof out - outLeft) : std::string();
}

// ReadStat writes the characters of a portable file's table with the C
// library's wide-character conversion, which needs a UTF-8 character type.
class Utf8CharacterType
{
public:
    // Copies the current LC_CTYPE name at once, because the text setlocale returns may be
    // overwritten by the next call; the destructor puts it back.
    Utf8CharacterType() : m_saved(std::setlocale(LC_CTYPE, nullptr))
    {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    ~Utf8CharacterType() { std::setlocale(LC_CTYPE, m_saved.c_str()); }
    Utf8CharacterType(const Utf8CharacterType&) = delete;
    Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

private:
    std::string m_saved;
};

// Lets unique_ptr free the parser with ReadStat's own function on every return path.
struct ParserDeleter
{
    void operator()(readstat_parser_t* parser) const { readstat_parser_free(parser); }
};

} // namespace

bool SendStatisticalFile(const std::string& path, StatisticalKind kind,
                         const StatisticalLimits& limits, int fd)
{
    Reading reading(kind, limits, fd);
    PortableSource portable; // outlives the parser that reads through it
    // The three handlers share the Reading passed as context to each parse call, and cell texts
    // are asked for in UTF-8.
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
    case StatisticalKind::Por: {
        PortableSource::Install(parser.get(), portable);
        reading.portable = &portable;
        // Keeps a UTF-8 character type only while readstat_parse_por runs; the old one comes back
        // when this case block ends.
        const Utf8CharacterType characters;
        // The table is mended when ReadStat opens the file, before any value.
        readstat_set_metadata_handler(
            parser.get(), [](readstat_metadata_t* metadata, void* context) {
                // This lambda replaces the metadata handler set above; it captures nothing, so it
                // converts to the plain function pointer ReadStat takes.
                auto& state = *static_cast<Reading*>(context);
                // Pairs each shown character, as UTF-8, with the windows-1252 meaning of its byte;
                // bytes that mean nothing there are dropped, so OnValue leaves their shown
                // characters as they are.
                for (const auto& [shown, byte] : state.portable->borrowed()) {
                    const std::string meant = FromWindows1252(byte);
                    if (!meant.empty()) {
                        state.borrowed.emplace_back(Utf8(shown), meant);
                    }
                }
                return OnMetadata(metadata, context);
            });
        error = readstat_parse_por(parser.get(), path.c_str(), &reading);
        break;
    }
    case StatisticalKind::Dta:
        error = readstat_parse_dta(parser.get(), path.c_str(), &reading);
        break;
    case StatisticalKind::Sas7bdat:
        error = readstat_parse_sas7bdat(parser.get(), path.c_str(), &reading);
        break;
    case StatisticalKind::Xpt:
        error = readstat_parse_xport(parser.get(), path.c_str(), &reading);
        break;
    // Reported as a failure without any parsing.
    case StatisticalKind::None:
        reading.problem = "not an SPSS, Stata or SAS data file";
        break;
    }
    // When the parent has stopped reading, nothing more is written.
    if (reading.parentGone) {
        return false;
    }
    // A handler's own reason comes first, because stop() aborts the parse and ReadStat then
    // returns an error code as well.
    if (reading.problem.empty() && error != READSTAT_OK) {
        reading.problem = ReadStatProblem(error);
    }
    // Runs only when there were variables and the header gave a count. A header of 500 cases with
    // values up to case index 299 gives cases 300 and the cut-short message; more cases than
    // declared counts as a contradiction.
    if (reading.problem.empty() && !reading.temporal.empty() && reading.declaredCases >= 0 &&
        reading.cases != reading.declaredCases) {
        reading.problem = reading.cases < reading.declaredCases
                              ? "the file is cut short: its header declares " +
                                    std::to_string(reading.declaredCases) + " cases, it holds " +
                                    std::to_string(reading.cases)
                              : "the file's header contradicts its data";
    }
    if (!reading.problem.empty()) {
        // Drops the records not yet written, so the failure record follows only what was already
        // flushed.
        reading.out.clear();
        XlsReply::AddFailure(reading.out, reading.problem);
    } else {
        // The last progress record says how many cases there are.
        const auto cases = static_cast<std::uint32_t>(reading.cases);
        XlsReply::AddProgress(reading.out, cases, cases);
    }
    XlsReply::AddEnd(reading.out);
    // The last records go out whatever the buffer size, and the result of that write is the
    // function's result.
    return reading.flush(true);
}

} // namespace brevol
