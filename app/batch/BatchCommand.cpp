/*
 * Carries the check, input and run commands from parsed arguments to an exit code; "import" lines
 * are handed to the import verb before any parsing. RunCommand loads the source, either a project
 * file or a CSV file shaped into a project by LoadCsvProject. It then refuses when an output would
 * land on the source. After that it either hands the project to RunVerb, or runs the data check
 * and, for input, writes the engine input file. RunBatch wraps it: running out of memory becomes a
 * failure naming the source, and a failed write to standard output turns any status into a
 * failure.
 */
#include "app/batch/BatchCommand.h"

#include "app/batch/ImportVerb.h"
#include "app/batch/RunVerb.h"
#include "import/ImportPlannedFile.h"
#include "import/InputFile.h"
#include "import/TextImport.h"
#include "project/DataCheck.h"
#include "project/EngineInput.h"
#include "project/NumberText.h"
#include "project/OutputGuard.h"
#include "project/ProjectFile.h"
#include "project/ProjectOperations.h"
#include "support/FileUtils.h"
#include "support/UserInterface.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>

namespace brevol {

namespace {

// Returns the c-th element, counting from 1, of an optional list, or nullptr when the list was not
// given or is shorter. So --types "T" for three columns gives columns 2 and 3 no element. c must
// be at least 1.
const std::string* Element(const std::optional<std::vector<std::string>>& list, int c)
{
    if (!list || c > static_cast<int>(list->size())) {
        return nullptr;
    }
    return &(*list)[c - 1];
}

// --program-dir wins; otherwise the parent folder of executablePath is used. Both pass through
// WithTrailingSeparator.
std::string ProgramDirectory(const BatchArguments& arguments, const std::string& executablePath)
{
    if (arguments.programDirectory) {
        return WithTrailingSeparator(*arguments.programDirectory);
    }
    return WithTrailingSeparator(std::filesystem::path(executablePath).parent_path().string());
}

} // namespace

Result LoadCsvProject(const BatchArguments& arguments, Project& project, std::ostream& err)
{
    // Lines split by the "<CSV>" rules and trimmed, as the workbench's import
    // reads a comma-separated file: a header line (given, or guessed as the
    // import guesses it) labels the columns and the data start below it.
    Project loaded;
    std::uint64_t length = 0;
    // A file whose size cannot be taken is still read, so the read reports why it fails. An empty
    // regular file is not read at all and leaves loaded as a fresh Project.
    if (!RegularFileSize(arguments.csvPath, length) || length > 0) {
        ImportPlan plan;
        plan.file = arguments.csvPath;
        plan.kind = ImportKind::Delimited;
        plan.delimiter = "<CSV>";
        ImportState state;
        state.FileType = kFileTypeDelimited;
        state.Delimiter = plan.delimiter;
        // A given header line comes first. Otherwise the line is guessed, but only when the file
        // has bytes; else it is 0, meaning no header line.
        state.HeaderRow = arguments.headerRow ? *arguments.headerRow
                          : length > 0        ? GuessTextHeaderRow(plan)
                                              : 0;
        BatchImportObserver observer(err);
        const ImportOutcome read = ReadTextIntoSheet(arguments.csvPath, state, loaded, observer);
        if (!read.ok) {
            return Result::Failure(read.message);
        }
    }

    // Types and formats are replaced on every column, and are empty when their list is missing or
    // too short. A label from --labels replaces the header's, and a column still without a label
    // gets "Col c", e.g. "Col 4".
    for (int c = 1; c <= loaded.columnCount(); ++c) {
        ColumnAttributes& spec = loaded.column(c);
        const std::string* type = Element(arguments.types, c);
        const std::string* format = Element(arguments.formats, c);
        const std::string* label = Element(arguments.labels, c);
        spec.typeCode = type ? *type : std::string();
        spec.formatCode = format ? *format : std::string();
        if (label) {
            spec.label = *label;
        } else if (spec.label.empty()) {
            spec.label = "Col " + std::to_string(c);
        }
    }

    ModelSettings& settings = loaded.settings;
    settings.title = arguments.title.value_or("");
    // The defaults apply only to options not given; a given empty text stays empty.
    settings.nfac = arguments.nfac.value_or("1");
    settings.itn = arguments.itn.value_or("25");
    // The factor count follows nfac: "3" gives three names, a text WholeNumber does not read gives
    // one, and a negative number gives none.
    const int factors = std::max(0, WholeNumber(settings.nfac).value_or(1));
    settings.factorNames.clear();
    for (int i = 1; i <= factors; ++i) {
        // With --factor-names, missing elements become empty names, so "A,B" with nfac 3 gives
        // "A", "B" and "". Without it the names run "Factor 1" to "Factor n".
        if (arguments.factorNames) {
            const std::string* name = Element(arguments.factorNames, i);
            settings.factorNames.push_back(name ? *name : std::string());
        } else {
            settings.factorNames.push_back("Factor " + std::to_string(i));
        }
    }

    TrimSheetToData(loaded);
    ApplyAllColumnFormats(loaded);
    // The project is named after the CSV file with .bdc in place of its extension, and its
    // modified mark is cleared so nothing counts as unsaved.
    SetFileName(loaded, ReplaceExtension(arguments.csvPath, ".bdc"));
    loaded.modified = false;
    // project is assigned only here, after every earlier step has succeeded.
    project = std::move(loaded);
    return Result::Success();
}

namespace {

int RunCommand(const std::vector<std::string>& args, const std::string& executablePath,
               std::ostream& out, std::ostream& err)
{
    // Import is diverted before ParseBatchArguments, which knows no import command, and it gets
    // only the words after "import".
    if (!args.empty() && args[0] == "import") {
        return RunImportVerb({args.begin() + 1, args.end()}, out, err);
    }
    const BatchArgumentsParse parse = ParseBatchArguments(args);
    if (parse.helpRequested) {
        out << BatchUsageText();
        return kBatchPassed;
    }
    if (!parse.arguments) {
        err << "brevol-batch: " << parse.mistake << "\n" << BatchUsageText();
        return kBatchFailure;
    }
    const BatchArguments& arguments = *parse.arguments;
    const std::string programDirectory = ProgramDirectory(arguments, executablePath);

    // A console program asks nothing: what a window would ask goes to the
    // streams, and the defaults stand.
    HeadlessUserInterface ui;
    Project project;
    // An empty csvPath means the parser accepted a project path instead.
    if (arguments.csvPath.empty()) {
        const OpenedProject opened = OpenProjectFile(arguments.projectPath, project, ui);
        if (!opened.ok) {
            err << "brevol-batch: " << opened.message << "\n";
            return kBatchFailure;
        }
        if (!opened.warning.empty()) {
            err << opened.warning << "\n";
        }
    } else if (const Result loaded = LoadCsvProject(arguments, project, err); !loaded.ok) {
        err << "brevol-batch: " << loaded.message << "\n";
        return kBatchFailure;
    }

    const std::string& source =
        arguments.csvPath.empty() ? arguments.projectPath : arguments.csvPath;
    // Maps the command to the step OutputOverSource checks. A non-empty answer names an output
    // that would overwrite the source, and nothing is written.
    const OutputStep step = arguments.command == BatchArguments::Command::Run ? OutputStep::Run
                            : arguments.command == BatchArguments::Command::Input
                                ? OutputStep::Input
                                : OutputStep::Check;
    if (const std::string output = OutputOverSource(project, programDirectory, step, source);
        !output.empty()) {
        err << "brevol-batch: " << OutputOverSourceMessage(output, source) << "\n";
        return kBatchFailure;
    }

    if (arguments.command == BatchArguments::Command::Run) {
        return RunVerb(project, programDirectory, out, err);
    }
    const bool checkOnly = arguments.command == BatchArguments::Command::Check;
    // A check that cannot be done ends in kBatchFailure. One that finds errors stops input too: it
    // prints the report path and returns kBatchCheckErrors, so no engine input is written from
    // data with errors.
    const DataCheckResult check = CheckData(project, programDirectory, checkOnly, ui);
    if (!check.ok) {
        err << "brevol-batch: " << check.message << "\n";
        return kBatchFailure;
    }
    if (checkOnly || !check.passed) {
        out << check.reportPath << "\n";
        return check.passed ? kBatchPassed : kBatchCheckErrors;
    }

    // Reached only for input after a passing check; check.types comes from that check.
    const EngineInputResult input = WriteEngineInput(project, check.types, programDirectory);
    if (!input.ok) {
        err << "brevol-batch: " << input.message << "\n";
        return kBatchFailure;
    }
    out << input.path << "\n"
        << "Data rows written: " << input.rowsWritten << "\n";
    return kBatchPassed;
}

// The file a command reads, for the message when memory runs out.
std::string SourceOf(const std::vector<std::string>& args)
{
    // The arguments are parsed again from scratch, since RunCommand's parse is gone after the
    // throw. A line that does not parse gives an empty name.
    if (!args.empty() && args[0] == "import") {
        const ImportArgumentsParse parse = ParseImportArguments({args.begin() + 1, args.end()});
        return parse.arguments ? parse.arguments->file : std::string();
    }
    const BatchArgumentsParse parse = ParseBatchArguments(args);
    if (!parse.arguments) {
        return {};
    }
    return parse.arguments->csvPath.empty() ? parse.arguments->projectPath
                                            : parse.arguments->csvPath;
}

} // namespace

int RunBatch(const std::vector<std::string>& args, const std::string& executablePath,
             std::ostream& out, std::ostream& err)
{
    int status = kBatchFailure;
    try {
        status = RunCommand(args, executablePath, out, err);
    } catch (const std::bad_alloc&) {
        // Whatever was printed before the throw is flushed before the error message is written.
        out.flush();
        err << "brevol-batch: " << SourceOf(args)
            << " is too large: the memory available does not hold its data\n";
        return kBatchFailure;
    }
    // A script reads the paths and counts printed; losing them (a full disk,
    // a closed pipe) is a failure, not a success.
    out.flush();
    // Tested after the flush, so a write that fails as the buffer empties also counts as a
    // failure.
    if (!out) {
        err << "brevol-batch: cannot write to standard output\n";
        return kBatchFailure;
    }
    return status;
}

} // namespace brevol
