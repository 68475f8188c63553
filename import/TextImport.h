#pragma once

#include "fileio/Result.h"
#include "import/ImportState.h"
#include "import/TextImportObserver.h"
#include "project/Project.h"

#include <string>

namespace brevol {

// The outcome of filling the sheet from a file.
struct ImportOutcome : Result
{
    bool cancelled = false; // the user cancelled through the progress or a fault's question
};

// ReadTextIntoSheet: reads every line of a fixed-column (state.FileType 1) or
// delimited (2) text file into the project's sheet. Line k (counted from 1,
// empty lines included) fills row k − state.HeaderRow: fixed-column lines
// are cut by state.SegmentWidths, which longer lines grow by 8-character
// segments; delimited lines are split by state.Delimiter, then by
// SplitInitialDigits when state.InitialSeg is set, and a tokenizer error goes
// to the observer as error + " at " + k, the fields before it still read;
// the observer's answer goes on, goes on without telling it of further
// faulty lines (which it then learns the number of at the end), or cancels.
// Fields are written trimmed of blanks; a line with more fields than the
// sheet has columns adds columns labelled "Col " + c; rows are added 100 at a
// time (TrimSheetToData removes the spare ones). With a header row, lines
// 1 … HeaderRow are not data and the header line's fields label their
// columns (HeaderLabel). Success when at least one line was read; a file that
// cannot be read, or is too large for memory, fails with a message naming
// it, and the sheet keeps what was read.
ImportOutcome ReadTextIntoSheet(const std::string& path, ImportState& state, Project& project,
                                TextImportObserver& observer);

// The question that shows a line's fault (the tokenizer's text as given)
// and asks how to go on: Yes shows the next faulty line too, No goes on
// without further messages, Cancel stops the import.
std::string LineFaultQuestion(const std::string& fault);

// The message after an import that went on quietly past faulty lines.
std::string FaultyLinesMessage(std::uint64_t faultyLines);

} // namespace brevol
