#include "import/workbook/XlsWorkbook.h"

#include "import/workbook/SheetFiller.h"
#include "project/NumberText.h"

#include <cmath>
#include <freexl.h>

namespace brevol {

namespace {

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

} // namespace

XlsWorkbook::XlsWorkbook(const WorkbookLimits& limits) : m_limits(limits) {}

XlsWorkbook::~XlsWorkbook()
{
    if (m_handle != nullptr) {
        freexl_close(m_handle);
    }
}

bool XlsWorkbook::open(const std::string& path)
{
    const int opened = freexl_open(path.c_str(), &m_handle);
    if (opened != FREEXL_OK) {
        m_error = FreeXlError(opened);
        return false;
    }
    unsigned int password = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        m_error = "the workbook is protected by a password";
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        m_error = "the worksheets cannot be listed";
        return false;
    }
    if (count > m_limits.maxWorksheets || count > 65535) {
        m_error = "too many worksheets";
        return false;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) !=
            FREEXL_OK) {
            m_error = "the worksheets cannot be listed";
            return false;
        }
        m_names.emplace_back(name != nullptr ? name : "");
    }
    return true;
}

WorksheetImport XlsWorkbook::readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress)
{
    WorksheetImport outcome;
    auto fail = [&outcome](std::string message) {
        outcome.ok = false;
        outcome.message = std::move(message);
        return outcome;
    };
    if (m_handle == nullptr || index >= m_names.size()) {
        return fail("no worksheet " + std::to_string(index + 1));
    }
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK) {
        return fail("the worksheet cannot be read");
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
        return fail("the worksheet cannot be read");
    }
    sheet = Sheet();
    SheetFiller filler(sheet, m_limits.maxCells, progress);
    std::string text;
    for (unsigned int r = 0; r < rows; ++r) {
        filler.setPosition(r, rows);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(m_handle, r, c, &value) != FREEXL_OK) {
                return fail("the worksheet cannot be read");
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = std::isfinite(value.value.double_value)
                           ? ShortestDecimal(value.value.double_value)
                           : std::string();
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = value.value.text_value != nullptr ? value.value.text_value : "";
                break;
            default:
                text.clear();
                break;
            }
            if (!filler.put(std::uint64_t(r) + 1, std::uint64_t(c) + 1, text)) {
                outcome.cancelled = filler.cancelled();
                return fail(filler.error());
            }
        }
    }
    return outcome;
}

} // namespace brevol
