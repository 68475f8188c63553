/*
 * Fills the project's sheet from a fixed-column or delimited text file, line by line through a
 * LineReader. Each line is split, its tokenizer fault is put to the observer, and progress goes
 * out every few megabytes with a chance to cancel. Lines up to the header row are skipped, and the
 * header line's fields are kept to label columns once reading ends. Each data line grows the sheet
 * as needed and stores its trimmed non-blank fields. Running out of memory, or passing the size
 * bounds, ends the import as "too large".
 */
#include "import/TextImport.h"

#include "import/FixedColumns.h"
#include "import/HeaderRow.h"
#include "import/ImportLimits.h"
#include "import/LineReader.h"
#include "project/NumberText.h"
#include "text/DelimitedFields.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace brevol {

namespace {

// Progress goes to the observer each time the read position passes another 4 MiB.
constexpr std::uint64_t kReportEveryBytes = std::uint64_t(4) << 20;

ImportOutcome Failed(std::string message)
{
    ImportOutcome outcome;
    outcome.ok = false;
    outcome.message = std::move(message);
    return outcome;
}

ImportOutcome Cancelled()
{
    ImportOutcome outcome;
    outcome.ok = false;
    outcome.cancelled = true;
    return outcome;
}

std::string TooLarge(const std::string& path)
{
    return "cannot read " + path + ": the file is too large to import";
}

// Whether the texts' rectangle of rows × columns stays within the import's
// bound, which keeps the data check and the engine input to a sane size.
bool Fits(std::uint64_t rows, std::uint64_t columns)
{
    // Compares by division so that rows × columns cannot overflow; zero columns always fit.
    return columns == 0 || rows <= kMaxImportCells / columns;
}

} // namespace

std::string LineFaultQuestion(const std::string& fault)
{
    return fault + "\n\nShow the next line with a fault as well?\n"
                   "Yes: show it.  No: go on without further messages.  Cancel: stop the import.";
}

std::string FaultyLinesMessage(std::uint64_t faultyLines)
{
    return std::to_string(faultyLines) + (faultyLines == 1 ? " line" : " lines") +
           " of the file had a fault; of each, the fields before the fault were read.";
}

ImportOutcome ReadTextIntoSheet(const std::string& path, ImportState& state, Project& project,
                                TextImportObserver& observer)
{
    InputFile file;
    const Result opened = file.open(path);
    if (!opened.ok) {
        return Failed(opened.message);
    }
    if (file.size() > kMaxImportFileBytes) {
        return Failed(TooLarge(path));
    }
    LineReader reader(file);
    Sheet& sheet = project.sheet;
    const bool fixed = state.FileType == kFileTypeFixed;
    const Delimiter delimiter = ResolveDelimiter(state.Delimiter);
    const bool initialDigits = state.InitialSeg != 0;
    // A negative header row counts as none, so every line is data.
    const auto headerRow = static_cast<std::uint64_t>(std::max(state.HeaderRow, 0));
    DelimitedFields splitter;
    std::vector<std::string_view> cut;
    std::vector<std::string> header;
    std::uint64_t k = 0;
    std::uint64_t nextReport = kReportEveryBytes;
    // The rectangle the texts read so far span, which the sheet keeps.
    std::uint64_t dataRows = 0;
    std::uint64_t dataColumns = 0;
    std::uint64_t faultyLines = 0;
    bool quiet = false;

    try {
        std::string_view line;
        while (reader.next(line)) {
            ++k;
            // Points at cut unless the splitter's own field list can be used as it stands, which
            // avoids a copy.
            const std::vector<std::string_view>* fields = &cut;
            if (fixed) {
                SplitFixedLine(line, state.SegmentWidths, cut);
            } else {
                const std::string& error = splitter.split(delimiter, line);
                if (initialDigits) {
                    // SplitInitialDigits works on cut, so the splitter's views are copied there
                    // first.
                    cut.assign(splitter.fields().begin(), splitter.fields().end());
                    SplitInitialDigits(cut);
                } else {
                    fields = &splitter.fields();
                }
                // An error text of only spaces does not count as a fault.
                if (!error.empty() && !TrimSpaces(error).empty()) {
                    ++faultyLines;
                    if (!quiet) {
                        switch (observer.tokenizerError(error + " at " + std::to_string(k))) {
                        case LineFaultAnswer::ShowNext:
                            break;
                        case LineFaultAnswer::GoOnQuietly:
                            quiet = true;
                            break;
                        case LineFaultAnswer::Cancel:
                            return Cancelled();
                        }
                    }
                }
            }
            // Checked per line, so reading stops at the byte bound even when the size seen at
            // opening was within it.
            if (reader.position() > kMaxImportFileBytes) {
                return Failed(TooLarge(path));
            }
            if (reader.position() >= nextReport) {
                // Counted from the current position: a report at 5 MiB sets the next one at 9 MiB.
                nextReport = reader.position() + kReportEveryBytes;
                if (!observer.keepGoing(reader.position(), file.size())) {
                    return Cancelled();
                }
            }
            if (k <= headerRow) {
                if (k == headerRow) {
                    header.assign(fields->begin(), fields->end());
                }
                continue;
            }
            // Blank fields at the end of a line make no columns, and blank
            // lines no rows: the sheet is trimmed to its texts afterwards, so
            // only texts cost memory.
            std::size_t count = fields->size();
            while (count > 0 && TrimSpaces((*fields)[count - 1]).empty()) {
                --count;
            }
            if (count == 0) {
                continue;
            }
            const std::uint64_t row = k - headerRow;
            dataRows = row;
            dataColumns = std::max<std::uint64_t>(dataColumns, count);
            // The int casts below need the row and the field count within INT_MAX.
            if (count > INT_MAX || row > static_cast<std::uint64_t>(INT_MAX) ||
                !Fits(dataRows, dataColumns)) {
                return Failed(TooLarge(path));
            }
            // Only the new columns get a numbered label; existing labels stay.
            if (count > static_cast<std::size_t>(sheet.columnCount())) {
                const int before = sheet.columnCount();
                sheet.setColumnCount(static_cast<int>(count));
                for (int c = before + 1; c <= sheet.columnCount(); ++c) {
                    sheet.column(c).label = "Col " + std::to_string(c);
                }
            }
            if (row > static_cast<std::uint64_t>(sheet.rowCount())) {
                sheet.setRowCount(static_cast<int>(row));
            }
            const int r = static_cast<int>(row);
            for (std::size_t j = 0; j < count; ++j) {
                const std::string_view text = TrimSpaces((*fields)[j]);
                if (!text.empty()) {
                    sheet.loadCellText(r, static_cast<int>(j + 1), text);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return Failed(TooLarge(path));
    } catch (const std::length_error&) {
        return Failed(TooLarge(path));
    }
    // next() returns false both at the end and on a fault, so failed() tells them apart; k + 1 is
    // the line that could not be read.
    if (reader.failed()) {
        return Failed("cannot read " + path + ": a read error stopped the import at line " +
                      std::to_string(k + 1));
    }
    if (!header.empty()) {
        ApplyHeaderLabels(project, header);
    }
    // quiet is set only by GoOnQuietly, and the count includes the faults already shown.
    if (quiet) {
        observer.faultsPassedOver(faultyLines);
    }
    // A file whose lines are all header lines still succeeds; only a file with no line fails here.
    if (k == 0) {
        return Failed("cannot read " + path + ": it holds no lines");
    }
    return {};
}

} // namespace brevol
