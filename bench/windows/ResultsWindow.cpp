// The results window on the largest results it is meant for: a summary of
// 500 items with two factors, both rotations and the factor correlation, a
// pattern table of 100,000 lines and scores of 100,000 rows. It times what a
// user waits for - reading the files, and opening the window with every pane
// built and the first one painted - and, as a peer in the same run, the same
// for results of LSAT6's size (5 items, 32 patterns, 1,000 rows): the ratio
// shows how the window scales; the goal is under a second for the large one.
//
//   build/bin/bench_ResultsWindow     (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "ProcessMemory.h"
#include "project/AnalysisResults.h"
#include "windows/common/SystemServices.h"
#include "windows/frame/frmBrevol.h"
#include "windows/results/frmResults.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>

using namespace brevol;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Result files of `items` items, `patterns` pattern lines and `rows` score rows.
void WriteResults(const std::string& base, int items, int patterns, int rows)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> loading(-0.9, 0.9);
    std::string sum = "BREVOL-SUMMARY\t1\r\nTITLE\tLarge\r\nROWS_READ\t" + std::to_string(rows) +
                      "\r\nROWS_USED\t" + std::to_string(rows) + "\r\nRESPONSES\t" +
                      std::to_string(items) +
                      "\r\nFACTORS\t2\r\nCOVARIATES\t1\r\nWEIGHT_KIND\t0\r\nCONVERGED\tYES\r\n"
                      "ITERATIONS\t9\r\nLOGLIK\t-123456.7\r\nPARAMETERS\t1499\r\nAIC\t1\r\n"
                      "BIC\t2\r\nM2\t1234.5\r\nM2_DF\t1000\r\nM2_P\t0.01\r\nRMSEA2\t0.02\r\n";
    for (const char* row : {"F1", "F2", "Const"}) {
        for (int j = 1; j <= items; ++j) {
            sum += std::string("COEF\t") + row + "\tItem" + std::to_string(j) + "\t" +
                   std::to_string(loading(random)) + "\t0.05\r\n";
        }
    }
    for (const char* method : {"VARIMAX", "OBLIMIN"}) {
        for (const char* factor : {"F1", "F2"}) {
            for (int j = 1; j <= items; ++j) {
                sum += std::string("ROTATED\t") + method + "\t" + factor + "\tItem" +
                       std::to_string(j) + "\t" + std::to_string(loading(random)) + "\t0.04\r\n";
            }
        }
    }
    sum += "FACTORCOR\tOBLIMIN\tF1\tF2\t0.3\r\n";
    Write(base + ".sum", sum);
    Write(base + ".pri", "");

    std::uniform_int_distribution<int> bit(0, 1);
    std::uniform_real_distribution<double> expected(0.01, 50.0);
    std::string tab = "PATTERN\tOBSERVED\tEXPECTED\tRESIDUAL\r\n";
    for (int p = 0; p < patterns; ++p) {
        std::string pattern;
        for (int j = 0; j < std::min(items, 40); ++j) {
            pattern += bit(random) ? '1' : '0';
        }
        const double e = expected(random);
        const double o = 1.0 + std::floor(e * (0.5 + bit(random)));
        tab += pattern + "\t" + std::to_string(o) + "\t" + std::to_string(e) + "\t" +
               std::to_string((o - e) / std::sqrt(e)) + "\r\n";
    }
    Write(base + ".tab", tab);

    std::normal_distribution<double> score(0.0, 1.0);
    std::string fsc = "ROW\tEAP F1\tEAP F2\tSD F1\tSD F2\r\n";
    for (int r = 1; r <= rows; ++r) {
        fsc += std::to_string(r) + "\t" + std::to_string(score(random)) + "\t" +
               std::to_string(score(random)) + "\t0.5\t0.6\r\n";
    }
    Write(base + ".fsc", fsc);
}

// Wall time, and the processor time of this process over the same span: on
// a machine shared with other work the second says what the window costs.
struct Span
{
    Clock::time_point wall = Clock::now();
    std::clock_t cpu = std::clock();

    double wallMs() const { return MillisecondsSince(wall); }
    double cpuMs() const
    {
        return 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    }
};

struct Times
{
    double readMs = 0.0;
    double openMs = 0.0;
    double readCpuMs = 0.0;
    double openCpuMs = 0.0;
};

Times Measure(const std::string& base, WorkbenchServices& services, WindowHost& host)
{
    Times times;
    const Span reading;
    const AnalysisResults results = LoadAnalysisResults(base);
    times.readMs = reading.wallMs();
    times.readCpuMs = reading.cpuMs();
    if (results.summaryState != ResultFileState::Read ||
        results.patternsState != ResultFileState::Read ||
        results.scoresState != ResultFileState::Read) {
        std::fprintf(stderr, "%s: %s %s %s\n", base.c_str(), results.summaryMessage.c_str(),
                     results.patternsMessage.c_str(), results.scoresMessage.c_str());
        std::exit(1);
    }
    const Span opening;
    {
        frmResults window(services, host);
        window.resize(1000, 700);
        window.load(QString::fromStdString(base));
        window.show();
        // Every pane painted once, as a user paging through them sees it.
        for (int pane = 0; pane < frmResults::PaneCount; ++pane) {
            window.panes()->setCurrentIndex(pane);
            window.repaint();
            QApplication::processEvents();
        }
        times.openMs = opening.wallMs();
        times.openCpuMs = opening.cpuMs();
    }
    return times;
}

void Line(const char* what, double wall, double cpu)
{
    std::printf("%-52s %10.1f %10.1f\n", what, wall, cpu);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    SystemServices system;
    // The host of the window's shared commands; the window itself stands alone.
    frmBrevol frame(system.services());
    QTemporaryDir folder;
    const std::string small = QDir(folder.path()).filePath(QStringLiteral("small")).toStdString();
    const std::string large = QDir(folder.path()).filePath(QStringLiteral("large")).toStdString();
    WriteResults(small, 5, 32, 1000);
    WriteResults(large, 500, 100'000, 100'000);

    const Times peer = Measure(small, system.services(), frame);
    const Times big = Measure(large, system.services(), frame);
    std::printf("Results window: 500 items, 100,000 patterns, 100,000 scores\n\n");
    std::printf("%-52s %10s %10s\n", "", "wall ms", "cpu ms");
    Line("reading the files", big.readMs, big.readCpuMs);
    Line("opening the window, every pane built and painted", big.openMs, big.openCpuMs);
    Line("  both together (goal: under 1,000 ms)", big.readMs + big.openMs,
         big.readCpuMs + big.openCpuMs);
    Line("the same for LSAT6's size (the peer)", peer.readMs + peer.openMs,
         peer.readCpuMs + peer.openCpuMs);
    std::printf("%-52s %10.2f %10.2f\n", "  ratio large / small",
                (big.readMs + big.openMs) / (peer.readMs + peer.openMs),
                (big.readCpuMs + big.openCpuMs) / (peer.readCpuMs + peer.openCpuMs));
    std::printf("%-52s %10.1f MiB\n", "peak resident",
                static_cast<double>(bench::PeakResidentBytes()) / (1024.0 * 1024.0));
    return 0;
}
