/*
 * Recognises a workbook file by its leading bytes and, for zip archives, by the entries inside,
 * then lists or imports its worksheets through the matching format reader. list() records each
 * workbook it lists successfully and returns a handle for it, which importSheet() needs later.
 * Only the path and kind are kept, so each import opens and reads the file again. A zip archive
 * that is not a usable workbook is reported as damaged, with a full sentence for the user, while
 * other files count as not a workbook.
 */
#include "import/workbook/WorkbookFiles.h"

#include "import/InputFile.h"
#include "import/workbook/OdsWorkbook.h"
#include "import/workbook/XlsWorkbook.h"
#include "import/workbook/XlsxWorkbook.h"
#include "import/workbook/ZipArchive.h"

#include <cstring>
#include <fstream>

namespace brevol {

namespace {

// Provides the kind's wording for the log's "Kind:" line.
const char* KindName(WorkbookFiles::Kind kind)
{
    switch (kind) {
    case WorkbookFiles::Kind::Xls:
        return "Excel 97 workbook";
    case WorkbookFiles::Kind::Xlsx:
        return "Office Open XML workbook";
    case WorkbookFiles::Kind::Ods:
        return "OpenDocument spreadsheet";
    case WorkbookFiles::Kind::Damaged:
        return "damaged workbook";
    case WorkbookFiles::Kind::None:
        break;
    }
    return "not a workbook";
}

// The log is a convenience: a folder that cannot take it changes nothing.
void WriteLog(const std::string& logPath, bool replace, const std::string& text)
{
    if (logPath.empty()) {
        return;
    }
    // Binary mode writes the "\r\n" line ends exactly as given. Replace empties an existing log,
    // otherwise the text is appended.
    std::ofstream log(logPath, std::ios::binary | (replace ? std::ios::trunc : std::ios::app));
    log << text;
}

} // namespace

WorkbookFiles::WorkbookFiles(const WorkbookLimits& limits) : m_limits(limits) {}

WorkbookFiles::Kind WorkbookFiles::Recognise(const std::string& path, std::string* damage)
{
    // The problem is stored only when the caller passed somewhere to put it. The kind is Damaged
    // either way.
    const auto damaged = [damage](std::string problem) {
        if (damage != nullptr) {
            *damage = std::move(problem);
        }
        return Kind::Damaged;
    };
    InputFile file;
    // A file that cannot be opened is simply not a workbook, not a damaged one.
    if (!file.open(path).ok) {
        return Kind::None;
    }
    char head[8] = {};
    // readAt may return fewer than eight bytes. The buffer starts zeroed, so the comparisons below
    // never read uninitialised bytes, and got rules out files too short to hold a mark.
    const std::size_t got = file.readAt(0, head, sizeof head);
    // Only an exact match of all eight bytes makes the file an Xls. No further check is made here,
    // so a broken file of this kind is first noticed when XlsWorkbook opens it.
    if (got == sizeof head && std::memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
        return Kind::Xls;
    }
    // A local entry, the end of an empty archive, or a spanned archive's mark.
    if (got < 4 ||
        (std::memcmp(head, "PK\x03\x04", 4) != 0 && std::memcmp(head, "PK\x05\x06", 4) != 0 &&
         std::memcmp(head, "PK\x07\x08", 4) != 0)) {
        return Kind::None;
    }
    // The file is closed before ZipArchive opens the same path by itself.
    file.close();
    ZipArchive zip;
    if (!zip.open(path)) {
        return damaged("the archive cannot be read (" + zip.error() + ")");
    }
    // Ods is checked first, so an archive that holds both content.xml and [Content_Types].xml
    // counts as Ods.
    if (zip.has("content.xml") || zip.has("mimetype")) {
        return Kind::Ods;
    }
    if (zip.has("[Content_Types].xml") || zip.has("xl/workbook.xml")) {
        return Kind::Xlsx;
    }
    return damaged("it holds neither the parts of an Office Open XML workbook nor those of an "
                   "OpenDocument spreadsheet");
}

std::string WorkbookFiles::DamagedMessage(const std::string& path, const std::string& problem)
{
    return "The workbook " + path + " is damaged: " + problem + ".";
}

bool WorkbookFiles::test(const std::string& path)
{
    // Only an Xls file is actually opened here. The zip kinds, including damaged ones, are
    // accepted without being read, so that list() can say what is wrong with them.
    switch (Recognise(path)) {
    case Kind::Xls: {
        XlsWorkbook workbook(m_limits);
        return workbook.open(path);
    }
    case Kind::Xlsx:
    case Kind::Ods:
    case Kind::Damaged:
        return true;
    case Kind::None:
        break;
    }
    return false;
}

WorkbookListing WorkbookFiles::list(const std::string& path, const std::string& logPath,
                                    bool replace)
{
    WorkbookListing listing;
    std::string error;
    // For a damaged archive, error now holds the problem that Recognise found, which the failure
    // branch below turns into the message.
    const Kind kind = Recognise(path, &error);
    bool listed = false;
    switch (kind) {
    case Kind::Xls: {
        XlsWorkbook workbook(m_limits);
        listed = workbook.open(path);
        listing.names = workbook.sheetNames();
        error = workbook.error();
        break;
    }
    case Kind::Xlsx: {
        XlsxWorkbook workbook(m_limits);
        // Short-circuit evaluation means load() runs only after a successful open(). The names are
        // read either way and cleared again on failure.
        listed = workbook.open(path) && workbook.load();
        listing.names = workbook.sheetNames();
        error = workbook.error();
        break;
    }
    case Kind::Ods: {
        OdsWorkbook workbook(m_limits);
        const bool opened = workbook.open(path);
        const bool spreadsheet = opened && workbook.isSpreadsheet();
        listed = spreadsheet && workbook.load();
        listing.names = workbook.sheetNames();
        error = workbook.error();
        // The not-a-spreadsheet reason is used only when opening succeeded and the reader reported
        // no error of its own, so a real read error is never hidden by it.
        if (opened && error.empty() && !spreadsheet) {
            error = workbook.notSpreadsheetReason();
        }
        break;
    }
    case Kind::Damaged:
        break;
    case Kind::None:
        error = "not a workbook";
        break;
    }
    // A zip workbook with no worksheets fails as damaged. An Xls with no worksheets is still
    // listed.
    if (listed && listing.names.empty() && kind != Kind::Xls) {
        listed = false;
        error = "it holds no worksheet";
    }

    std::string log = "Workbook: " + path + "\r\nKind: " + KindName(kind) + "\r\n";
    if (listed) {
        // Handles are 1-based positions in m_listed and grow with every successful listing, so
        // listing the same file twice gives two handles.
        m_listed.push_back({path, kind});
        listing.handle = static_cast<int>(m_listed.size());
        log += "Worksheets: " + std::to_string(listing.names.size()) + "\r\n";
        for (std::size_t i = 0; i < listing.names.size(); ++i) {
            log += std::to_string(i + 1) + "\t" + listing.names[i] + "\r\n";
        }
    } else {
        listing.ok = false;
        // Only the zip-based kinds get the damaged sentence. An Xls that fails, or a file that is
        // no workbook, gets the plain error.
        listing.damaged = kind == Kind::Xlsx || kind == Kind::Ods || kind == Kind::Damaged;
        listing.message = listing.damaged ? DamagedMessage(path, error) : error;
        listing.names.clear();
        log += "Cannot list the worksheets: " + error + "\r\n";
    }
    WriteLog(logPath, replace, log);
    return listing;
}

WorksheetImport WorkbookFiles::importSheet(int handle, int sheetIndex, Sheet& sheet,
                                           ImportProgress& progress)
{
    WorksheetImport outcome;
    outcome.ok = false;
    // Rejects handle 0 and handles never returned by list(). An index past the last worksheet is
    // left to the format's readSheet.
    if (handle < 1 || handle > static_cast<int>(m_listed.size()) || sheetIndex < 0) {
        outcome.message = "no such workbook or worksheet";
        return outcome;
    }
    // The file is reopened from its stored path, so any change to it since the listing is what
    // gets imported.
    const Listed& book = m_listed[static_cast<std::size_t>(handle - 1)];
    const auto index = static_cast<std::size_t>(sheetIndex);
    switch (book.kind) {
    case Kind::Xls: {
        XlsWorkbook workbook(m_limits);
        if (!workbook.open(book.path)) {
            outcome.message = workbook.error();
            return outcome;
        }
        return workbook.readSheet(index, sheet, progress);
    }
    case Kind::Xlsx: {
        XlsxWorkbook workbook(m_limits);
        if (!workbook.open(book.path) || !workbook.load()) {
            outcome.message = workbook.error();
            return outcome;
        }
        return workbook.readSheet(index, sheet, progress);
    }
    case Kind::Ods: {
        OdsWorkbook workbook(m_limits);
        // Only open() is called here, without the isSpreadsheet() check or load() that list()
        // makes.
        if (!workbook.open(book.path)) {
            outcome.message = workbook.error();
            return outcome;
        }
        return workbook.readSheet(index, sheet, progress);
    }
    case Kind::Damaged:
    case Kind::None:
        break;
    }
    outcome.message = "not a workbook";
    return outcome;
}

} // namespace brevol
