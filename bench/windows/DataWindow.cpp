// The data window on the sheet size an import brings: 1,000,000 rows x 20
// columns of 8-character values. It times what a user waits for - opening
// the window (model, view and first paint), scrolling from the top to the
// bottom, jumping to the end, typing into the last row, inserting a column
// and a row at the top and undoing them - and reports the process's peak
// memory against the sheet's own.
//
// Scrolling is the thumb dragged from top to bottom in 1,000 steps, each
// painted at once. The same steps over a 1,000-row sheet, measured in the
// same run, are the peer: the ratio of the two shows whether a large sheet
// paints any slower than a small one (1.0: not at all).
//
//   build/bin/bench_DataWindow [rows]     (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "ProcessMemory.h"
#include "project/ProjectOperations.h"
#include "windows/common/SystemServices.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/frmData.h"
#include "windows/frame/frmBrevol.h"
#include "windows/rules/DataSheetSelection.h"

#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace brevol;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kColumns = 20;
constexpr int kScrollSteps = 1000;
constexpr int kPeerRows = 1000;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr double kMiB = 1024.0 * 1024.0;

// The largest resident set the process has had so far, in MiB.
double PeakMemoryMiB()
{
    return static_cast<double>(brevol::bench::PeakResidentBytes()) / kMiB;
}

// The resident set now, in MiB.
double MemoryNowMiB()
{
    return static_cast<double>(brevol::bench::ResidentBytes()) / kMiB;
}

Project FilledProject(int rows)
{
    Project project = NewProject();
    project.sheet = Sheet(rows, kColumns);
    char text[16];
    for (int c = 1; c <= kColumns; ++c) {
        project.column(c).label = "Col " + std::to_string(c);
        for (int r = 1; r <= rows; ++r) {
            std::snprintf(text, sizeof text, "%08d", (r * 31 + c * 7) % 100000000);
            project.sheet.setCellText(r, c, text);
        }
    }
    project.sheet.compact();
    return project;
}

std::unique_ptr<frmData> OpenWindow(Project project, WorkbenchServices& services, WindowHost& host)
{
    auto window = std::make_unique<frmData>(std::move(project), services, host);
    window->resize(1000, 700);
    window->show();
    QApplication::processEvents();
    window->sheet()->viewport()->repaint();
    return window;
}

struct ScrollTimes
{
    double totalMs = 0;
    double slowestMs = 0;
};

// Drags the vertical thumb from top to bottom, painting at every step.
ScrollTimes ScrollTopToBottom(DataSheetView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    ScrollTimes times;
    for (int i = 0; i <= kScrollSteps; ++i) {
        const Clock::time_point start = Clock::now();
        bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / kScrollSteps));
        view.viewport()->repaint();
        const double ms = MillisecondsSince(start);
        times.totalMs += ms;
        times.slowestMs = std::max(times.slowestMs, ms);
    }
    return times;
}

// Runs `step`, lets the window catch up and paint, and returns the time taken.
template <typename Step> double Timed(frmData& window, Step step)
{
    const Clock::time_point start = Clock::now();
    step();
    QApplication::processEvents();
    window.sheet()->viewport()->repaint();
    return MillisecondsSince(start);
}

void Line(const char* what, double value, const char* unit)
{
    std::printf("%-46s %10.1f %s\n", what, value, unit);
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
    const int rows = argc > 1 ? std::max(kPeerRows, std::atoi(argv[1])) : 1'000'000;
    std::printf("Data window over %d rows x %d columns of 8-character values\n\n", rows, kColumns);

    // The peer first: the same window over a small sheet.
    ScrollTimes peer;
    {
        auto small = OpenWindow(FilledProject(kPeerRows), system.services(), frame);
        peer = ScrollTopToBottom(*small->sheet());
    }

    Clock::time_point start = Clock::now();
    Project project = FilledProject(rows);
    const double fillMs = MillisecondsSince(start);
    const double sheetMiB = static_cast<double>(project.sheet.allocatedBytes()) / (1024.0 * 1024.0);
    const double beforeMiB = MemoryNowMiB();

    start = Clock::now();
    auto window = OpenWindow(std::move(project), system.services(), frame);
    const double openMs = MillisecondsSince(start);
    const double openMiB = MemoryNowMiB();
    DataSheetView& view = *window->sheet();
    DataSheetModel& model = *window->sheetModel();

    const ScrollTimes scroll = ScrollTopToBottom(view);
    const double jumpMs = Timed(*window, [&] {
        view.scrollToTop();
        QApplication::processEvents();
        view.viewport()->repaint();
        view.setActiveCell({rows, 1});
        view.scrollTo(view.currentIndex());
    });
    const double typeMs =
        Timed(*window, [&] { model.enterText(rows, 1, QStringLiteral("12345")); });
    const double columnMs = Timed(*window, [&] { model.insertColumns(SheetSpan{1, 1}); });
    const double rowMs = Timed(*window, [&] { model.insertRows(SheetSpan{1, 1}); });
    const double undoMs = Timed(*window, [&] {
        window->undoStack().undo();
        window->undoStack().undo();
    });
    const double deleteMs = Timed(*window, [&] {
        model.deleteRows(RowsToDelete(model.sheet(), {kAllColumns, 1, kAllColumns, 1}));
    });

    Line("filling the sheet (the import's work, not the window's)", fillMs, "ms");
    Line("opening the window: model, view, first paint", openMs, "ms");
    Line("scrolling top to bottom, 1,000 painted steps", scroll.totalMs, "ms");
    Line("  per step (a frame)", scroll.totalMs / (kScrollSteps + 1), "ms");
    Line("  slowest step", scroll.slowestMs, "ms");
    Line("  per step on 1,000 rows (the peer)", peer.totalMs / (kScrollSteps + 1), "ms");
    std::printf("%-46s %10.2f\n", "  ratio large / small", scroll.totalMs / peer.totalMs);
    Line("jumping to the last row", jumpMs, "ms");
    Line("typing into the last row", typeMs, "ms");
    Line("inserting a column at column 1", columnMs, "ms");
    Line("inserting a row at row 1", rowMs, "ms");
    Line("undoing both", undoMs, "ms");
    Line("deleting row 1", deleteMs, "ms");
    std::printf("\n");
    Line("sheet store", sheetMiB, "MiB");
    Line("resident before the window", beforeMiB, "MiB");
    Line("resident with the window open", openMiB, "MiB");
    Line("  the window's share", openMiB - beforeMiB, "MiB");
    Line("peak resident", PeakMemoryMiB(), "MiB");
    return 0;
}
