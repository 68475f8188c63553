/*
 * Turns the brevol-batch command line for check, input and run into a BatchArguments value or a
 * mistake text. It also holds the usage text and the LIST and --header value parsers, which the
 * import parser reuses. ParseBatchArguments first looks for a help flag anywhere, then reads the
 * command word, then walks the remaining words. A word found in the option table takes the next
 * word as its value; any other word is the one project file. After the walk the source rules are
 * checked: exactly one of a project file and --csv, and the CSV-only options only with --csv.
 */
#include "app/batch/BatchArguments.h"

#include <map>

namespace brevol {

namespace {

// The options that take a value. ParseBatchArguments keys its record of options already read by
// these, which is how a second --title is caught.
enum class Option
{
    ProgramDir,
    Csv,
    Types,
    Formats,
    Labels,
    Header,
    Title,
    Nfac,
    Itn,
    FactorNames
};

// Built once, on the first call, and shared by every later lookup. A word not in this table is
// either a project path or an unknown option.
const std::map<std::string, Option>& KnownOptions()
{
    static const std::map<std::string, Option> options{
        {"--program-dir", Option::ProgramDir},
        {"--csv", Option::Csv},
        {"--types", Option::Types},
        {"--formats", Option::Formats},
        {"--labels", Option::Labels},
        {"--header", Option::Header},
        {"--title", Option::Title},
        {"--nfac", Option::Nfac},
        {"--itn", Option::Itn},
        {"--factor-names", Option::FactorNames},
    };
    return options;
}

// Returns a parse with no arguments and the given text; callers tell a mistake from success by the
// empty arguments field.
BatchArgumentsParse Mistake(std::string text)
{
    BatchArgumentsParse parse;
    parse.mistake = std::move(text);
    return parse;
}

} // namespace

// One text serves every help request and every usage mistake, those of import included.
const char* BatchUsageText()
{
    return "usage: brevol-batch check  SOURCE [--program-dir DIR]\n"
           "       brevol-batch input  SOURCE [--program-dir DIR]\n"
           "       brevol-batch run    SOURCE [--program-dir DIR]\n"
           "       brevol-batch import FILE -o PROJECT.bdc\n"
           "                    [--delimiter SPEC [--initial-digits] | --fixed W1,W2,... |\n"
           "                     --fixed-auto] [--header N|auto] [--sheet N]\n"
           "SOURCE:  PROJECT.bdc\n"
           "     or  --csv FILE [--types LIST] [--formats LIST] [--labels LIST]\n"
           "                    [--header N|auto] [--title TEXT] [--nfac TEXT] [--itn TEXT]\n"
           "                    [--factor-names LIST]\n"
           "LIST is comma-separated, one element per sheet column (per factor for\n"
           "--factor-names); an element may be empty. The CSV file's header line (as\n"
           "--header of import) names the columns unless --labels does.\n"
           "check writes the data check report and prints its path: exit 0 without\n"
           "errors, 1 with errors. input also writes the engine input file into the\n"
           "program directory and prints its path and the number of data rows.\n"
           "run also starts the program directory's statistical module BREVOL on it,\n"
           "gathers its result files beside SOURCE and prints their paths: exit 0 with\n"
           "an .out, 1 with check errors, 3 when the module is missing or wrote no\n"
           ".out, 130 when interrupted (Ctrl+C stops the module).\n"
           "import makes a new project of a text file or a workbook's worksheet N\n"
           "(from 1, default 1). Text is split by the delimiter SPEC (<space>, <tab>,\n"
           "<csv> or the character itself; --initial-digits splits the first field into\n"
           "its characters), cut at fixed widths, or cut where the columns suggest;\n"
           "without a choice a name ending in csv is <csv>, any other is --fixed-auto.\n"
           "--header: the line (or row) naming the columns, 0 for none; by default it is\n"
           "guessed. It prints the project's path, \"rows R columns C\" and the proposed\n"
           "format codes.\n"
           "Exit 2 on a usage mistake or a file that cannot be read or written.\n";
}

// Leaves row unchanged when it returns false. "auto" clears any earlier value, so the caller
// guesses the header line.
bool ParseHeaderValue(const std::string& value, std::optional<int>& row)
{
    if (value == "auto") {
        row.reset();
        return true;
    }
    // At most nine digits keep std::stoi within int (999999999 is below 2147483647), so it never
    // throws. Signs, spaces and an empty value fail here, e.g. "-1" and " 3".
    if (value.empty() || value.size() > 9 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // Leading zeros are accepted: "007" gives 7, and "0" gives 0, meaning no header line.
    row = std::stoi(value);
    return true;
}

std::vector<std::string> SplitBatchList(const std::string& list)
{
    std::vector<std::string> elements;
    std::size_t start = 0;
    // Each comma ends one element and starts the next, so a trailing comma adds an empty element:
    // "T,,N," gives "T", "", "N" and "".
    for (;;) {
        const std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) {
            elements.push_back(list.substr(start));
            return elements;
        }
        elements.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
}

BatchArgumentsParse ParseBatchArguments(const std::vector<std::string>& args)
{
    // Help wins over any mistake and is found anywhere, even as another option's value: "check
    // --title -h" prints the usage.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            BatchArgumentsParse parse;
            parse.helpRequested = true;
            return parse;
        }
    }
    if (args.empty()) {
        return Mistake("missing command (check, input, run or import)");
    }

    BatchArguments result;
    // Callers send "import" lines to the import parser instead, so only these three command words
    // are read here.
    if (args[0] == "check") {
        result.command = BatchArguments::Command::Check;
    } else if (args[0] == "input") {
        result.command = BatchArguments::Command::Input;
    } else if (args[0] == "run") {
        result.command = BatchArguments::Command::Run;
    } else {
        return Mistake("unknown command '" + args[0] + "' (expected check, input, run or import)");
    }

    bool csvGiven = false;
    bool csvOnlyOptionGiven = false;
    // Records options already read; operator[] inserts false for an option not yet seen.
    std::map<Option, bool> seen;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto known = KnownOptions().find(arg);
        if (known == KnownOptions().end()) {
            // A lone "-" is not treated as an option and is taken as a project path.
            if (arg.size() > 1 && arg[0] == '-') {
                return Mistake("unknown option '" + arg + "'");
            }
            // This is tested before emptiness, so an empty word after a project path reports two
            // project files.
            if (!result.projectPath.empty()) {
                return Mistake("more than one project file given ('" + result.projectPath +
                               "' and '" + arg + "')");
            }
            if (arg.empty()) {
                return Mistake("empty project file name");
            }
            result.projectPath = arg;
            continue;
        }
        if (seen[known->second]) {
            return Mistake("option " + arg + " given twice");
        }
        seen[known->second] = true;
        // The next word is taken as the value whatever it looks like: "--title --csv" sets the
        // title to "--csv".
        if (i + 1 >= args.size()) {
            return Mistake("option " + arg + " needs a value");
        }
        const std::string& value = args[++i];
        switch (known->second) {
        case Option::ProgramDir:
            if (value.empty()) {
                return Mistake("option --program-dir needs a folder");
            }
            result.programDirectory = value;
            break;
        case Option::Csv:
            if (value.empty()) {
                return Mistake("option --csv needs a file name");
            }
            result.csvPath = value;
            csvGiven = true;
            break;
        case Option::Types:
            result.types = SplitBatchList(value);
            csvOnlyOptionGiven = true;
            break;
        case Option::Formats:
            result.formats = SplitBatchList(value);
            csvOnlyOptionGiven = true;
            break;
        case Option::Labels:
            result.labels = SplitBatchList(value);
            csvOnlyOptionGiven = true;
            break;
        case Option::Header:
            if (!ParseHeaderValue(value, result.headerRow)) {
                return Mistake("--header takes a line number, 0 or auto ('" + value + "')");
            }
            csvOnlyOptionGiven = true;
            break;
        case Option::FactorNames:
            result.factorNames = SplitBatchList(value);
            csvOnlyOptionGiven = true;
            break;
        case Option::Title:
            result.title = value;
            csvOnlyOptionGiven = true;
            break;
        case Option::Nfac:
            result.nfac = value;
            csvOnlyOptionGiven = true;
            break;
        case Option::Itn:
            result.itn = value;
            csvOnlyOptionGiven = true;
            break;
        }
    }

    // These checks run only after every word is read, so the order of the words does not matter.
    // --program-dir goes with either source.
    if (csvGiven && !result.projectPath.empty()) {
        return Mistake("give either a project file or --csv FILE, not both");
    }
    if (!csvGiven && result.projectPath.empty()) {
        return Mistake("missing SOURCE (a project file or --csv FILE)");
    }
    // Any of these options given with a project file is refused rather than ignored.
    if (!csvGiven && csvOnlyOptionGiven) {
        return Mistake("--types, --formats, --labels, --header, --title, --nfac, --itn and "
                       "--factor-names go with --csv only");
    }

    BatchArgumentsParse parse;
    parse.arguments = std::move(result);
    return parse;
}

} // namespace brevol
