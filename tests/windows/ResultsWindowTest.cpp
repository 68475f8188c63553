/*
 * Drives the results window end to end through Qt Test. Each test puts a project's result files in
 * a temporary folder and then opens frmResults in one of three ways: running the copied engine
 * with Ctrl+R from a data window, using Analysis > Show Results, or calling OpenResults directly.
 * It then checks the panes' tables, charts and labels against numbers recomputed from the parsed
 * results. init builds a fresh fake workbench and main frame for every test, and cleanup destroys
 * them. The tab helpers click tabs by index, so each frmResults::Pane value must equal its tab's
 * position.
 */
#include "common/FakeWorkbench.h"
#include "common/TemporaryConfig.h"
#include "common/TestProject.h"
#include "project/ProjectOperations.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/frmData.h"
#include "windows/frame/frmBrevol.h"
#include "windows/results/EstimatesModel.h"
#include "windows/results/frmResults.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QScatterSeries>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <fstream>
#include <memory>

using namespace brevol;

namespace {

// Result files are found by appending a base name and an extension to this folder path, so the
// trailing slash is required.
const QString kFixtures = QStringLiteral(BREVOL_TEST_DATA "/results/");

// Scans column 0 of the summary table and returns column 1 of the first matching row. It assumes
// the table exists and that every row has items in both columns. A missing quantity yields "(no
// X)", so a failing QCOMPARE names the absent row instead of crashing.
QString SummaryValue(frmResults* results, const QString& quantity)
{
    auto* table = results->findChild<QTableWidget*>(QStringLiteral("tblSummary"));
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == quantity) {
            return table->item(row, 1)->text();
        }
    }
    return QStringLiteral("(no %1)").arg(quantity);
}

// Keeps the chart's own series order while filtering by type, so indexes such as lines[3] depend
// on the order in which the window added its series.
template <typename Series> QList<Series*> SeriesOf(QChart* chart)
{
    QList<Series*> found;
    for (QAbstractSeries* series : chart->series()) {
        if (auto* s = qobject_cast<Series*>(series)) {
            found << s;
        }
    }
    return found;
}

// Standard normal CDF written as 0.5·erfc(−z/√2). For example, z = 0 gives 0.5·erfc(0) = 0.5.
// Using erfc avoids the cancellation that 1 − erf would have in the lower tail.
double Phi(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// Rows of the LSAT6 input as sheet columns: five items and the constant.
std::vector<test::TestColumn> Lsat6Columns()
{
    // If the file cannot be opened, getline fails at once and every column is returned without
    // cells.
    std::ifstream in(BREVOL_TEST_DATA "/../engine/lsat6.brv", std::ios::binary);
    std::vector<test::TestColumn> columns;
    for (int j = 1; j <= 5; ++j) {
        // Five response columns named Q1 to Q5. Their cells are filled row by row below.
        columns.push_back({"R", "I1", "Q" + std::to_string(j), {}});
    }
    columns.push_back({"C", "F3.1", "Const", {}});
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        // Skips the first six lines as the file's heading. Lines shorter than eight characters are
        // also skipped, so blank or truncated lines add no row.
        if (i < 6 || line.size() < 8) {
            continue;
        }
        for (std::size_t j = 0; j < 5; ++j) {
            // The first five characters of each line are the five item responses, one character
            // per item.
            columns[j].cells.push_back(line.substr(j, 1));
        }
        // Every row gets a constant of 1, so the constant's mean is exactly 1. The curve checks
        // rely on that mean.
        columns[5].cells.push_back("1");
    }
    return columns;
}

} // namespace

// QtTest calls init before and cleanup after every slot, so each test starts with new temporary
// folders, a newly copied engine and a new frame.
class ResultsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_config = std::make_unique<test::TemporaryConfig>();
        m_program = std::make_unique<QTemporaryDir>();
        m_folder = std::make_unique<QTemporaryDir>();
        // The real engine, so the window reads what a run really writes.
        const QString engine = m_program->filePath(QStringLiteral("BREVOL"));
        // The engine must be built next to the test binary. If the copy fails, the test stops here
        // instead of failing later inside a run.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/BREVOL"),
                            engine));
        // Owner read and execute are set so the run can start the copied file.
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::ExeOwner));
        m_workbench = std::make_unique<test::FakeWorkbench>();
        // The program directory is stored with a trailing slash. It is set before the frame is
        // built, so the frame's services already point at the copied engine.
        m_workbench->program.directory = QDir(m_program->path()).absolutePath().toStdString() + "/";
        m_frame = new frmBrevol(m_workbench->services);
        // A fixed size keeps tab rectangles and picture sizes the same from run to run.
        m_frame->resize(1100, 800);
        m_frame->show();
    }

    void cleanup()
    {
        // m_frame is a QPointer, so if the frame was already destroyed this deletes null, which
        // does nothing. The frame and its child windows go before the workbench whose services
        // they were given.
        delete m_frame.data();
        m_workbench.reset();
        // The temporary folders and their files are removed only after every window is gone.
        m_folder.reset();
        m_program.reset();
        m_config.reset();
    }

    // The guide's first analysis: typed data, Ctrl+R, and beside the report
    // the results window with the run's numbers.
    void runOnTheGuidesStudyOpensTheResultsBesideTheReport()
    {
        // Ten rows and three binary items, which give 2³ = 8 response patterns. The Age values sum
        // to 446 and the Income values to 44.5, so their means are the 44.6 and 4.45 used below.
        Project project = test::MakeProject(
            {{"R", "I1", "Smoker", {"1", "0", "1", "0", "1", "0", "1", "0", "1", "0"}},
             {"R", "I1", "Exercise", {"0", "0", "1", "1", "0", "0", "1", "1", "0", "0"}},
             {"R", "I1", "Checkup", {"1", "1", "1", "0", "0", "1", "0", "1", "1", "0"}},
             {"C", "F1.0", "Const", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
             {"C", "F2.0", "Age", {"34", "51", "29", "62", "45", "38", "57", "41", "23", "66"}},
             {"C",
              "F5.2",
              "Income",
              {"2.5", "3.75", "12.25", "0.5", "4.8", "6.2", "1.95", "7.05", "3.1", "2.4"}}});
        project.settings.title = "Health survey, first look";
        project.settings.factorNames = {"Health"};
        frmResults* results = run(std::move(project), QStringLiteral("survey"));
        QVERIFY(results);
        // The run must open exactly one report viewer, showing the engine's .out file in the test
        // folder.
        QCOMPARE(m_frame->viewerWindows().size(), 1);
        QCOMPARE(m_frame->viewerWindows().front()->fileName(), path("survey.out"));
        QCOMPARE(results->windowTitle(), QStringLiteral("Results - survey"));

        // Summary: as the engine's survey.sum says.
        QCOMPARE(SummaryValue(results, QStringLiteral("Title")),
                 QStringLiteral("Health survey, first look"));
        QCOMPARE(SummaryValue(results, QStringLiteral("Rows used")), QStringLiteral("10"));
        QCOMPARE(SummaryValue(results, QStringLiteral("Factors")), QStringLiteral("1"));
        // The expected strings are built from the parsed numbers with four decimals, matching how
        // the table shows them.
        const ResultSummary& s = results->results().summary;
        QCOMPARE(SummaryValue(results, QStringLiteral("Log likelihood")),
                 QString::number(s.logLikelihood, 'f', 4));
        QCOMPARE(SummaryValue(results, QStringLiteral("AIC")), QString::number(s.aic, 'f', 4));
        // Only the start is compared, because the text goes on after the status word.
        QVERIFY(SummaryValue(results, QStringLiteral("Convergence")).startsWith("not converged"));
        QCOMPARE(SummaryValue(results, QStringLiteral("M2, RMSEA2")),
                 QStringLiteral("not available from this run"));

        // Item curves at the covariates' means: Const 1, Age 44.6, Income 4.45.
        click(results, frmResults::CurvesPane);
        QChart* curves = results->chart(QStringLiteral("chtCurves"));
        const QList<QLineSeries*> lines = SeriesOf<QLineSeries>(curves);
        QCOMPARE(lines.size(), 4); // three items and the test information
        QCOMPARE(lines[0]->name(), QStringLiteral("Smoker"));
        QCOMPARE(lines[3]->name(), QStringLiteral("Test information"));
        // The middle point of the Exercise curve is expected at θ = 0. There the probability is Φ
        // of the item's constant plus each covariate coefficient times that covariate's mean.
        const QPointF middle = lines[1]->at(lines[1]->count() / 2);
        QCOMPARE(middle.x(), 0.0);
        const double exercise = s.coefficient(1, 1).estimate + 44.6 * s.coefficient(2, 1).estimate +
                                4.45 * s.coefficient(3, 1).estimate;
        QVERIFY2(std::abs(middle.y() - Phi(exercise)) < 1e-9,
                 qPrintable(QString::number(middle.y())));
        // Unticking an item takes its curve away, not the test information.
        auto* items = results->findChild<QListWidget*>(QStringLiteral("lstCurveItems"));
        // The click lands 10 pixels in from the row's left edge, where the check indicator sits,
        // so it toggles the check rather than only selecting the row.
        const QRect first = items->visualItemRect(items->item(0));
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                          QPoint(first.left() + 10, first.center().y()));
        QCOMPARE(items->item(0)->checkState(), Qt::Unchecked);
        // Four series become three, and Exercise moves to the front because Smoker's curve was
        // removed.
        QCOMPARE(SeriesOf<QLineSeries>(curves).size(), 3);
        QCOMPARE(SeriesOf<QLineSeries>(curves).front()->name(), QStringLiteral("Exercise"));

        // One factor: no loadings; the run's survey.fsc: a score for each of
        // the ten rows used.
        click(results, frmResults::LoadingsPane);
        // With one factor the loadings pane shows an explanation that names the model's factor
        // count, not a chart.
        QVERIFY(results->unavailableText(frmResults::LoadingsPane).contains("this model has 1"));
        click(results, frmResults::ScoresPane);
        QVERIFY(results->chart(QStringLiteral("chtScores")) != nullptr);
        QVERIFY(results->findChild<QLabel*>(QStringLiteral("lblScoresNote"))
                    ->text()
                    .startsWith(QStringLiteral("10 rows with a score")));

        // Observed against expected: all eight patterns, the five largest
        // residuals labelled, the largest first.
        click(results, frmResults::PatternsPane);
        QChart* patterns = results->chart(QStringLiteral("chtPatterns"));
        const QList<QScatterSeries*> points = SeriesOf<QScatterSeries>(patterns);
        // One scatter series holds every pattern, and each of the five most extreme residuals gets
        // its own single-point series.
        QCOMPARE(points.size(), 1 + 5);
        QCOMPARE(points[0]->count(), 8);
        // The largest residual's point lies at its expected and observed
        // frequencies as the run's survey.tab gives them.
        const std::vector<PatternFrequency>& rows = results->results().patterns.rows;
        // LargestResiduals(rows, 1) returns the index of the largest residual. Its labelled point
        // must be the first series after the full scatter.
        const PatternFrequency& largest = rows[LargestResiduals(rows, 1).front()];
        QCOMPARE(points[1]->pointLabelsFormat(), QString::fromStdString(largest.pattern));
        QCOMPARE(points[1]->at(0), QPointF(largest.expected, largest.observed));
        // Saves each pane's picture in all formats, named after the run.
        saveEveryPicture(results, QStringLiteral("survey"));
    }

    void runOnLsat6ShowsTheOneFactorSolution()
    {
        Project project = test::MakeProject(Lsat6Columns());
        project.settings.title = "LSAT6";
        project.settings.factorNames = {"Theta"};
        frmResults* results = run(std::move(project), QStringLiteral("lsat6"));
        QVERIFY(results);
        // All 1000 response lines from the input file must reach the engine.
        QCOMPARE(SummaryValue(results, QStringLiteral("Rows used")), QStringLiteral("1000"));
        QCOMPARE(SummaryValue(results, QStringLiteral("Convergence")).left(9),
                 QStringLiteral("converged"));
        // The classic LSAT6 fit: log L = -2466.7 with five loadings near 0.4.
        QVERIFY(std::abs(results->results().summary.logLikelihood + 2466.685) < 0.01);

        click(results, frmResults::PatternsPane);
        const QList<QScatterSeries*> points =
            SeriesOf<QScatterSeries>(results->chart(QStringLiteral("chtPatterns")));
        // 30 of the 32 patterns were observed.
        QCOMPARE(points[0]->count(), 30);
        QVERIFY(results->findChild<QLabel*>(QStringLiteral("lblPatternsNote"))
                    ->text()
                    .startsWith(QStringLiteral("30 patterns; 30 drawn")));

        click(results, frmResults::CurvesPane);
        const QList<QLineSeries*> lines =
            SeriesOf<QLineSeries>(results->chart(QStringLiteral("chtCurves")));
        // Five item curves plus the test information curve.
        QCOMPARE(lines.size(), 6);
        // Q1 at θ = 0: Φ(Const of Q1), the constant's mean being 1.
        const ResultSummary& s = results->results().summary;
        // Point 80 is taken as θ = 0. With the constant's mean at 1, the linear predictor there is
        // just row 1's estimate.
        QVERIFY(std::abs(lines[0]->at(80).y() - Phi(s.coefficient(1, 0).estimate)) < 1e-9);
        // The test information at θ = 0 sums the items' information.
        double information = 0.0;
        for (int j = 0; j < 5; ++j) {
            const double a = s.coefficient(0, j).estimate;
            const double z = s.coefficient(1, j).estimate;
            const double density = std::exp(-z * z / 2) / std::sqrt(2 * M_PI);
            // For a probit item at θ = 0, the information is a²·φ(z)² / (Φ(z)(1 − Φ(z))). Here a
            // is the row 0 estimate and z the row 1 estimate. The test information curve must
            // equal the sum over the five items.
            information += a * a * density * density / (Phi(z) * (1 - Phi(z)));
        }
        QVERIFY(std::abs(lines[5]->at(80).y() - information) < 1e-9);
    }

    // Two factors with rotations, factor correlations, M2 and scores, read
    // through Analysis > Show Results.
    void showResultsReadsTheProjectsFilesWithRotationsAndScores()
    {
        // The one-cell project exists only to give the data window the file name lsat7f2.bdc. Show
        // Results then looks for lsat7f2's result files in the same folder.
        frmData* data = openSaved(QStringLiteral("lsat7f2"));
        QMenu* analysis = data->findChild<QMenu*>(QStringLiteral("mnuAnalysis"));
        QAction* show = data->findChild<QAction*>(QStringLiteral("mnuShowResults"));
        // The menu's signal is emitted by hand so that its handler re-checks which result files
        // exist, just as opening the menu would.
        emit analysis->aboutToShow();
        QVERIFY(!show->isEnabled()); // the files are not there yet
        // All four result files are copied so the summary, patterns, parameter and score panes all
        // have data.
        for (const char* extension : {".sum", ".tab", ".pri", ".fsc"}) {
            QVERIFY(QFile::copy(kFixtures + "lsat7f2" + extension,
                                path(QStringLiteral("lsat7f2") + extension)));
        }
        emit analysis->aboutToShow();
        QVERIFY(show->isEnabled());
        show->trigger();
        frmResults* results = m_frame->findChild<frmResults*>();
        QVERIFY(results);
        // M2 and RMSEA2 rows appear only when the summary file carries them, unlike the first
        // test's single "not available" row.
        QCOMPARE(SummaryValue(results, QStringLiteral("M2")), QStringLiteral("4.8372"));
        QCOMPARE(SummaryValue(results, QStringLiteral("M2 degrees of freedom")),
                 QStringLiteral("1"));
        QCOMPARE(SummaryValue(results, QStringLiteral("M2 p")), QStringLiteral("0.0279"));
        QCOMPARE(SummaryValue(results, QStringLiteral("RMSEA2")), QStringLiteral("0.0619"));

        click(results, frmResults::CurvesPane);
        // Item curves are drawn only for one-factor models, and the explanation names the two
        // factors.
        QVERIFY(results->unavailableText(frmResults::CurvesPane).contains("this model has 2"));

        // Unrotated: λ / sqrt(1 + |λ|²); Q2 loads 0.3251993285 and 0.5061879006.
        click(results, frmResults::LoadingsPane);
        QChart* bars = results->chart(QStringLiteral("chtLoadings"));
        // The bar sets are fetched again on each call, so checks made after a rotation change read
        // whatever the chart then holds.
        auto sets = [&] { return SeriesOf<QBarSeries>(bars).front()->barSets(); };
        // Worked example for Q2: |λ|² ≈ 0.1058 + 0.2562 = 0.3620, so the scale is √1.3620 ≈ 1.1670
        // and the bars show about 0.2787 and 0.4337.
        const double scale =
            std::sqrt(1 + 0.3251993285 * 0.3251993285 + 0.5061879006 * 0.5061879006);
        QCOMPARE(sets().size(), 2);
        QCOMPARE(sets()[0]->label(), QStringLiteral("Verbal"));
        // Bar index 1 is the second item, Q2.
        QVERIFY(std::abs(sets()[0]->at(1) - 0.3251993285 / scale) < 1e-9);
        QVERIFY(std::abs(sets()[1]->at(1) - 0.5061879006 / scale) < 1e-9);
        auto* rotation = results->findChild<QComboBox*>(QStringLiteral("cboRotation"));
        // Opening the popup, then pressing Down and Return, picks the entry after the current one.
        QTest::mouseClick(rotation, Qt::LeftButton);
        QTest::keyClick(rotation->view(), Qt::Key_Down);
        QTest::keyClick(rotation->view(), Qt::Key_Return);
        QCOMPARE(rotation->currentText(), QStringLiteral("VARIMAX"));
        // QCOMPARE on doubles uses a fuzzy comparison, so these exact-looking constants allow for
        // rounding.
        QCOMPARE(sets()[0]->at(2), 0.8238876049);
        QCOMPARE(sets()[1]->at(0), 0.8105083476);
        // An orthogonal rotation leaves the correlations label empty. The oblique rotation below
        // fills it in.
        QVERIFY(results->findChild<QLabel*>(QStringLiteral("lblCorrelations"))->text().isEmpty());
        // Down on the closed combo box moves straight to the next entry without opening the popup.
        QTest::keyClick(rotation, Qt::Key_Down);
        QCOMPARE(rotation->currentText(), QStringLiteral("OBLIMIN"));
        QCOMPARE(sets()[0]->at(0), -0.10544366);
        QCOMPARE(results->findChild<QLabel*>(QStringLiteral("lblCorrelations"))->text(),
                 QStringLiteral("Factor correlations: Verbal with Logic: 0.558"));
        // The loading plane: each item a point named by its label.
        const QList<QScatterSeries*> plane =
            SeriesOf<QScatterSeries>(results->chart(QStringLiteral("chtLoadingPlane")));
        // Each of the five items has its own series, so each point can carry its item's label.
        QCOMPARE(plane.size(), 5);
        QCOMPARE(plane[2]->pointLabelsFormat(), QStringLiteral("Q3"));
        QCOMPARE(plane[2]->at(0), QPointF(0.8829484869, -0.06426345711));

        // Scores: a histogram of 999 rows (row 3 has none) per factor.
        click(results, frmResults::ScoresPane);
        // The bar heights of the first factor's histogram are counts, so their sum is the number
        // of rows that have a score.
        auto countRows = [&] {
            const QList<QBarSeries*> series =
                SeriesOf<QBarSeries>(results->chart(QStringLiteral("chtScores")));
            double sum = 0.0;
            for (int i = 0; i < series.front()->barSets().front()->count(); ++i) {
                sum += series.front()->barSets().front()->at(i);
            }
            return sum;
        };
        QCOMPARE(countRows(), 999.0);
        QVERIFY(results->findChild<QLabel*>(QStringLiteral("lblScoresNote"))
                    ->text()
                    .startsWith(QStringLiteral("999 rows with a score")));
        auto* factor = results->findChild<QComboBox*>(QStringLiteral("cboScoreFactor"));
        // Moving to the second entry shows the scores of the second factor, Logic.
        QTest::keyClick(factor, Qt::Key_Down);
        QCOMPARE(results->chart(QStringLiteral("chtScores"))->title(),
                 QStringLiteral("Factor scores (EAP) of Logic"));
        QCOMPARE(countRows(), 999.0);
        saveEveryPicture(results, QStringLiteral("lsat7f2"));
    }

    void estimatesSortAsNumbersAndCopyAsTabSeparatedText()
    {
        frmResults* results = openFixture(QStringLiteral("lsat7f2"));
        click(results, frmResults::EstimatesPane);
        auto* view = results->findChild<QTableView*>(QStringLiteral("tblEstimates"));
        // For as long as it lives, the tester checks every change the view makes to the model for
        // consistency, and reports any breach as a QtTest failure.
        QAbstractItemModelTester tester(view->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(view->model()->rowCount(), 15);
        // Click the Estimate heading: smallest first, as numbers (0 < 0.18 < 1.4).
        QHeaderView* header = view->horizontalHeader();
        // The click lands 5 pixels inside the Estimate section, which sorts the view by that
        // column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(EstimatesModel::Estimate) + 5,
                                 header->height() / 2));
        QCOMPARE(view->model()->index(0, EstimatesModel::Estimate).data().toString(),
                 QStringLiteral("0.0000"));
        // The smallest estimate belongs to the fixed parameter, which has no standard error.
        QCOMPARE(view->model()->index(0, EstimatesModel::StandardError).data().toString(),
                 QStringLiteral("fixed"));
        QCOMPARE(view->model()->index(14, EstimatesModel::Estimate).data().toString(),
                 QStringLiteral("1.6682"));
        // The standard errors: the fixed loading (no number) goes last.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(EstimatesModel::StandardError) + 5,
                                 header->height() / 2));
        // In the standard-error sort, the text "fixed" goes after every number.
        QCOMPARE(view->model()->index(14, EstimatesModel::StandardError).data().toString(),
                 QStringLiteral("fixed"));
        QCOMPARE(view->model()->index(0, EstimatesModel::StandardError).data().toString(),
                 QStringLiteral("0.0455"));
        // z, p and the interval of Const for Q4: 0.2939326378 / 0.04549248774.
        QCOMPARE(view->model()->index(0, EstimatesModel::Z).data().toString(),
                 QStringLiteral("6.4611"));
        QCOMPARE(view->model()->index(0, EstimatesModel::P).data().toString(),
                 QStringLiteral("<0.0001"));
        QCOMPARE(view->model()->index(0, EstimatesModel::Lower).data().toString(),
                 QStringLiteral("0.2048"));

        // Ctrl+C on two selected rows: the heading and those rows, in full.
        const QRect second = view->visualRect(view->model()->index(1, 0));
        // A click on row 0 followed by a shift-click on row 1 selects both rows.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, second.center());
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // The copied text ends with a newline, so splitting leaves an empty last element.
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4); // heading, two rows, and the last line's end
        QCOMPARE(lines[0], QStringLiteral("Row\tItem\tEstimate\tStandard error\tz\tp\t95% lower\t"
                                          "95% upper"));
        // Copied cells keep full precision rather than the four decimals the view shows.
        QVERIFY2(lines[1].startsWith(QStringLiteral("Const\tQ4\t0.2939326378\t0.04549248774\t")),
                 qPrintable(lines[1]));
        // Eight tab-separated fields per row, one for each column heading.
        QCOMPARE(lines[1].split(QLatin1Char('\t')).size(), 8);
    }

    void damagedAndMissingFilesAreSaidInTheirPanes()
    {
        // A valid pattern table is paired with a summary file that is damaged on purpose.
        QFile::copy(kFixtures + "lsat6.tab", path("broken.tab"));
        QFile file(path("broken.sum"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BREVOL-SUMMARY\t1\r\nTITLE\tx\r\nLOGLIK\tabc\r\n");
        file.close();
        frmResults* results = OpenResults(m_workbench->services, *m_frame, path("broken"));
        QVERIFY(results);
        QCOMPARE(results->unavailableText(frmResults::SummaryPane),
                 QStringLiteral("The summary is not available: broken.sum, line 3: \"abc\" is "
                                "not a number."));
        // The loadings depend on the summary, so they report the same parse error.
        QVERIFY(results->unavailableText(frmResults::LoadingsPane).contains("line 3"));
        // The pattern table does not need the summary.
        QVERIFY(results->unavailableText(frmResults::PatternsPane).isEmpty());
        click(results, frmResults::SummaryPane);
        // The summary pane has no picture, so Save Picture is disabled there.
        QVERIFY(!results->findChild<QAction*>(QStringLiteral("mnuSavePicture"))->isEnabled());
        // With none of the files present, OpenResults returns null instead of a window.
        QVERIFY(!OpenResults(m_workbench->services, *m_frame, path("nothing")));
    }

    // To a PDF file whether paper printers are installed or not.
    void printsThePictureThroughThePrinter()
    {
        frmResults* results = openFixture(QStringLiteral("lsat6"));
        click(results, frmResults::CurvesPane);
        // A PDF printer is handed to the fake workbench, so the test does not depend on installed
        // printers.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        m_workbench->printers.printer = &printer;
        // The loop prints once with printers reported and once with none, and both passes must
        // produce a PDF at the chosen path.
        for (const bool none : {false, true}) {
            m_workbench->printers.none = none;
            const QString pdf = path(none ? "unattached.pdf" : "printed.pdf");
            // The fake dialogs are given this path as the file the user picks.
            m_workbench->dialogs.choose(pdf);
            results->findChild<QAction*>(QStringLiteral("mnuPrint"))->trigger();
            QFile printed(pdf);
            QVERIFY2(printed.open(QIODevice::ReadOnly), qPrintable(pdf));
            QVERIFY(printed.read(5) == "%PDF-");
            // The size check requires well over a bare file header.
            QVERIFY(printed.size() > 5000);
            // Neither pass may raise a message to the user.
            QVERIFY(m_workbench->messages.asked.empty());
        }
    }

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }

    // Saves the project `name` in the test folder, runs it with Ctrl+R and
    // gives the results window that opened.
    frmResults* run(Project project, const QString& name)
    {
        // The project is saved in the test folder, so the engine's output files are written there
        // under the same base name.
        SetFileName(project, path(name + ".bdc").toStdString());
        auto* data = new frmData(std::move(project), m_workbench->services, *m_frame);
        m_frame->addChild(data)->showMaximized();
        // The frame must be the active window for the Ctrl+R shortcut to reach the sheet.
        QApplication::setActiveWindow(m_frame);
        data->sheet()->setFocus();
        // The run waits for the engine before the key press returns.
        QTest::keyClick(data->sheet(), Qt::Key_R, Qt::ControlModifier);
        // Returns the first results window under the frame, or null if the run opened none.
        return m_frame->findChild<frmResults*>();
    }

    frmData* openSaved(const QString& name)
    {
        // A one-cell placeholder project, added to the frame without being shown.
        Project project = test::MakeProject({{"R", "I1", "Q1", {"1", "0"}}});
        SetFileName(project, path(name + ".bdc").toStdString());
        auto* data = new frmData(std::move(project), m_workbench->services, *m_frame);
        m_frame->addChild(data);
        return data;
    }

    frmResults* openFixture(const QString& name)
    {
        for (const char* extension : {".sum", ".tab", ".pri", ".fsc"}) {
            // Copy failures are ignored, so any file missing from the fixture folder is simply
            // absent when the window opens.
            QFile::copy(kFixtures + name + extension, path(name + extension));
        }
        return OpenResults(m_workbench->services, *m_frame, path(name));
    }

    void click(frmResults* results, frmResults::Pane pane)
    {
        QTabBar* bar = results->panes()->tabBar();
        // The pane value is used as the tab index, and the check that follows confirms that the
        // click selected that tab.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pane).center());
        QCOMPARE(results->panes()->currentIndex(), int(pane));
    }

    // File > Save Picture on every pane with a picture, in each format; each
    // file opens as what it says it is.
    void saveEveryPicture(frmResults* results, const QString& name)
    {
        QAction* save = results->findChild<QAction*>(QStringLiteral("mnuSavePicture"));
        // Only these four panes can hold a picture.
        for (const auto pane : {frmResults::CurvesPane, frmResults::LoadingsPane,
                                frmResults::PatternsPane, frmResults::ScoresPane}) {
            click(results, pane);
            // A pane that shows an explanation instead of a picture must disable saving.
            if (!results->unavailableText(pane).isEmpty()) {
                QVERIFY(!save->isEnabled());
                continue;
            }
            QVERIFY(save->isEnabled());
            // The context menu of the picture offers the same commands.
            QVERIFY(results->picture(pane)->findChild<QWidget*>()->actions().contains(save));
            for (const char* format : {"png", "svg", "pdf"}) {
                const QString file =
                    path(QStringLiteral("%1-%2.%3").arg(name).arg(pane).arg(QLatin1String(format)));
                m_workbench->dialogs.choose(file);
                save->trigger();
                QFile saved(file);
                QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(file));
                const QByteArray bytes = saved.readAll();
                if (QLatin1String(format) == QLatin1String("png")) {
                    const QImage image = QImage::fromData(bytes, "PNG");
                    QVERIFY(!image.isNull());
                    // PNG files are written at twice the widget's size.
                    QCOMPARE(image.size(), results->picture(pane)->size() * 2);
                } else if (QLatin1String(format) == QLatin1String("svg")) {
                    QSvgRenderer svg(bytes);
                    QVERIFY2(svg.isValid(), qPrintable(file));
                    // A valid SVG must also draw something, either text or a path.
                    QVERIFY(bytes.contains("<text") || bytes.contains("<path"));
                } else {
                    QVERIFY(bytes.startsWith("%PDF-"));
                }
            }
        }
        // Saving in every format must never have raised a message to the user.
        QVERIFY(m_workbench->messages.asked.empty());
    }

    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    // The QPointer becomes null if the frame is destroyed elsewhere, which keeps the delete in
    // cleanup harmless.
    QPointer<frmBrevol> m_frame;
};

// Creates the application and runs each private slot in turn. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
