#include "app/batch/RunVerb.h"

#include "app/batch/BatchCommand.h"
#include "project/ProcessEngineLauncher.h"
#include "project/RunAnalysis.h"

#include <csignal>
#include <ostream>

namespace brevol {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void NoteInterrupt(int)
{
    g_interrupted = 1;
}

// The run's "windows" on a console: messages go to the error stream, and an
// interrupt while the engine runs is the wait window's stop. From then until
// the end of the run interrupts are only noted, so that the files are
// gathered whole. Questions get the answer a box closed without a choice
// gives (Cancel, No).
class ConsoleRun : public RunUi, public UserInterface
{
public:
    explicit ConsoleRun(std::ostream& err) : m_err(err) {}
    ~ConsoleRun() override
    {
        if (m_handling) {
            std::signal(SIGINT, m_previousInterrupt);
            std::signal(SIGTERM, m_previousTerminate);
        }
    }
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    PromptAnswer ask(const std::string& text, const std::string&, PromptIcon,
                     PromptButtons buttons) override
    {
        m_err << "brevol-batch: " << text << "\n";
        return EscapeAnswer(buttons);
    }
    void pumpEvents() override
    {
        if (g_interrupted && m_stop) {
            m_stop->request();
        }
    }
    void setBusyPointer(bool) override {}

    void closeViewers(const std::string&) override {}
    void openInViewer(const std::string&) override {}

    void showWaitWindow(StopRequest& stop) override
    {
        m_stop = &stop;
        g_interrupted = 0;
        m_previousInterrupt = std::signal(SIGINT, NoteInterrupt);
        m_previousTerminate = std::signal(SIGTERM, NoteInterrupt);
        m_handling = true;
    }
    void closeWaitWindow() override { m_stop = nullptr; }

private:
    std::ostream& m_err;
    StopRequest* m_stop = nullptr;
    void (*m_previousInterrupt)(int) = SIG_DFL;
    void (*m_previousTerminate)(int) = SIG_DFL;
    bool m_handling = false;
};

} // namespace

int RunVerb(Project& project, const std::string& programDirectory, std::ostream& out,
            std::ostream& err)
{
    ConsoleRun console(err);
    ProcessEngineLauncher launcher;
    const RunOutcome outcome = RunAnalysis(project, programDirectory, launcher, console, console);
    // The message already went to `err`; a run whose results are split
    // between the two folders still names every file where it is.
    if (!outcome.ok && outcome.end != RunEnd::EngineRan) {
        return kBatchFailure;
    }
    switch (outcome.end) {
    case RunEnd::CheckErrors:
        out << outcome.reportPath << "\n";
        return kBatchCheckErrors;
    case RunEnd::EngineMissing:
        return kBatchNoOutput;
    default:
        break;
    }
    for (const std::string& path : outcome.resultFiles) {
        out << path << "\n";
    }
    if (!outcome.ok) {
        return kBatchFailure;
    }
    if (outcome.stopped) {
        err << "brevol-batch: the analysis was stopped\n";
        return 128 + SIGINT;
    }
    if (outcome.outputPath.empty()) {
        err << "brevol-batch: the statistical module wrote no output (exit status "
            << outcome.exitCode << ")\n";
        return kBatchNoOutput;
    }
    if (outcome.refused) {
        return kBatchNoOutput;
    }
    return kBatchPassed;
}

} // namespace brevol
