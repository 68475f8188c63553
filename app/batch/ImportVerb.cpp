/*
 * Parses and carries out the import command, which makes a new project file from a text file, a
 * workbook sheet or a statistical data file. ParseImportArguments checks each option alone and
 * then their combinations. RunImportVerb then probes the file and lets JudgeImportFile pick its
 * kind. It rejects options that do not fit that kind, fills an ImportPlan, imports into a fresh
 * project and saves it. Reads report tokenizer faults through BatchImportObserver, which writes
 * each one to the error stream.
 */
#include "app/batch/ImportVerb.h"

#include "app/batch/BatchArguments.h"
#include "app/batch/BatchCommand.h"
#include "import/FixedColumns.h"
#include "import/ImportDataFile.h"
#include "import/ImportPlannedFile.h"
#include "import/InputFile.h"
#include "import/TextPositions.h"
#include "import/stats/StatisticalKind.h"
#include "import/workbook/WorkbookFiles.h"
#include "project/NumberText.h"
#include "project/ProjectFile.h"
#include "project/ProjectOperations.h"

#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <system_error>

namespace brevol {

namespace {

ImportArgumentsParse Mistake(std::string text)
{
    ImportArgumentsParse parse;
    parse.mistake = std::move(text);
    return parse;
}

// Accepts a whole number of at least the given bound that is written only with digits: "+3", " 3"
// and "3.0" fail even if WholeNumber reads them, and "0" fails when the bound is 1.
std::optional<int> Count(const std::string& text, int least)
{
    const auto value = WholeNumber(text);
    if (!value || *value < least || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return value;
}

void Fail(std::ostream& err, const std::string& message)
{
    err << "brevol-batch: " << message << "\n";
}

} // namespace

// Each message goes on its own line as it arrives; ShowNext is returned for every fault.
LineFaultAnswer BatchImportObserver::tokenizerError(const std::string& message)
{
    m_err << message << "\n";
    return LineFaultAnswer::ShowNext;
}

// Unlike ParseBatchArguments, help is seen only when its word is reached, so a mistake in an
// earlier word is reported first. Options are kept in seen by their text, so each may appear once.
ImportArgumentsParse ParseImportArguments(const std::vector<std::string>& args)
{
    ImportArguments result;
    std::map<std::string, bool> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            ImportArgumentsParse parse;
            parse.helpRequested = true;
            return parse;
        }
        // Flags take no value. Valued options take the next word whatever it looks like.
        const bool flag = arg == "--initial-digits" || arg == "--fixed-auto";
        const bool valued = arg == "-o" || arg == "--delimiter" || arg == "--fixed" ||
                            arg == "--header" || arg == "--sheet";
        if (!flag && !valued) {
            // A lone "-" counts as a file name.
            if (arg.size() > 1 && arg[0] == '-') {
                return Mistake("unknown option '" + arg + "'");
            }
            if (arg.empty()) {
                return Mistake("empty file name");
            }
            if (!result.file.empty()) {
                return Mistake("more than one file given ('" + result.file + "' and '" + arg +
                               "')");
            }
            result.file = arg;
            continue;
        }
        if (seen[arg]) {
            return Mistake("option " + arg + " given twice");
        }
        seen[arg] = true;
        if (arg == "--initial-digits") {
            result.initialDigits = true;
            continue;
        }
        if (arg == "--fixed-auto") {
            result.fixedAuto = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            return Mistake("option " + arg + " needs a value");
        }
        const std::string& value = args[++i];
        if (arg == "-o") {
            if (value.empty()) {
                return Mistake("option -o needs a file name");
            }
            result.output = value;
        } else if (arg == "--delimiter") {
            if (value.empty()) {
                return Mistake("option --delimiter needs a delimiter");
            }
            result.delimiter = value;
        } else if (arg == "--fixed") {
            std::vector<int> widths;
            // Every element must be digits with at least one non-zero digit and must be accepted
            // by Count. "0" and "8,,4" get the general message; an all-digit number that Count
            // refuses gets the too-large one.
            for (const std::string& element : SplitBatchList(value)) {
                const auto width = Count(element, 1);
                const bool digits = !element.empty() &&
                                    element.find_first_not_of("0123456789") == std::string::npos &&
                                    element.find_first_not_of('0') != std::string::npos;
                if (!width && digits) {
                    return Mistake("--fixed width " + element + " is too large (widths go up to " +
                                   std::to_string(std::numeric_limits<short>::max()) + ")");
                }
                if (!width) {
                    return Mistake("--fixed takes widths of 1 or more, comma-separated ('" + value +
                                   "')");
                }
                widths.push_back(*width);
            }
            result.fixedWidths = widths;
        } else if (arg == "--header") {
            if (!ParseHeaderValue(value, result.headerRow)) {
                return Mistake("--header takes a line number, 0 or auto ('" + value + "')");
            }
        } else if (arg == "--sheet") {
            const auto sheet = Count(value, 1);
            if (!sheet) {
                return Mistake("--sheet takes a worksheet number from 1 ('" + value + "')");
            }
            result.sheet = sheet;
        }
    }
    if (result.file.empty()) {
        return Mistake("missing FILE to import");
    }
    if (result.output.empty()) {
        return Mistake("missing -o PROJECT.bdc");
    }
    // At most one layout may be chosen. Choosing none is allowed here, and the layout is then left
    // to the file's kind.
    const int layouts =
        (result.delimiter ? 1 : 0) + (result.fixedWidths ? 1 : 0) + (result.fixedAuto ? 1 : 0);
    if (layouts > 1) {
        return Mistake("give one of --delimiter, --fixed and --fixed-auto");
    }
    // --initial-digits with no layout chosen is allowed here; whether the text is read delimited
    // is settled in RunImportVerb.
    if (result.initialDigits && (result.fixedWidths || result.fixedAuto)) {
        return Mistake("--initial-digits goes with delimited text");
    }
    ImportArgumentsParse parse;
    parse.arguments = std::move(result);
    return parse;
}

int RunImportVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const ImportArgumentsParse parse = ParseImportArguments(args);
    if (parse.helpRequested) {
        out << BatchUsageText();
        return kBatchPassed;
    }
    if (!parse.arguments) {
        err << "brevol-batch: " << parse.mistake << "\n" << BatchUsageText();
        return kBatchFailure;
    }
    const ImportArguments& arguments = *parse.arguments;
    const std::string& path = arguments.file;

    // The file is opened only to prove it readable and to take its size, then closed before the
    // import opens it again.
    InputFile probe;
    const Result readable = probe.open(path);
    if (!readable.ok) {
        Fail(err, readable.message);
        return kBatchFailure;
    }
    const std::uint64_t length = probe.size();
    probe.close();
    std::error_code ec;
    // With ec, an output that does not exist yet gives false instead of throwing. This runs before
    // the empty test, so the replace message comes first.
    if (std::filesystem::equivalent(path, arguments.output, ec)) {
        Fail(err, "the project " + arguments.output + " would replace the file it is read from");
        return kBatchFailure;
    }
    if (length == 0) {
        Fail(err, NoDataMessage(path));
        return kBatchFailure;
    }

    WorkbookFiles reader;
    ImportPlan plan;
    plan.file = path;
    plan.headerRow = arguments.headerRow;
    // The verdict picks the kind. Each branch refuses the options that have no meaning for that
    // kind before filling the plan.
    switch (JudgeImportFile(path, reader)) {
    case FileVerdict::Statistical:
        // A statistical file takes no layout, header or sheet option; the message names the file's
        // kind.
        if (arguments.delimiter || arguments.fixedWidths || arguments.fixedAuto ||
            arguments.initialDigits || arguments.headerRow || arguments.sheet) {
            Fail(err, "--delimiter, --initial-digits, --fixed, --fixed-auto, --header and --sheet "
                      "do not go with " +
                          StatisticalKindName(RecogniseStatisticalFile(path)) + "s; " + path +
                          " is one");
            return kBatchFailure;
        }
        plan.kind = ImportKind::Statistical;
        break;
    case FileVerdict::Workbook: {
        if (arguments.delimiter || arguments.fixedWidths || arguments.fixedAuto ||
            arguments.initialDigits) {
            Fail(err, "--delimiter, --initial-digits, --fixed and --fixed-auto go with text "
                      "files; " +
                          path + " is a workbook");
            return kBatchFailure;
        }
        const WorkbookListing listing = reader.list(path, "", true);
        if (!listing.ok) {
            // A listing that fails without being damaged is reported as the file being in use.
            Fail(err, listing.damaged ? listing.message : FileInUseMessage(path));
            return kBatchFailure;
        }
        // Worksheets count from 1 on the command line and from 0 in the plan: --sheet 3 gives
        // sheetIndex 2. The default is the first sheet.
        const int sheet = arguments.sheet.value_or(1);
        if (sheet > static_cast<int>(listing.names.size())) {
            Fail(err, "worksheet " + std::to_string(sheet) + " does not exist: " + path + " has " +
                          std::to_string(listing.names.size()) + " worksheet" +
                          (listing.names.size() == 1 ? "" : "s"));
            return kBatchFailure;
        }
        plan.kind = ImportKind::Workbook;
        plan.workbookHandle = listing.handle;
        plan.sheetIndex = sheet - 1;
        break;
    }
    case FileVerdict::OldExcel: {
        std::string message = UnsupportedFormatMessage();
        // The first CR LF line break becomes a plain newline for the console.
        message.replace(message.find("\r\n"), 2, "\n");
        Fail(err, message);
        return kBatchFailure;
    }
    case FileVerdict::Text:
        if (arguments.sheet) {
            Fail(err, "--sheet goes with workbooks; " + path + " is read as text");
            return kBatchFailure;
        }
        // The text is read delimited when --delimiter is given, or when no fixed layout is chosen
        // and IsCsvName accepts the name. The default delimiter is <csv>.
        if (arguments.delimiter ||
            (!arguments.fixedWidths && !arguments.fixedAuto && IsCsvName(path))) {
            plan.kind = ImportKind::Delimited;
            plan.delimiter = arguments.delimiter.value_or("<csv>");
            plan.initialDigits = arguments.initialDigits;
        } else if (arguments.initialDigits) {
            Fail(err, "--initial-digits goes with delimited text; " + path +
                          " is read as fixed columns");
            return kBatchFailure;
        } else {
            plan.kind = ImportKind::Fixed;
            // Given widths are used as they are. Otherwise AutoSegmentFixed cuts the columns using
            // an estimated line count, which comes from an estimated record length and the file
            // length.
            plan.widths =
                arguments.fixedWidths
                    ? *arguments.fixedWidths
                    : AutoSegmentFixed(path,
                                       EstimateLineCount(path, length, EstimateRecordLength(path)),
                                       length);
        }
        break;
    }

    // The import fills a fresh project; nothing is saved unless the import succeeds.
    Project project = NewProject();
    BatchImportObserver observer(err);
    const ImportedFile imported = ImportPlannedFile(plan, project, observer, reader);
    if (!imported.ok) {
        // For workbooks, the reader's message is wrapped after kImportFailedMessage; other kinds
        // show the message alone.
        Fail(err, plan.kind == ImportKind::Workbook
                      ? std::string(kImportFailedMessage) + " (" + imported.message + ")"
                      : imported.message);
        return kBatchFailure;
    }
    if (imported.noData) {
        // An empty worksheet or a data file of no case makes an empty project.
        project.sheet = Sheet();
    }
    // The project takes the output name before it is saved.
    SetFileName(project, arguments.output);

    if (const Result saved = SaveProject(project, arguments.output); !saved.ok) {
        Fail(err, "cannot save " + arguments.output + ": " + saved.message);
        return kBatchFailure;
    }
    out << arguments.output << "\n"
        << "rows " << project.rowCount() << " columns " << project.columnCount() << "\n";
    // Format codes are joined by commas with nothing around them, so an empty code shows as
    // adjacent commas: three columns whose middle code is empty print "x,,y".
    for (int c = 1; c <= project.columnCount(); ++c) {
        out << (c > 1 ? "," : "") << project.column(c).formatCode;
    }
    out << "\n";
    return kBatchPassed;
}

} // namespace brevol
