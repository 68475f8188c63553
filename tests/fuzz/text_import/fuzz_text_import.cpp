// Fuzzes the reading of text files: the line reader (against the support
// library's ReadLineAnyEnding as oracle, with chunks small enough that lines
// straddle them), the estimates, autosegmentation, the preview and the import
// into a sheet with the proposal of formats. Input: one byte of options
// (file type, delimiter, initial digits, header row, chunk size), the file.

#include "import/ColumnFormats.h"
#include "import/FixedColumns.h"
#include "import/HeaderRow.h"
#include "import/ImportPreview.h"
#include "import/LineReader.h"
#include "import/TextImport.h"
#include "import/TextPositions.h"
#include "project/ProjectOperations.h"
#include "support/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Quiet : brevol::TextImportObserver
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
    brevol::LineFaultAnswer tokenizerError(const std::string&) override
    {
        return brevol::LineFaultAnswer::ShowNext;
    }
    void faultsPassedOver(std::uint64_t) override {}
};

void Check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// Indexed by three option bits, so each entry is reachable; the empty and quote delimiters drive
// the import through unusual splitting paths.
const char* const kDelimiters[] = {"<csv>", "<space>", "<tab>", ";", "::", "", "|", "\""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no options byte, and the 16 KiB cap keeps each run short.
    if (size < 1 || size > 16 * 1024) {
        return 0;
    }
    // Option bits overlap on purpose: bit 0 picks fixed or delimited, bits 1 to 3 the delimiter,
    // bit 4 initial digits, bits 5 and 6 the header row, while options % 7 and (options >> 3) % 5
    // give the chunk size and line limit; for 43 that is fixed, delimiter "", no initial digits,
    // header row 1, chunk 2, limit 1.
    const unsigned options = data[0];
    // The process id keeps parallel fuzzing jobs from writing the same file.
    const std::string path = "/tmp/brevol-fuzz-text-" + std::to_string(::getpid()) + ".txt";
    {
        // The inner scope closes the stream, so the bytes are on disk before anything reads the
        // path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }

    // Every line as the support library reads them, and as the fast reader does.
    std::vector<std::string> expected;
    {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        bool sawCrLf = false;
        while (brevol::ReadLineAnyEnding(in, line, sawCrLf)) {
            expected.push_back(line);
        }
    }
    brevol::InputFile file;
    Check(file.open(path).ok);
    // Chunks of 1 to 7 bytes make most lines, and most CR LF pairs, straddle a chunk boundary.
    const std::size_t chunk = 1 + (options % 7);
    {
        brevol::LineReader reader(file, 0, chunk);
        std::string_view line;
        std::size_t n = 0;
        while (reader.next(line)) {
            Check(n < expected.size() && line == expected[n]);
            ++n;
        }
        // The reader must yield exactly the oracle's lines and finish with its position at the end
        // of the file.
        Check(n == expected.size() && reader.position() == file.size());
    }
    {
        // With a line limit, the view is cut to the first limit bytes while lineLength still
        // reports the whole line's length.
        const std::size_t limit = 1 + (options >> 3) % 5;
        brevol::LineReader reader(file, 0, chunk);
        reader.setLineLimit(limit);
        std::string_view line;
        std::size_t n = 0;
        while (reader.next(line)) {
            Check(n < expected.size() && reader.lineLength() == expected[n].size() &&
                  line == std::string_view(expected[n]).substr(0, limit));
            ++n;
        }
        Check(n == expected.size());
    }

    const std::uint64_t length = file.size();
    const std::uint64_t record = brevol::EstimateRecordLength(path);
    const std::uint64_t lines = brevol::EstimateLineCount(path, length, record);
    // The step of 1 + lines / 8 keeps probing to at most about ten starts, and probes up to two
    // lines past the estimate; starts are 1-based, so length + 1 is the one past the last byte.
    for (std::uint64_t n = 0; n <= lines + 2; n += 1 + lines / 8) {
        const std::uint64_t start = brevol::FindLineStart(file, n, lines, length);
        Check(start >= 1 && start <= length + 1);
    }

    brevol::ImportState state;
    state.ImportFile = path;
    state.FileType = (options & 1) != 0 ? brevol::kFileTypeFixed : brevol::kFileTypeDelimited;
    state.Delimiter = kDelimiters[(options >> 1) % 8];
    state.InitialSeg = (options >> 4) & 1;
    state.HeaderRow = static_cast<int>((options >> 5) % 4);
    state.SegmentWidths = brevol::AutoSegmentFixed(path, lines, length);

    brevol::ImportPreview preview(path, lines, length);
    std::vector<int> widths = state.SegmentWidths;
    preview.setColumnWidths(widths);
    preview.fill(1, 30, {state.FileType, state.Delimiter, state.InitialSeg != 0}, widths);
    // A second window from the middle of the file exercises filling the preview past its first
    // rows.
    preview.fill(static_cast<std::int64_t>(lines / 2) + 1, static_cast<std::int64_t>(lines / 2) + 9,
                 {state.FileType, state.Delimiter, state.InitialSeg != 0}, widths);
    brevol::DetectHeaderRow(preview);
    preview.setColumnWidths(preview.maxTextColumnWidths());

    brevol::Project project = brevol::NewProject();
    Quiet observer;
    const brevol::ImportOutcome read = brevol::ReadTextIntoSheet(path, state, project, observer);
    // The import may fail only for a file with no lines or for one reported as too large.
    Check(read.ok || expected.empty() || read.message.find("too large") != std::string::npos);
    brevol::TrimSheetToData(project);
    brevol::InferColumnFormats(project, -1);
    brevol::ApplyAllColumnFormats(project);
    std::remove(path.c_str());
    return 0;
}
