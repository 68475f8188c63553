/*
 * Runs RunEngine end to end in scratch folders and checks what it leaves on disk. A good input
 * yields every result file, a bad one leaves only a report with exit status kBadInput, and a write
 * failure injected through a FileAccess subclass yields kWriteFailed. DiskFiles' Read and Replace
 * are checked directly against planted links, stale temporary files, pipes and devices. The built
 * engine and pattern programs are run through the shell to check their exit statuses, and the
 * pattern program's probabilities are compared with the engine's own integration. Each test works
 * in its own ScratchFolder, so no files are shared between tests.
 */
#include "engine/EngineRun.h"

#include "common/DeadProcess.h"
#include "common/FileBytes.h"
#include "common/ScratchFolder.h"
#include "engine/MarginalLikelihood.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

using brevol::test::ReadBytes;
using brevol::test::ScratchFolder;
using brevol::test::WriteBytes;

// Inputs are copied from this directory into a scratch folder, so a run writes its results beside
// the copy and never beside the originals.
const std::string kData = ENGINE_TEST_DATA;
// Every extension a run may write; the bad-input test seeds each one so it can see which are
// removed.
const char* const kResults[] = {".out", ".prm", ".sum", ".pri", ".tab", ".fsc"};

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

TEST(EngineRunTest, FitsTheWorkbenchFileAndWritesEveryResult)
{
    ScratchFolder folder;
    WriteBytes(folder.file("lsat6.brv"), ReadBytes(kData + "/lsat6.brv"));
    DiskFiles files;
    std::ostringstream diagnostics;
    // The base is passed without an extension; the input is base + ".brv" and each result is base
    // plus one of kResults.
    EXPECT_EQ(RunEngine(folder.file("lsat6"), files, diagnostics), kFitted);
    EXPECT_EQ(diagnostics.str(), "");
    // Exactly the input and the six results: a temporary file left by Replace would show up here.
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"lsat6.brv", "lsat6.fsc", "lsat6.out", "lsat6.pri",
                                        "lsat6.prm", "lsat6.sum", "lsat6.tab"}));
    const std::string summary = ReadBytes(folder.file("lsat6.sum"));
    // 17 characters: the 14 of the tag, a tab, the version digit and the CR of the CR LF line
    // ending.
    EXPECT_EQ(summary.substr(0, 17), "BREVOL-SUMMARY\t1\r");
    EXPECT_NE(summary.find("\r\nCONVERGED\tYES\r\n"), std::string::npos);
    // Only the prefix is matched, so digits after the fourth decimal place do not matter.
    EXPECT_NE(summary.find("\r\nLOGLIK\t-2466.6850"), std::string::npos);
    EXPECT_NE(ReadBytes(folder.file("lsat6.out")).find("G2 = "), std::string::npos);
}

// Each kind of bad input: BASE.out names the problem, no other result
// file remains (those of an earlier run are removed), exit status 2.
TEST(EngineRunTest, BadInputLeavesOnlyAReportNamingTheProblem)
{
    // A well-formed header for two items and one factor; each case appends a row count and rows.
    // Under (2I1,F3.1) the row "101.0" reads as Q1 = 1, Q2 = 0 and weight 1.0.
    const std::string valid = "T\r\n1 2 10 1 1 2 5 25 0 0.0 T 0\r\nQ1       Q2       \r\n"
                              "F1       Const    \r\n(2I1,F3.1)\r\n";
    struct Case
    {
        std::string input; // nothing written when empty
        std::string problem;
    };
    // In order: no input file, too few rows, a non-digit response, rows with weight 0 or every
    // item 9, one item only, and an item that never varies.
    const Case cases[] = {
        {"", "cannot be read: it does not exist."},
        {valid + "3         \r\n101.0\r\n011.0\r\n",
         "Line 6 of case.brv says 3 data rows follow, but the file holds 2."},
        {valid + "2         \r\n101.0\r\n0x1.0\r\n",
         "Line 8 of case.brv (data row 2): the value of item Q2 (columns 2-2, \"x\") is not a "
         "whole number."},
        {valid + "2         \r\n991.0\r\n991.0\r\n",
         "No data row can be used: every row has a weight of 0 or no observed response (all "
         "items 9)."},
        {"T\r\n0 1 10 0 1 2 5 25 0 0.0 T 0\r\nQ1       \r\n(I1)\r\n1         \r\n1\r\n",
         "Line 2 of case.brv gives 1 response item; at least 2 are needed."},
        {valid + "2         \r\n101.0\r\n111.0\r\n",
         "Item Q1 has the response 1 in every row used where it is observed, so its "
         "coefficients cannot be estimated; leave the item out."},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        // The empty case writes no input at all, which gives the "does not exist" problem.
        if (!c.input.empty()) {
            WriteBytes(folder.file("case.brv"), c.input);
        }
        // Stale results from an earlier run; the test expects all but the report to be removed.
        for (const char* extension : kResults) {
            WriteBytes(folder.file(std::string("case") + extension), "from an earlier run");
        }
        DiskFiles files;
        std::ostringstream diagnostics;
        EXPECT_EQ(RunEngine(folder.file("case"), files, diagnostics), kBadInput) << c.problem;
        const std::string report = ReadBytes(folder.file("case.out"));
        EXPECT_NE(report.find("The analysis of case.brv could not run."), std::string::npos);
        // A problem sentence that is split across CR LF lines of the report still matches once the
        // breaks become spaces.
        std::string flat = report;
        // Each search starts again from the beginning; this works because every replacement
        // removes the CR LF it found.
        for (std::size_t at = flat.find("\r\n"); at != std::string::npos; at = flat.find("\r\n")) {
            flat.replace(at, 2, " ");
        }
        EXPECT_NE(flat.find(c.problem), std::string::npos) << c.problem << "\n" << report;
        EXPECT_NE(diagnostics.str().find(c.problem), std::string::npos);
        // .out is left out of this check because it holds the report.
        for (const char* extension : {".sum", ".prm", ".pri", ".tab", ".fsc"}) {
            EXPECT_FALSE(Exists(folder.file(std::string("case") + extension))) << extension;
        }
    }
}

// Files whose writing fails as a full disk would: the others are written,
// the failed one keeps its old content, and the exit status says so.
class FailingFiles final : public FileAccess
{
public:
    // m_failing is a suffix: every path ending with it fails to be replaced.
    explicit FailingFiles(std::string failing) : m_failing(std::move(failing)) {}
    bool Read(const std::string& path, std::string& bytes, std::string& reason) override
    {
        return m_disk.Read(path, bytes, reason);
    }
    bool Replace(const std::string& path, const std::string& bytes, std::string& reason) override
    {
        // The length check comes first, because for a shorter path the subtraction would wrap
        // around and compare would throw.
        if (path.size() >= m_failing.size() &&
            path.compare(path.size() - m_failing.size(), m_failing.size(), m_failing) == 0) {
            // The same text the system gives for a full disk, so the diagnostic reads as it would
            // in use.
            reason = "No space left on device";
            return false;
        }
        return m_disk.Replace(path, bytes, reason);
    }
    // Reads and removals go straight to disk; only Replace can fail.
    void Remove(const std::string& path) override { m_disk.Remove(path); }

private:
    std::string m_failing;
    DiskFiles m_disk;
};

TEST(EngineRunTest, AResultThatCannotBeWrittenKeepsItsOldFileAndIsReported)
{
    ScratchFolder folder;
    WriteBytes(folder.file("s.brv"), ReadBytes(kData + "/survey.brv"));
    WriteBytes(folder.file("s.sum"), "old summary");
    // Only s.sum fails; every other result still goes to disk.
    FailingFiles files(".sum");
    std::ostringstream diagnostics;
    EXPECT_EQ(RunEngine(folder.file("s"), files, diagnostics), kWriteFailed);
    // Unchanged content shows RunEngine neither removed nor rewrote s.sum once its Replace failed.
    EXPECT_EQ(ReadBytes(folder.file("s.sum")), "old summary");
    // The diagnostic is "BREVOL: ", the full path, " cannot be written: ", the reason and a
    // newline.
    EXPECT_EQ(diagnostics.str(),
              "BREVOL: " + folder.file("s") + ".sum cannot be written: No space left on device\n");
    EXPECT_TRUE(Exists(folder.file("s.out")));
    EXPECT_TRUE(Exists(folder.file("s.tab")));
}

TEST(EngineRunTest, DiskFilesReplaceLeavesNoTemporaryFile)
{
    ScratchFolder folder;
    DiskFiles files;
    std::string reason;
    EXPECT_TRUE(files.Replace(folder.file("a.out"), "new", reason));
    EXPECT_EQ(ReadBytes(folder.file("a.out")), "new");
    // The parent directory does not exist, so Replace must fail and give a reason.
    EXPECT_FALSE(files.Replace(folder.file("missing/a.out"), "new", reason));
    EXPECT_FALSE(reason.empty());
    // Neither the success nor the failure leaves a temporary file beside the target.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.out"}));
}

// The engine's writes never go through a link planted beside the target,
// remove what a killed engine left, and keep a target that is a link a link
// (with its permissions).
TEST(EngineRunTest, DiskFilesReplaceIsSafeFromLinksAndStaleFiles)
{
    ScratchFolder folder;
    DiskFiles files;
    std::string reason;
    WriteBytes(folder.file("victim"), "precious");
    const std::string target = folder.file("a.out");
    // Links are planted at names a temporary could take: the fixed ".brevol-new" and this
    // process's ".~pid." pattern. If Replace wrote through either one, victim would change.
    const std::string pid = std::to_string(::getpid());
    for (const std::string& name : {target + ".brevol-new", target + ".~" + pid + ".XXXXXX"}) {
        std::filesystem::create_symlink(folder.file("victim"), name);
    }
    // A leftover temporary named for a process that is no longer running; Replace is expected to
    // delete it.
    const std::string stale =
        target + ".~" + std::to_string(brevol::test::DeadProcessId()) + ".q1w2e3";
    WriteBytes(stale, "half");
    EXPECT_TRUE(files.Replace(target, "new", reason)) << reason;
    EXPECT_EQ(ReadBytes(folder.file("victim")), "precious");
    EXPECT_EQ(ReadBytes(target), "new");
    // symlink_status is used so that a leftover link would also count as present.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(stale)));

    std::filesystem::create_directories(folder.path() / "kept");
    WriteBytes(folder.file("kept/b.out"), "old");
    const auto perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(folder.file("kept/b.out"), perms);
    // The relative link target resolves against the link's own directory, giving
    // folder/kept/b.out.
    std::filesystem::create_symlink("kept/b.out", folder.file("b.out"));
    EXPECT_TRUE(files.Replace(folder.file("b.out"), "newer", reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("b.out")));
    EXPECT_EQ(ReadBytes(folder.file("kept/b.out")), "newer");
    // The owner-only permissions survive, so the new content does not take the mode of a fresh
    // file.
    EXPECT_EQ(std::filesystem::status(folder.file("kept/b.out")).permissions(), perms);
    // No temporary file stays behind in the directory of the link's target.
    EXPECT_EQ(brevol::test::EntriesIn(folder.path() / "kept"), std::vector<std::string>{"b.out"});
}

TEST(EngineRunTest, DiskFilesReadOnlyRegularFiles)
{
    ScratchFolder folder;
    // Reading /dev/zero would never end, so Read has to refuse it before reading any bytes.
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.brv"));
    // ASSERT stops the test if the pipe cannot be made. Opening it for reading with no writer
    // would block.
    ASSERT_EQ(::mkfifo(folder.file("pipe.brv").c_str(), 0600), 0);
    DiskFiles files;
    for (const char* name : {"zero.brv", "pipe.brv"}) {
        std::string bytes;
        std::string reason;
        EXPECT_FALSE(files.Read(folder.file(name), bytes, reason));
        EXPECT_EQ(reason, "it is not a file");
    }
}

// Replacing a pipe or a link to a device would put a plain file in its
// place; the engine refuses and leaves the node as it was.
TEST(EngineRunTest, DiskFilesReplaceRefusesWhatIsNotARegularFile)
{
    ScratchFolder folder;
    std::filesystem::create_symlink("/dev/null", folder.file("device.out"));
    ASSERT_EQ(::mkfifo(folder.file("pipe.out").c_str(), 0600), 0);
    DiskFiles files;
    for (const char* name : {"device.out", "pipe.out"}) {
        std::string reason;
        EXPECT_FALSE(files.Replace(folder.file(name), "new", reason)) << name;
        EXPECT_EQ(reason, "it is not a regular file");
    }
    // The pipe, the link and the device behind the link are all left as they were.
    EXPECT_TRUE(std::filesystem::is_fifo(folder.file("pipe.out")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("device.out")));
    EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status("/dev/null")));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"device.out", "pipe.out"}));
}

// std::system returns a wait status. A run killed by a signal maps to -1, which can never equal an
// expected exit status.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EngineRunTest, TheProgramTakesTheBaseAndReportsByExitStatus)
{
    ScratchFolder folder;
    const std::string engine = ENGINE_EXECUTABLE;
    WriteBytes(folder.file("survey.brv"), ReadBytes(kData + "/survey.brv"));
    // Paths are quoted so that a scratch path containing spaces still reaches the program as one
    // argument.
    EXPECT_EQ(Shell("\"" + engine + "\" \"" + folder.file("survey") + "\""), 0);
    EXPECT_TRUE(Exists(folder.file("survey.sum")));
    // The input file's own name is taken as well.
    WriteBytes(folder.file("study.brv"), ReadBytes(kData + "/study.brv"));
    // This input is rejected as bad (Q3 never varies); stderr is discarded and the report lands in
    // study.out.
    EXPECT_EQ(Shell("\"" + engine + "\" \"" + folder.file("study.brv") + "\" 2>/dev/null"), 2);
    EXPECT_NE(ReadBytes(folder.file("study.out")).find("Item Q3 has the response 1"),
              std::string::npos);
    // No argument is a usage error with status 2, while --help succeeds with status 0.
    EXPECT_EQ(Shell("\"" + engine + "\" 2>/dev/null"), 2);
    EXPECT_EQ(Shell("\"" + engine + "\" --help >/dev/null"), 0);
}

// The model's pattern probabilities, from BASE.pri through the pattern
// program, against the engine's own integration of the fitted model.
TEST(EngineRunTest, PatternProgramReproducesThePatternProbabilities)
{
    struct Case
    {
        std::string input;
        int factors;
        // The pattern program integrates on a fixed grid of 15 points for one
        // factor, 7 x 7 for two, and approximates Phi to 7.5e-8.
        double tolerance;
    };
    const Case cases[] = {{"lsat6.brv", 1, 2e-6}, {"lsat7.brv", 2, 5e-4}};
    for (const Case& c : cases) {
        ScratchFolder folder;
        std::string bytes = ReadBytes(kData + "/" + c.input);
        if (c.factors == 2) {
            // The first header field is set to 2, and a second factor name is padded to the same
            // nine columns as Theta.
            bytes.replace(bytes.find("\r\n1 5 10") + 2, 1, "2");
            bytes.replace(bytes.find("Theta    "), 9, "Theta    Second   ");
        }
        WriteBytes(folder.file("fit.brv"), bytes);
        DiskFiles files;
        std::ostringstream diagnostics;
        ASSERT_EQ(RunEngine(folder.file("fit"), files, diagnostics), kFitted);
        // The pattern program is run from the folder; it reads PATTERN.IN there and writes
        // PATTERN.OUT.
        WriteBytes(folder.file("PATTERN.IN"), ReadBytes(folder.file("fit.pri")));
        ASSERT_EQ(
            Shell("cd \"" + folder.dir() + "\" && \"" + std::string(PATTERN_EXECUTABLE) + "\""), 0);

        // The fitted coefficients, read back from BASE.sum.
        std::istringstream summary(ReadBytes(folder.file("fit.sum")));
        ModelParameters fitted;
        fitted.lambda = Eigen::MatrixXd::Zero(c.factors, 5);
        fitted.beta.resize(1, 5);
        std::vector<double> coefficients;
        for (std::string line; std::getline(summary, line);) {
            // The coefficient is the second-to-last tab-separated field of each COEF line.
            if (line.rfind("COEF\t", 0) == 0) {
                const std::size_t last = line.rfind('\t');
                const std::size_t before = line.rfind('\t', last - 1);
                coefficients.push_back(std::stod(line.substr(before + 1, last - before - 1)));
            }
        }
        // Five items, each with one coefficient per factor and one covariate coefficient; with two
        // factors that makes 15. Loadings come first in factor order, then the covariate row.
        ASSERT_EQ(coefficients.size(), static_cast<std::size_t>(5 * (c.factors + 1)));
        for (int j = 0; j < 5; ++j) {
            for (int f = 0; f < c.factors; ++f) {
                fitted.lambda(f, j) = coefficients[static_cast<std::size_t>(f * 5 + j)];
            }
            fitted.beta(0, j) = coefficients[static_cast<std::size_t>(c.factors * 5 + j)];
        }
        DataSet data;
        data.items = 5;
        data.factors = c.factors;
        data.covariates = 1;
        MarginalLikelihood likelihood(data, ModelShape(5, c.factors, 1),
                                      MakeProductRule(c.factors, 41));
        std::vector<std::uint8_t> patterns;
        // Item 0 is the most significant bit, so p = 5 gives the pattern 00101.
        for (int p = 0; p < 32; ++p) {
            for (int j = 4; j >= 0; --j) {
                patterns.push_back(static_cast<std::uint8_t>((p >> j) & 1));
            }
        }
        // One covariate value of 1.0 serves every pattern, so beta acts as each item's intercept.
        const double one = 1.0;
        const std::vector<double> logP = likelihood.LogProbabilities(patterns, &one, fitted);

        std::istringstream output(ReadBytes(folder.file("PATTERN.OUT")));
        int p = 0;
        for (std::string line; std::getline(output, line); ++p) {
            ASSERT_LT(p, 32);
            std::string expected;
            for (int j = 4; j >= 0; --j) {
                expected += (p >> j) & 1 ? '1' : '0';
            }
            EXPECT_EQ(line.substr(1, 5), expected);
            // Pattern line layout: column 0 is skipped, the pattern takes columns 1–5 and the
            // probability columns 9–18.
            const double probability = std::stod(line.substr(9, 10));
            EXPECT_NEAR(probability, std::exp(logP[static_cast<std::size_t>(p)]), c.tolerance)
                << c.input << " " << expected;
        }
        // Every one of the 32 patterns must be listed, in binary order.
        EXPECT_EQ(p, 32);
    }
}

} // namespace
} // namespace engine
