// End-to-end tests of brevol-batch: they run the built executable, which
// lands beside this test program.

#include "common/FileBytes.h"
#include "common/ScratchFolder.h"
#include "common/TestProject.h"
#include "project/ProjectFile.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace brevol {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::ScratchFolder;

// Fixtures for the batch tests. BREVOL_TEST_DATA must expand to a string literal, because it is
// joined to the suffix by literal concatenation; the trailing slash lets file names be appended
// with +.
const std::string kData = BREVOL_TEST_DATA "/check/batch/";

// Folder of the running test executable, where brevol-batch and brevol_standin_engine are looked
// up. On Linux it follows /proc/self/exe; on Windows it asks for the module path of the process
// itself.
std::filesystem::path BinFolder()
{
#ifdef _WIN32
    char buffer[MAX_PATH];
    // Passing no module handle asks for the current executable. The returned length bounds the
    // copy, so the buffer is never read up to a terminator.
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return std::filesystem::path(std::string(buffer, length)).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

// Quotes one word for the shell that std::system starts, so spaces and other shell characters in
// paths reach the program unchanged.
std::string Quoted(const std::string& arg)
{
#ifdef _WIN32
    return "\"" + arg + "\"";
#else
    std::string quoted = "'";
    for (char c : arg) {
        // Inside single quotes only the quote itself is special. Each ' therefore closes the
        // quoted run, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
#endif
}

// What one run left: the exit status, or -1 when the process did not exit normally, and all the
// bytes it wrote to each stream.
struct BatchRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

class BatchCommandTest : public ::testing::Test
{
protected:
    // Runs brevol-batch with `args`, under the programs of `wrapper` (a
    // timeout, say) when given.
    // `tag` names the captured streams, so that runs may overlap.
    BatchRun Batch(const std::vector<std::string>& args,
                   const std::vector<std::string>& wrapper = {}, const std::string& tag = "")
    {
        // The wrapper words come first so that they start brevol-batch. The redirections at the
        // end then capture the wrapper's own streams, which are the program's unless the wrapper
        // redirects them itself.
        const std::filesystem::path exe = BinFolder() / "brevol-batch";
        std::string command;
        for (const std::string& word : wrapper) {
            command += Quoted(word) + " ";
        }
        command += Quoted(exe.string());
        for (const std::string& arg : args) {
            command += " " + Quoted(arg);
        }
        // Each stream goes to a file in m_logs named by the tag. Runs on separate threads with
        // different tags therefore never write over each other's capture.
        const std::string out = m_logs.file("out" + tag + ".txt");
        const std::string err = m_logs.file("err" + tag + ".txt");
        command += " >" + Quoted(out) + " 2>" + Quoted(err);
        // On POSIX std::system returns a wait status, not the exit code, so it is decoded below; a
        // run killed by a signal reports -1.
        const int status = std::system(command.c_str());
        BatchRun run;
#ifdef _WIN32
        run.exitCode = status;
#else
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        // The process has ended when std::system returns, so the capture files hold everything it
        // wrote.
        run.out = ReadBytes(out);
        run.err = ReadBytes(err);
        return run;
    }

    // Copies a fixture into the work folder, where the report will be written.
    std::string Fixture(const std::string& name)
    {
        // copy_file with default options throws when the copy already exists, so each fixture name
        // is taken at most once per test. The report and the engine file are named after the
        // copy's stem.
        const std::string copy = m_work.file(name);
        std::filesystem::copy_file(kData + name, copy);
        return copy;
    }

    // Column layout of survey.csv: four columns whose types, format codes and labels pair up by
    // position.
    static std::vector<std::string> SurveyOptions()
    {
        return {"--types", "R,R,C,W", "--formats", "I1,I1,F5.1,F6.4", "--labels", "Q1,Q2,Age,Wt"};
    }

    // Three separate folders keep apart the source with its report, the program directory and the
    // captured streams. This way entries() checks on one folder see nothing of the others.
    ScratchFolder m_work;
    ScratchFolder m_program;
    ScratchFolder m_logs;
};

// Takes the first list by value, so the caller's list stays as it was while the copy is extended
// and returned.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The report of a check that found nothing, with the CR LF line ends the program writes.
const std::string kCleanReport = "There are no errors.\r\n\r\nThere are no warnings.\r\n";

// check writes its report beside the source as <stem>.err, prints only that path, and exits 0.
TEST_F(BatchCommandTest, CheckOfACleanCsvExitsZero)
{
    const std::string csv = Fixture("survey.csv");
    const BatchRun run = Batch(Join({"check", "--csv", csv}, SurveyOptions()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, m_work.file("survey.err") + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(m_work.file("survey.err")), kCleanReport);
}

// input writes <stem>.brv into --program-dir, byte for byte the fixture survey.brv. It prints the
// path and the row count, and still leaves the report beside the source.
TEST_F(BatchCommandTest, InputWritesTheEngineFileIntoTheProgramDirectory)
{
    const std::string csv = Fixture("survey.csv");
    const BatchRun run =
        Batch(Join({"input", "--csv", csv, "--title", "Survey", "--program-dir", m_program.dir()},
                   SurveyOptions()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, m_program.file("survey.brv") + "\nData rows written: 4\n");
    EXPECT_EQ(ReadBytes(m_program.file("survey.brv")), ReadBytes(kData + "survey.brv"));
    EXPECT_EQ(ReadBytes(m_work.file("survey.err")), kCleanReport);
}

// Lines may end in a lone CR, CR LF or LF, even within one file; the final
// line end starts no empty row.
TEST_F(BatchCommandTest, EveryLineEndingEndsARow)
{
    // Same rows as survey.csv with other line ends. The engine file must equal survey.brv, while
    // its name follows this source's stem.
    const std::string csv = Fixture("mixed-endings.csv");
    const BatchRun run =
        Batch(Join({"input", "--csv", csv, "--title", "Survey", "--program-dir", m_program.dir()},
                   SurveyOptions()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, m_program.file("mixed-endings.brv") + "\nData rows written: 4\n");
    EXPECT_EQ(ReadBytes(m_program.file("mixed-endings.brv")), ReadBytes(kData + "survey.brv"));
}

// Line k is row k; a faulty line keeps the fields before the fault; fields
// are trimmed; columns without a label get "Col n".
TEST_F(BatchCommandTest, TokenizerErrorIsReportedAndTheLineKept)
{
    const std::string csv = Fixture("broken.csv");
    const BatchRun run =
        Batch({"check", "--csv", csv, "--types", "R,R,C", "--formats", "I1,I1,F5.1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "Unterminated quoted string at 2\n");
    EXPECT_EQ(ReadBytes(m_work.file("broken.err")),
              CrLf({"There are no errors.", "", "WARNINGS:",
                    "The following Binary Response Variable column contains values other than "
                    "0, 1 or 9: Col 2.",
                    "   Some rows of data will be skipped.",
                    "The following column in use contains blank or non-numeric entries: Col 3.",
                    "   Some rows of data will be skipped.", "There are 2 warnings."}));
}

// Check errors give exit 1 for both verbs. input still prints the report path but must leave the
// program directory empty.
TEST_F(BatchCommandTest, CheckErrorsExitOneAndInputWritesNothing)
{
    const std::string csv = Fixture("survey.csv");
    const std::vector<std::string> options{"--types", "R,C,C", "--formats",      "I1,F3.0,F5.1",
                                           "--nfac",  "3",     "--factor-names", "A"};
    const BatchRun check = Batch(Join({"check", "--csv", csv}, options));
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, m_work.file("survey.err") + "\n");
    EXPECT_EQ(ReadBytes(m_work.file("survey.err")),
              CrLf({"ERRORS:", "At least two Binary Response Variables must be specified.",
                    "There is 1 labeled Factor Name but only 1 Binary Response Variable.",
                    "   The Factor will not be used.", "There are 2 errors.", "",
                    "WARNINGS:", "There are 2 unlabeled Factor Names which will be ignored.",
                    "There is 1 warning."}));

    const BatchRun input =
        Batch(Join({"input", "--csv", csv, "--program-dir", m_program.dir()}, options));
    EXPECT_EQ(input.exitCode, 1);
    EXPECT_EQ(input.out, m_work.file("survey.err") + "\n");
    EXPECT_TRUE(m_program.entries().empty());
}

// The project is settled as an opened file: a column without a format code
// becomes "X" and is skipped rather than reported.
TEST_F(BatchCommandTest, ColumnsWithoutFormatAreSkipped)
{
    const std::string csv = Fixture("survey.csv");
    // Four types but three formats: the fourth column has no format code.
    const BatchRun run =
        Batch({"check", "--csv", csv, "--types", "R,R,C,C", "--formats", "I1,I1,F5.1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(m_work.file("survey.err")), kCleanReport);
}

TEST_F(BatchCommandTest, ProjectFileSource)
{
    // A saved project given as the positional source, without --csv; outputs take the stem of the
    // .bdc file.
    Project project = test::MakeProject({
        {"R", "I1", "Q1", {"1", "0"}},
        {"R", "I1", "Q2", {"0", "1"}},
        {"C", "F3.1", "Age", {"2", "3"}},
    });
    project.settings.title = "Saved";
    const std::string path = m_work.file("saved.bdc");
    ASSERT_TRUE(SaveProject(project, path).ok);

    const BatchRun run = Batch({"input", path, "--program-dir", m_program.dir()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The engine file is compared line for line with CR LF ends, as built from the three columns
    // and the title set above.
    EXPECT_EQ(ReadBytes(m_program.file("saved.brv")),
              CrLf({"Saved", "1 2 10 1 1 2 5 25 0 0.0 T 0", "Q1       Q2       ",
                    "Factor 1 Age      ", "(2I1,F3.1)", "2         ", "102.0", "013.0"}));
    EXPECT_EQ(ReadBytes(m_work.file("saved.err")), kCleanReport);
}

// Each names its source once; a device that never ends and a pipe that
// never answers are refused at once (the timeout only turns a hang into a
// failure).
TEST_F(BatchCommandTest, UnreadableSourcesFailWithExitTwo)
{
    // Cases are a .bdc that is not a complete project, missing files, a directory, a device, a
    // link to it, and FIFOs. Opening a FIFO for reading would wait for a writer that never comes.
    test::WriteBytes(m_work.file("corrupt.bdc"), "{\"not\": \"a project\"");
    std::filesystem::create_symlink("/dev/zero", m_work.file("zero.csv"));
    ASSERT_EQ(::mkfifo(m_work.file("pipe.csv").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(m_work.file("pipe.bdc").c_str(), 0600), 0);
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"check", m_work.file("corrupt.bdc")},
                                               {"check", m_work.file("missing.bdc")},
                                               {"check", m_work.file("pipe.bdc")},
                                               {"check", "--csv", m_work.file("missing.csv")},
                                               {"check", "--csv", m_work.dir()},
                                               {"check", "--csv", "/dev/zero"},
                                               {"input", "--csv", m_work.file("zero.csv")},
                                               {"run", "--csv", m_work.file("pipe.csv")}}) {
        // If a run hangs, timeout exits with its own status, which fails the exit-2 expectation
        // instead of stalling the suite. The path is always the last argument and must appear in
        // stderr exactly once, with find and rfind agreeing.
        const BatchRun run = Batch(args, {"timeout", "60"});
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(args.back()), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(args.back()), run.err.rfind(args.back())) << run.err;
    }
}

// No command writes or removes the file it reads, however the two paths are
// spelled: the source stays as it was, and the command fails with exit 2.
TEST_F(BatchCommandTest, NoCommandWritesOverItsSource)
{
    // Each source is named so that a file the command derives from it falls on the source itself.
    // That may be the report <stem>.err, the engine file in the program directory, or results
    // gathered as <stem>.out or .brv beside the source. For linked.bdc it is a report path
    // hard-linked to the source.
    Project project = test::MakeProject({{"R", "I1", "Q1", {"1", "0"}}});
    ASSERT_TRUE(SaveProject(project, m_work.file("proj.err")).ok);
    ASSERT_TRUE(SaveProject(project, m_work.file("proj.out")).ok);
    ASSERT_TRUE(SaveProject(project, m_work.file("linked.bdc")).ok);
    std::filesystem::create_hard_link(m_work.file("linked.bdc"), m_work.file("linked.err"));
    const std::string survey = ReadBytes(kData + "survey.csv");
    for (const char* name : {"data.err", "data.brv", "data.out"}) {
        test::WriteBytes(m_work.file(name), survey);
    }
    // The work folder spelled with a trailing ".", so the clash only shows once paths are compared
    // as files, not as strings.
    const std::string here = m_work.file(".");
    const std::vector<std::vector<std::string>> commands = {
        Join({"check", "--csv", m_work.file("data.err")}, SurveyOptions()),
        Join({"input", "--csv", m_work.file("data.brv"), "--program-dir", here}, SurveyOptions()),
        Join({"run", "--csv", m_work.file("data.out"), "--program-dir", m_program.dir()},
             SurveyOptions()),
        Join({"run", "--csv", m_work.file("data.brv"), "--program-dir", m_program.dir()},
             SurveyOptions()),
        {"check", m_work.file("proj.err")},
        {"input", m_work.file("proj.err"), "--program-dir", m_program.dir()},
        {"run", m_work.file("proj.out"), "--program-dir", m_program.dir()},
        {"check", m_work.file("linked.bdc")},
    };
    // Names and bytes before any run, compared afterwards so that no file appears, vanishes or
    // changes.
    const auto before = m_work.entries();
    std::map<std::string, std::string> bytes;
    for (const std::string& name : before) {
        bytes[name] = ReadBytes(m_work.file(name));
    }
    for (const auto& args : commands) {
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.exitCode, 2) << args[2];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("would replace"), std::string::npos) << run.err;
    }
    EXPECT_EQ(m_work.entries(), before);
    for (const std::string& name : before) {
        EXPECT_EQ(ReadBytes(m_work.file(name)), bytes[name]) << name;
    }
    // No engine is installed and nothing may be written, so the program directory stays empty.
    EXPECT_TRUE(m_program.entries().empty());
}

// A script reads what is printed; output that cannot be written is a
// failure with its message on stderr, whatever the verb.
TEST_F(BatchCommandTest, AFailedWriteToStandardOutputExitsTwo)
{
    const std::string csv = Fixture("survey.csv");
    // With sh -c, the word after the script becomes $0 (here the brevol-batch path) and the rest
    // $@. exec replaces the shell with brevol-batch and sends its standard output to /dev/full,
    // where every write fails, while stderr keeps the outer capture.
    const std::vector<std::string> toFull = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    for (const auto& args : std::vector<std::vector<std::string>>{
             Join({"check", "--csv", csv}, SurveyOptions()),
             Join({"input", "--csv", csv, "--program-dir", m_program.dir()}, SurveyOptions()),
             {"import", csv, "-o", m_work.file("imported.bdc")},
             {"--help"}}) {
        // --help is included so that a run whose only work is printing fails the same way.
        const BatchRun run = Batch(args, toFull);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_EQ(run.err, "brevol-batch: cannot write to standard output\n") << args[0];
    }
}

TEST_F(BatchCommandTest, WriteFailuresExitTwoNamingThePath)
{
    const std::string csv = Fixture("survey.csv");
    // A program directory that does not exist: the message must name the full path of the engine
    // file that could not be written.
    const BatchRun input = Batch(
        Join({"input", "--csv", csv, "--program-dir", m_program.file("gone")}, SurveyOptions()));
    EXPECT_EQ(input.exitCode, 2);
    EXPECT_NE(input.err.find(m_program.file("gone/survey.brv")), std::string::npos) << input.err;

    // remove drops the report the first run may have left. A directory in its place makes the
    // report unwritable, and check must fail naming that path with nothing printed.
    std::filesystem::remove(m_work.file("survey.err"));
    std::filesystem::create_directory(m_work.file("survey.err"));
    const BatchRun check = Batch(Join({"check", "--csv", csv}, SurveyOptions()));
    EXPECT_EQ(check.exitCode, 2);
    EXPECT_EQ(check.out, "");
    EXPECT_NE(check.err.find(m_work.file("survey.err")), std::string::npos) << check.err;
}

// Without --program-dir the engine input goes beside the executable.
TEST_F(BatchCommandTest, ProgramDirectoryDefaultsToTheExecutablesFolder)
{
    // The source takes the scratch folder's own name, so the .brv written beside the executable
    // does not meet another test's file. It is removed at the end, after EXPECT checks that do not
    // stop the test.
    const std::string name = m_work.path().filename().string();
    const std::string csv = m_work.file(name + ".csv");
    std::filesystem::copy_file(kData + "survey.csv", csv);
    const BatchRun run = Batch(Join({"input", "--csv", csv}, SurveyOptions()));
    const std::filesystem::path written = BinFolder() / (name + ".brv");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, written.string() + "\nData rows written: 4\n");
    EXPECT_TRUE(std::filesystem::exists(written));
    std::filesystem::remove(written);
}

// A CSV file's header line names the columns as the import's would: check
// and input of a file with a header and no --labels write what the same
// file without its header and with --labels writes. --header 0 reads the
// header line as data.
TEST_F(BatchCommandTest, AHeaderLineLabelsTheColumnsOfACsvSource)
{
    // Row two holds 3 in the second column and row three a non-numeric age. The report therefore
    // has warnings that carry the column labels, such as ": Q2.".
    const std::string rows = "1,0,34.5,0.25\r\n0,3,22,0.25\r\n1,1,x,0.25\r\n9,0,50,0.25\r\n";
    const std::vector<std::string> layout{"--types",         "R,R,C,W", "--formats",
                                          "I1,I1,F5.1,F6.4", "--title", "Survey"};
    ScratchFolder headed;
    ScratchFolder plain;
    test::WriteBytes(headed.file("study.csv"), "Q1,Q2,Age,Wt\r\n" + rows);
    test::WriteBytes(plain.file("study.csv"), rows);
    // Each verb gets fresh program folders, so the two engine files compared come from this verb's
    // runs. The reports beside the sources are rewritten on each pass.
    for (const char* verb : {"check", "input"}) {
        ScratchFolder headedProgram;
        ScratchFolder plainProgram;
        const BatchRun fromHeader = Batch(
            Join({verb, "--csv", headed.file("study.csv"), "--program-dir", headedProgram.dir()},
                 layout));
        const BatchRun fromLabels = Batch(
            Join(Join({verb, "--csv", plain.file("study.csv"), "--program-dir", plainProgram.dir()},
                      layout),
                 {"--labels", "Q1,Q2,Age,Wt"}));
        EXPECT_EQ(fromHeader.exitCode, 0) << verb << fromHeader.err;
        EXPECT_EQ(fromLabels.exitCode, 0) << verb << fromLabels.err;
        EXPECT_NE(ReadBytes(plain.file("study.err")).find(": Q2."), std::string::npos);
        EXPECT_EQ(ReadBytes(headed.file("study.err")), ReadBytes(plain.file("study.err"))) << verb;
        EXPECT_EQ(ReadBytes(headedProgram.file("study.brv")),
                  ReadBytes(plainProgram.file("study.brv")))
            << verb;
    }

    // With --header 0 the label line becomes a data row whose text fails the first two columns.
    // With no labels, the report names them Col 1, Col 2.
    const BatchRun asData =
        Batch(Join({"check", "--csv", headed.file("study.csv"), "--header", "0"}, layout));
    EXPECT_EQ(asData.exitCode, 0) << asData.err;
    EXPECT_NE(ReadBytes(headed.file("study.err")).find(": Col 1, Col 2."), std::string::npos)
        << ReadBytes(headed.file("study.err"));
}

TEST_F(BatchCommandTest, UsageMistakesExitTwoWithTheUsage)
{
    // any.csv is never created. Each list must be refused as a usage mistake, not as an unreadable
    // source: stderr starts with the program prefix and holds the usage.
    const std::string csv = m_work.file("any.csv");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {},
             {"bogus", csv},
             {"check"},
             {"check", "--csv"},
             {"check", "a.bdc", "--csv", csv},
             {"check", "a.bdc", "b.bdc"},
             {"check", "a.bdc", "--types", "R"},
             {"input", "--csv", csv, "--bogus", "1"},
             {"input", "--csv", csv, "--nfac", "1", "--nfac", "2"},
             {"input", "--csv", csv, "--program-dir"},
             {"check", "--csv", csv, "--header", "first"},
             {"check", "a.bdc", "--header", "1"}}) {
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // rfind from position 0 can only match at the start, so this tests that stderr begins with
        // the prefix.
        EXPECT_EQ(run.err.rfind("brevol-batch: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: brevol-batch check"), std::string::npos) << run.err;
    }
    // --help is the one case that prints the usage on stdout and exits 0.
    const BatchRun help = Batch({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: brevol-batch check", 0), 0u);
}

class BatchRunTest : public BatchCommandTest
{
protected:
    // The stand-in engine as the program directory's engine.
    void InstallEngine()
    {
        // copy_file throws if BREVOL is already there, so this is called once per test. owner_all
        // replaces the copy's permissions with read, write and execute for the owner.
        std::filesystem::copy_file(BinFolder() / "brevol_standin_engine", m_program.file("BREVOL"));
        std::filesystem::permissions(m_program.file("BREVOL"), std::filesystem::perms::owner_all);
    }

    // variant picks the engine's behaviour through BREVOL_STANDIN, which the child started by
    // std::system inherits. It is removed again so later runs in this process do not see it.
    BatchRun Run(const std::string& csv, const char* variant = "full",
                 const std::vector<std::string>& wrapper = {})
    {
        ::setenv("BREVOL_STANDIN", variant, 1);
        const BatchRun run =
            Batch(Join({"run", "--csv", csv, "--title", "Survey", "--program-dir", m_program.dir()},
                       SurveyOptions()),
                  wrapper);
        ::unsetenv("BREVOL_STANDIN");
        return run;
    }
};

TEST_F(BatchRunTest, RunGathersTheResultsBesideTheSourceAndPrintsThem)
{
    InstallEngine();
    const std::string csv = Fixture("survey.csv");
    const BatchRun run = Run(csv);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // stdout lists the gathered results beside the source in this order. The engine file is
    // gathered there too, and the program directory keeps only the engine.
    std::string listed;
    for (const char* extension : {".out", ".prm", ".sum", ".pri", ".tab", ".fsc"}) {
        listed += m_work.file(std::string("survey") + extension) + "\n";
    }
    EXPECT_EQ(run.out, listed);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(m_work.file("survey.brv")), ReadBytes(kData + "survey.brv"));
    EXPECT_NE(ReadBytes(m_work.file("survey.out")).find("Data rows:  4"), std::string::npos);
    EXPECT_EQ(m_program.entries(), std::vector<std::string>{"BREVOL"});
}

TEST_F(BatchRunTest, RunWithoutEngineOrOutputExitsThree)
{
    const std::string csv = Fixture("survey.csv");
    // Without the engine the run fails with exit 3, and the survey.brv it wrote stays in the
    // program directory.
    const BatchRun missing = Run(csv);
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "brevol-batch: The statistical module BREVOL is missing from the "
                           "program directory, the analysis cannot run.\n");
    EXPECT_EQ(m_program.entries(), std::vector<std::string>{"survey.brv"});

    InstallEngine();
    // nothing writes no output and gives exit 3. fail still yields a .out and exit 0. refuse
    // yields a .out that is gathered and named, while the exit is 3.
    const BatchRun nothing = Run(csv, "nothing");
    EXPECT_EQ(nothing.exitCode, 3);
    EXPECT_EQ(nothing.out, "");
    EXPECT_NE(nothing.err.find("wrote no output"), std::string::npos) << nothing.err;
    const BatchRun failed = Run(csv, "fail");
    EXPECT_EQ(failed.exitCode, 0);
    EXPECT_EQ(failed.out, m_work.file("survey.out") + "\n");
    // The engine's refusal status: its ".out" is gathered and named.
    const BatchRun refused = Run(csv, "refuse");
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out, m_work.file("survey.out") + "\n");
    EXPECT_EQ(refused.err, "brevol-batch: The statistical module could not analyse the data; " +
                               m_work.file("survey.out") + " says why.\n");
}

// Two runs of projects of one name from two folders with one program
// directory: while the first runs, the second is refused without touching
// the first's files, and each project gets only its own results.
TEST_F(BatchRunTest, ConcurrentRunsOfOneNameNeverMixTheirFiles)
{
    InstallEngine();
    const std::string csv = Fixture("survey.csv");
    test::ScratchFolder otherWork;
    const std::string otherCsv = otherWork.file("survey.csv");
    std::filesystem::copy_file(csv, otherCsv);
    ::setenv("BREVOL_STANDIN", "long", 1);
    ::setenv("BREVOL_STANDIN_SECONDS", "2", 1);
    // The first run goes on another thread with its own capture tag. The loop waits until
    // survey.out in the program directory shows its engine at work, giving up after 20 seconds.
    auto first = std::async(std::launch::async, [&] {
        return Batch(
            Join({"run", "--csv", csv, "--title", "First", "--program-dir", m_program.dir()},
                 SurveyOptions()),
            {}, "first");
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(m_program.file("survey.out")) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The second source has the same stem in another folder. It must be refused with exit 2 and
    // leave that folder holding only its CSV.
    const BatchRun second = Batch(
        Join({"run", "--csv", otherCsv, "--title", "Second", "--program-dir", m_program.dir()},
             SurveyOptions()),
        {}, "second");
    // get waits for the first run to end before the variables are cleared.
    const BatchRun firstRun = first.get();
    ::unsetenv("BREVOL_STANDIN");
    ::unsetenv("BREVOL_STANDIN_SECONDS");

    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "brevol-batch: Another analysis of survey is running in the program "
                          "directory. Please run this one when it has ended.\n");
    EXPECT_EQ(otherWork.entries(), std::vector<std::string>{"survey.csv"});
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.err;
    // Only the first run's title reaches its results, so nothing of the second mixed in.
    EXPECT_NE(ReadBytes(m_work.file("survey.out")).find("Title:      First"), std::string::npos);
    EXPECT_NE(ReadBytes(m_work.file("survey.brv")).find("First"), std::string::npos);
    EXPECT_EQ(m_program.entries(), std::vector<std::string>{"BREVOL"});

    // The name is free again once the first run has ended.
    const BatchRun again = Batch(
        Join({"run", "--csv", otherCsv, "--title", "Second", "--program-dir", m_program.dir()},
             SurveyOptions()));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(ReadBytes(otherWork.file("survey.out")).find("Title:      Second"),
              std::string::npos);
}

TEST_F(BatchRunTest, RunWithCheckErrorsPrintsTheReportAndRunsNothing)
{
    InstallEngine();
    const std::string csv = Fixture("survey.csv");
    ::setenv("BREVOL_STANDIN", "full", 1);
    // X in the third and fourth types gives check errors. The run stops with exit 1, and neither
    // an engine file nor results reach the program directory.
    const BatchRun run = Batch({"run", "--csv", csv, "--types", "R,R,X,X", "--formats",
                                "I1,I1,F5.1,F6.4", "--program-dir", m_program.dir()});
    ::unsetenv("BREVOL_STANDIN");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, m_work.file("survey.err") + "\n");
    EXPECT_EQ(m_program.entries(), std::vector<std::string>{"BREVOL"});
}

// Ctrl+C while the engine runs stops it; what it wrote is gathered.
TEST_F(BatchRunTest, InterruptStopsTheEngineAndGathersItsOutput)
{
    InstallEngine();
    const std::string csv = Fixture("survey.csv");
    ::setenv("BREVOL_STANDIN_SECONDS", "30", 1);
    const auto start = std::chrono::steady_clock::now();
    // timeout sends SIGINT after one second and, with --preserve-status, exits with brevol-batch's
    // status instead of its own; 130 is expected from that interrupt.
    const BatchRun run = Run(csv, "long", {"timeout", "--preserve-status", "-s", "INT", "1"});
    ::unsetenv("BREVOL_STANDIN_SECONDS");
    // The engine was told to run for 30 seconds, so ending within 15 shows it was stopped rather
    // than waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(run.exitCode, 130) << run.err;
    EXPECT_EQ(run.out, m_work.file("survey.out") + "\n") << run.err;
    EXPECT_EQ(m_program.entries(), std::vector<std::string>{"BREVOL"});
}

} // namespace
} // namespace brevol
