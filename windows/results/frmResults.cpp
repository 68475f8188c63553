/*
 * A results window for one analysis. load reads the result files named by a base path into
 * m_results and builds six tabs, each from its own build method; Summary is built first because
 * the chart panes quote its message when it cannot be read. Chart panes go through chartPane,
 * which records the drawn area and its message label in m_pictures and m_unavailable;
 * setUnavailable swaps one for the other, and updateActions, savePicture and printPicture read
 * those arrays. Combo boxes and the item list redraw their charts through the draw methods, which
 * clear and rebuild the chart on each call. OpenResults closes any window on the same base before
 * opening a new one.
 */
#include "windows/results/frmResults.h"

#include "project/PlotThinning.h"
#include "project/ProbitItemResponse.h"
#include "project/ScoreHistogram.h"
#include "project/StandardisedLoadings.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/common/MessageBoxes.h"
#include "windows/print/Print.h"
#include "windows/results/EstimatesModel.h"
#include "windows/results/PictureFile.h"
#include "windows/rules/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QLogValueAxis>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScatterSeries>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace brevol {

namespace {

// The help topic shared by the window, its Save Picture, Print and Copy actions and its Edit menu.
constexpr int kResultsHelpTopic = 5300;
// θ runs over [−4, 4] in this many steps: smooth at any size a screen gives.
constexpr int kCurveSteps = 160;
// The patterns whose residuals are labelled in the observed-expected plot.
constexpr std::size_t kLabelledResiduals = 5;
// The observed-expected plot keeps one point per cell of this grid over its
// log axes: a cell about the size of a marker in a picture 800 pixels across.
constexpr int kThinningCells = 150;
// Beyond this many items the loading plane names no item: their labels would
// cover one another, and a series per item would make the chart slow.
constexpr std::size_t kNamedPlaneItems = 40;

// Sorts numbers as numbers and puts what is not available after them.
class EstimatesSortModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Compares by the Qt::UserRole value of each cell, not by the text shown, so rounded numbers
    // and "NA" do not decide the order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QVariant a = left.data(Qt::UserRole);
        const QVariant b = right.data(Qt::UserRole);
        // The left value's type chooses how both values are compared, so the two cells of one
        // column are expected to carry the same type.
        if (a.typeId() == QMetaType::Double) {
            const double x = a.toDouble();
            const double y = b.toDouble();
            if (std::isnan(x) || std::isnan(y)) {
                // With a NaN on either side, only a number against NaN is "less": (0.3, NaN) gives
                // true, (NaN, 0.3) and (NaN, NaN) give false, so in ascending order every NaN
                // comes after every number.
                return !std::isnan(x) && std::isnan(y);
            }
            return x < y;
        }
        // Any other value compares as text in the user's locale.
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

QString Number(double value, int decimals)
{
    // Infinite values show as "NA" as well as NaN; Number(2.0, 3) gives "2.000".
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("NA");
}

QChartView* NewChartView(const char* objectName, QWidget* parent)
{
    // The chart has no parent widget; it is reached later through its view, which is how chart()
    // finds it by object name.
    auto* chart = new QChart;
    chart->setObjectName(QLatin1String(objectName));
    chart->setAnimationOptions(QChart::NoAnimation);
    // Below the plot, so a narrow window (or a large scaling) leaves the
    // plot its width.
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(objectName) + QLatin1String("View"));
    view->setRenderHint(QPainter::Antialiasing);
    // A floor on the size, so a chart squeezed by a small window keeps room for its axes and
    // legend.
    view->setMinimumSize(320, 260);
    // Right-clicking the view shows the actions added to it, which chartPane sets to Save Picture
    // and Print.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    return view;
}

QValueAxis* ValueAxis(const QString& title, double low, double high)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(low, high);
    return axis;
}

void ClearChart(QChart* chart)
{
    // removeAllSeries deletes the series, but removeAxis only detaches an axis and gives it back,
    // so each axis is deleted here; without this, every redraw would leave its old axes behind.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y)
{
    // attachAxis needs the series already in the chart and both axes already added to it, which is
    // why every caller adds its axes before calling this.
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// Point labels of Qt Charts are formats: '@' starts a placeholder.
QString LiteralLabel(const QString& text)
{
    // For example "q@home" becomes "q(at)home", so an item name cannot be read as a placeholder
    // for a point's coordinates.
    QString literal = text;
    return literal.replace(QLatin1Char('@'), QStringLiteral("(at)"));
}

} // namespace

frmResults::frmResults(WorkbenchServices& services, WindowHost& host, QWidget* parent)
    : QWidget(parent), m_services(services), m_host(host)
{
    // Closing the window frees it, and with it every model and chart built for it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmResults"));
    SetHelpTopic(this, kResultsHelpTopic);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabPanes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);
    // Actions come first: createMenus puts these action pointers into the menus.
    createActions();
    createMenus();
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmResults::updateActions);
}

frmResults::~frmResults() = default;

void frmResults::createActions()
{
    m_mnuSavePicture = new QAction(tr("Save &Picture..."), this);
    m_mnuSavePicture->setObjectName(QStringLiteral("mnuSavePicture"));
    m_mnuSavePicture->setShortcut(QKeySequence(tr("Ctrl+S")));
    SetHelpTopic(m_mnuSavePicture, kResultsHelpTopic);
    connect(m_mnuSavePicture, &QAction::triggered, this, &frmResults::savePicture);
    m_mnuPrintSetup = new QAction(tr("P&rint Setup..."), this);
    m_mnuPrintSetup->setObjectName(QStringLiteral("mnuPrintSetup"));
    SetHelpTopic(m_mnuPrintSetup, 21700);
    connect(m_mnuPrintSetup, &QAction::triggered, this, &frmResults::printSetup);
    m_mnuPrint = new QAction(tr("&Print Picture..."), this);
    m_mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    m_mnuPrint->setShortcut(QKeySequence(tr("Ctrl+P")));
    SetHelpTopic(m_mnuPrint, kResultsHelpTopic);
    connect(m_mnuPrint, &QAction::triggered, this, &frmResults::printPicture);
    m_mnuClose = new QAction(tr("&Close"), this);
    m_mnuClose->setObjectName(QStringLiteral("mnuClose"));
    // When the window sits in an MDI area, the frame around it is closed rather than only this
    // widget, so no empty frame is left behind.
    connect(m_mnuClose, &QAction::triggered, this, [this] {
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            window->close();
        } else {
            close();
        }
    });
    m_mnuCopy = new QAction(tr("&Copy"), this);
    m_mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    m_mnuCopy->setShortcut(QKeySequence::Copy);
    // The shortcut answers only while focus is in this window or its children, so Ctrl+C in
    // another window is not taken. Adding the action to the window is what makes its shortcut work
    // at all.
    m_mnuCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    SetHelpTopic(m_mnuCopy, kResultsHelpTopic);
    connect(m_mnuCopy, &QAction::triggered, this, &frmResults::copyEstimates);
    addAction(m_mnuCopy);
}

void frmResults::createMenus()
{
    auto* file = new QMenu(tr("&File"), this);
    file->setObjectName(QStringLiteral("mnuFile"));
    SetHelpTopic(file->menuAction(), 1000);
    file->addAction(m_mnuSavePicture);
    file->addSeparator();
    file->addAction(m_mnuPrintSetup);
    file->addAction(m_mnuPrint);
    file->addSeparator();
    file->addAction(m_host.openTextFileAction());
    file->addSeparator();
    file->addAction(m_mnuClose);
    auto* edit = new QMenu(tr("&Edit"), this);
    edit->setObjectName(QStringLiteral("mnuEdit"));
    SetHelpTopic(edit->menuAction(), kResultsHelpTopic);
    edit->addAction(m_mnuCopy);
    // The host makes the Window menu for this window. m_menus holds the window's menus in menu-bar
    // order, with the host's Help menu last.
    QMenu* window = m_host.createWindowMenu(this);
    SetHelpTopic(window->menuAction(), 3000);
    m_menus << file << edit << window << m_host.helpMenu();
    for (QMenu* menu : {file, edit, window}) {
        m_host.watchMenuForHelp(menu);
    }
}

void frmResults::load(const QString& base)
{
    m_base = base;
    // Every later step reads m_results; the states it records for the summary, patterns and scores
    // decide which panes are drawn and which show a message.
    m_results = LoadAnalysisResults(FromQString(base));
    setWindowTitle(tr("Results - %1").arg(QFileInfo(base).fileName()));
    m_tabs->clear();
    // Both arrays are reset before building, because each build fills only its own entry. Summary
    // and Estimates never get a picture, and an entry left null is read as "no picture" by
    // updateActions, savePicture and printPicture.
    std::fill(std::begin(m_pictures), std::end(m_pictures), nullptr);
    std::fill(std::begin(m_unavailable), std::end(m_unavailable), nullptr);
    // The order matters: Curves and Loadings quote unavailableText(SummaryPane), which is set only
    // once the Summary pane has been built.
    m_tabs->addTab(buildSummary(), tr("Summary"));
    m_tabs->addTab(buildEstimates(), tr("Estimates"));
    m_tabs->addTab(buildCurves(), tr("Item Curves"));
    m_tabs->addTab(buildLoadings(), tr("Loadings"));
    m_tabs->addTab(buildPatterns(), tr("Observed vs Expected"));
    m_tabs->addTab(buildScores(), tr("Scores"));
    // Run once every pane exists. Adding the first tab already signals currentChanged, but at that
    // point the later panes have not been registered yet.
    updateActions();
}

QWidget* frmResults::picture(Pane pane) const
{
    // Null for the Summary and Estimates panes, which chartPane never registers.
    return m_pictures[pane];
}

QString frmResults::unavailableText(Pane pane) const
{
    QLabel* label = m_unavailable[pane];
    return label && !label->isHidden() ? label->text() : QString();
}

QChart* frmResults::chart(const QString& objectName) const
{
    // A chart lives in its view's scene, not among the window's children.
    for (QChartView* view : findChildren<QChartView*>()) {
        if (view->chart()->objectName() == objectName) {
            return view->chart();
        }
    }
    return nullptr;
}

// A pane of pictures: its controls above, the chart views side by side
// (together the picture), and in their place a line saying why they are
// not available.
QWidget* frmResults::chartPane(Pane pane, QWidget* controls, const QList<QChartView*>& views)
{
    // The build methods make their chart views without a parent; they are reparented here into the
    // picture widget, whose stretch of 1 gives it the room left below the controls.
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    if (controls) {
        layout->addWidget(controls);
    }
    auto* picture = new QWidget(widget);
    // The pane's number is part of each object name, so these names line up with the
    // "unavailable0" and "unavailable1" labels of the Summary and Estimates panes.
    picture->setObjectName(QStringLiteral("picture%1").arg(pane));
    // A filled white background: saving and printing render this widget, so the charts come out on
    // white rather than on the window's colour.
    picture->setAutoFillBackground(true);
    QPalette palette = picture->palette();
    palette.setColor(QPalette::Window, Qt::white);
    picture->setPalette(palette);
    auto* row = new QHBoxLayout(picture);
    row->setContentsMargins(0, 0, 0, 0);
    for (QChartView* view : views) {
        view->setParent(picture);
        view->addAction(m_mnuSavePicture);
        view->addAction(m_mnuPrint);
        // Every view gets a stretch of 1, so two views (as in Loadings) share the width equally.
        row->addWidget(view, 1);
    }
    layout->addWidget(picture, 1);
    auto* unavailable = new QLabel(widget);
    unavailable->setObjectName(QStringLiteral("unavailable%1").arg(pane));
    unavailable->setWordWrap(true);
    unavailable->setAlignment(Qt::AlignCenter);
    unavailable->hide();
    // The label has the same stretch as the picture, so when it is shown in the picture's place it
    // fills the same area.
    layout->addWidget(unavailable, 1);
    m_pictures[pane] = picture;
    m_unavailable[pane] = unavailable;
    return widget;
}

void frmResults::setUnavailable(Pane pane, const QString& text)
{
    m_unavailable[pane]->setText(text);
    m_unavailable[pane]->show();
    m_pictures[pane]->hide();
    // Controls are looked for among the pane's direct children by the object name "controls",
    // which the build methods set; hiding them takes away choices that have nothing left to
    // redraw.
    if (QWidget* controls = m_pictures[pane]->parentWidget()->findChild<QWidget*>(
            QStringLiteral("controls"), Qt::FindDirectChildrenOnly)) {
        controls->hide();
    }
}

QWidget* frmResults::buildSummary()
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    m_summaryTable = new QTableWidget(widget);
    m_summaryTable->setObjectName(QStringLiteral("tblSummary"));
    m_summaryTable->setColumnCount(2);
    m_summaryTable->setHorizontalHeaderLabels({tr("Quantity"), tr("Value")});
    m_summaryTable->verticalHeader()->hide();
    m_summaryTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summaryTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_summaryTable);

    QList<QPair<QString, QString>> lines;
    // Any state but Read, whether the file is missing or could not be read, hides the table and
    // shows a label in its place. That label becomes the Summary pane's entry in m_unavailable,
    // which the Curves and Loadings panes quote.
    if (m_results.summaryState != ResultFileState::Read) {
        auto* label = new QLabel(widget);
        label->setObjectName(QStringLiteral("unavailable0"));
        label->setWordWrap(true);
        label->setText(
            m_results.summaryState == ResultFileState::Missing
                ? tr("The summary is not available: the analysis wrote no %1.sum.")
                      .arg(QFileInfo(m_base).fileName())
                : tr("The summary is not available: %1").arg(ToQString(m_results.summaryMessage)));
        m_unavailable[SummaryPane] = label;
        layout->insertWidget(0, label);
        m_summaryTable->hide();
        return widget;
    }
    const ResultSummary& s = m_results.summary;
    lines << qMakePair(tr("Title"), ToQString(s.title))
          << qMakePair(tr("Rows read"), QString::number(s.rowsRead))
          << qMakePair(tr("Rows used"), QString::number(s.rowsUsed))
          << qMakePair(tr("Items"), QString::number(s.items))
          << qMakePair(tr("Factors"), QString::number(s.factors))
          << qMakePair(tr("Covariates"), QString::number(s.covariates))
          << qMakePair(tr("Log likelihood"), Number(s.logLikelihood, 4))
          << qMakePair(tr("Parameters"), QString::number(s.parameters))
          << qMakePair(tr("AIC"), Number(s.aic, 4)) << qMakePair(tr("BIC"), Number(s.bic, 4))
          << qMakePair(tr("Convergence"),
                       s.converged ? tr("converged after %1 iterations").arg(s.iterations)
                                   : tr("not converged after %1 iterations").arg(s.iterations));
    // M2 comes from some runs only; when it is present, a missing degrees of freedom, p or RMSEA2
    // shows as an empty cell rather than as "NA".
    if (s.m2) {
        lines << qMakePair(tr("M2"), Number(*s.m2, 4))
              << qMakePair(tr("M2 degrees of freedom"), s.m2Df ? Number(*s.m2Df, 0) : QString())
              << qMakePair(tr("M2 p"), s.m2P ? Number(*s.m2P, 4) : QString())
              << qMakePair(tr("RMSEA2"), s.rmsea2 ? Number(*s.rmsea2, 4) : QString());
    } else {
        lines << qMakePair(tr("M2, RMSEA2"), tr("not available from this run"));
    }
    // Listed only when the run reported such items, named in the order the summary gives them.
    if (!s.heywoodItems.empty()) {
        QStringList items;
        for (const std::string& item : s.heywoodItems) {
            items << ToQString(item);
        }
        lines << qMakePair(tr("Loadings without bound"), items.join(QStringLiteral(", ")));
    }
    m_summaryTable->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        m_summaryTable->setItem(row, 0, new QTableWidgetItem(lines[row].first));
        m_summaryTable->setItem(row, 1, new QTableWidgetItem(lines[row].second));
    }
    m_summaryTable->resizeColumnToContents(0);
    return widget;
}

QWidget* frmResults::buildEstimates()
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    m_estimatesView = new QTableView(widget);
    m_estimatesView->setObjectName(QStringLiteral("tblEstimates"));
    layout->addWidget(m_estimatesView);
    // The estimates come from the summary file, so they share its state.
    if (m_results.summaryState != ResultFileState::Read) {
        auto* label = new QLabel(tr("The estimates are not available."), widget);
        label->setObjectName(QStringLiteral("unavailable1"));
        m_unavailable[EstimatesPane] = label;
        layout->insertWidget(0, label);
        m_estimatesView->hide();
        return widget;
    }
    // m_estimates being set is what marks the estimates as available to Copy and to updateActions.
    m_estimates = new EstimatesModel(m_results.summary, this);
    auto* sorter = new EstimatesSortModel(this);
    sorter->setSourceModel(m_estimates);
    m_estimatesView->setModel(sorter);
    m_estimatesView->setSortingEnabled(true);
    // Turning sorting on sorts at once by the header's sort column. Column −1 undoes that and
    // shows the rows in the model's own order until a heading is clicked.
    m_estimatesView->sortByColumn(-1, Qt::AscendingOrder);
    m_estimatesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_estimatesView->verticalHeader()->hide();
    m_estimatesView->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_estimatesView->addAction(m_mnuCopy);
    // The filter turns Ctrl+C in the table into a copy of whole rows.
    m_estimatesView->installEventFilter(this);
    m_estimatesView->resizeColumnsToContents();
    return widget;
}

QWidget* frmResults::buildCurves()
{
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("controls"));
    m_curvesView = NewChartView("chtCurves", nullptr);
    m_curveItems = new QListWidget;
    m_curveItems->setObjectName(QStringLiteral("lstCurveItems"));
    m_curveItems->setMaximumWidth(140);
    auto* widget = chartPane(CurvesPane, nullptr, {m_curvesView});
    // The item list stands beside the picture, not in it.
    auto* row = new QHBoxLayout;
    // chartPane's layout is a QVBoxLayout, so the cast holds. The new row goes first in the
    // column, and the picture is placed in it beside the item list.
    auto* column = static_cast<QVBoxLayout*>(widget->layout());
    column->insertLayout(0, row, 1);
    row->addWidget(m_curveItems);
    row->addWidget(m_pictures[CurvesPane], 1);
    m_curveItems->setToolTip(tr("Tick the items whose curves to draw."));
    delete controls;

    const ResultSummary& s = m_results.summary;
    // The checks run in order: a readable summary, then exactly one factor, then a mean for every
    // covariate. The first that fails hides the item list and leaves only its message.
    if (m_results.summaryState != ResultFileState::Read) {
        setUnavailable(
            CurvesPane,
            tr("The item response curves are not available: %1").arg(unavailableText(SummaryPane)));
        m_curveItems->hide();
        return widget;
    }
    if (s.factors != 1) {
        setUnavailable(CurvesPane,
                       tr("Item response curves are drawn for a model with one factor; this "
                          "model has %1. The Loadings pane shows how the items load.")
                           .arg(s.factors));
        m_curveItems->hide();
        return widget;
    }
    // With covariates, drawCurves needs one mean per covariate to compute each item's offset, so
    // any other count of means stops the pane here.
    if (s.covariates > 0 && m_results.covariateMeans.size() != std::size_t(s.covariates)) {
        setUnavailable(CurvesPane, tr("The item response curves are not available: the "
                                      "covariates' means (%1.pri) are missing or damaged.")
                                       .arg(QFileInfo(m_base).fileName()));
        m_curveItems->hide();
        return widget;
    }
    // One checkable entry per item, in item order, so entry j of the list is item j in drawCurves.
    for (const std::string& label : s.itemLabels()) {
        auto* item = new QListWidgetItem(ToQString(label), m_curveItems);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    // Connected after filling, so setting each entry's check state here does not redraw the chart
    // once per item.
    connect(m_curveItems, &QListWidget::itemChanged, this, &frmResults::drawCurves);
    drawCurves();
    return widget;
}

void frmResults::drawCurves()
{
    QChart* chart = m_curvesView->chart();
    // Each redraw starts from an empty chart: the series and all three axes are built again.
    ClearChart(chart);
    const ResultSummary& s = m_results.summary;
    // buildCurves has already ensured there is exactly one factor, so front() is that factor.
    const QString factor = ToQString(s.factorNames().front());
    chart->setTitle(tr("Item response curves and test information"));
    auto* x = ValueAxis(tr("%1 (θ)").arg(factor), -4.0, 4.0);
    // Nine ticks over [−4, 4] put a tick on each whole number of θ.
    x->setTickCount(9);
    x->setLabelFormat(QStringLiteral("%.0f"));
    auto* y = ValueAxis(tr("P(y = 1 | θ)"), 0.0, 1.0);
    auto* information = new QValueAxis;
    information->setTitleText(tr("Test information (all items)"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(information, Qt::AlignRight);

    // Each item's offset is the sum of its covariate coefficients (rows factors + c) times the
    // covariate means, so the curves are for a row with average covariates. For example,
    // coefficients 0.5 and −0.2 with means 2 and 10 give 0.5·2 − 0.2·10 = −1. With no covariates
    // every offset stays 0.
    std::vector<double> intercepts(static_cast<std::size_t>(s.items), 0.0);
    for (int j = 0; j < s.items; ++j) {
        for (int c = 0; c < s.covariates; ++c) {
            intercepts[static_cast<std::size_t>(j)] +=
                s.coefficient(s.factors + c, j).estimate *
                m_results.covariateMeans[static_cast<std::size_t>(c)];
        }
    }
    auto* test = new QLineSeries;
    test->setName(tr("Test information"));
    QPen pen(Qt::black);
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(2.0);
    test->setPen(pen);
    double most = 0.0;
    std::vector<QList<QPointF>> curves(static_cast<std::size_t>(s.items));
    for (int step = 0; step <= kCurveSteps; ++step) {
        // Using 8.0 keeps the division in floating point: step 0 gives −4, step 80 gives 0 and
        // step 160 gives 4, a spacing of 0.05.
        const double theta = -4.0 + 8.0 * step / kCurveSteps;
        double sum = 0.0;
        for (int j = 0; j < s.items; ++j) {
            const ItemResponse r = ProbitItemResponse(intercepts[static_cast<std::size_t>(j)],
                                                      s.coefficient(0, j).estimate, theta);
            curves[static_cast<std::size_t>(j)] << QPointF(theta, r.probability);
            // The information is summed over every item, ticked or not, so ticking items changes
            // which curves are shown but never the test information line.
            sum += r.information;
        }
        test->append(theta, sum);
        most = std::max(most, sum);
    }
    for (int j = 0; j < s.items; ++j) {
        // Unticked items are computed like the rest but get no series.
        if (m_curveItems->item(j)->checkState() != Qt::Checked) {
            continue;
        }
        auto* series = new QLineSeries;
        series->setName(m_curveItems->item(j)->text());
        series->replace(curves[static_cast<std::size_t>(j)]);
        Attach(chart, series, x, y);
    }
    // Test information has its own axis on the right. Its range is set only after the loop, from
    // the largest sum plus 5%: a peak of 3.2 gives 0 to 3.36. When no sum is above zero, the range
    // is 0 to 1.
    Attach(chart, test, x, information);
    information->setRange(0.0, most > 0.0 ? most * 1.05 : 1.0);
}

QWidget* frmResults::buildLoadings()
{
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("controls"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(tr("&Rotation:"), controls);
    m_rotation = new QComboBox(controls);
    m_rotation->setObjectName(QStringLiteral("cboRotation"));
    caption->setBuddy(m_rotation);
    m_correlations = new QLabel(controls);
    m_correlations->setObjectName(QStringLiteral("lblCorrelations"));
    row->addWidget(caption);
    row->addWidget(m_rotation);
    row->addWidget(m_correlations, 1);
    m_loadingsView = NewChartView("chtLoadings", nullptr);
    m_planeView = NewChartView("chtLoadingPlane", nullptr);
    QWidget* widget = chartPane(LoadingsPane, controls, {m_loadingsView, m_planeView});
    controls->setParent(widget);

    const ResultSummary& s = m_results.summary;
    if (m_results.summaryState != ResultFileState::Read) {
        setUnavailable(LoadingsPane,
                       tr("The loadings are not available: %1").arg(unavailableText(SummaryPane)));
        return widget;
    }
    // One factor is drawn in the Item Curves pane instead; zero factors also ends here.
    if (s.factors < 2) {
        setUnavailable(LoadingsPane,
                       tr("Loadings are drawn for a model with two factors or more; this model "
                          "has %1. The Item Curves pane shows how the items respond.")
                           .arg(s.factors));
        return widget;
    }
    // drawLoadings turns the current index into a Rotation by a cast, so these entries must stay
    // in that enum's order.
    m_rotation->addItem(tr("Unrotated"));
    m_rotation->addItem(tr("VARIMAX"));
    m_rotation->addItem(tr("OBLIMIN"));
    const char* methods[] = {"VARIMAX", "OBLIMIN"};
    for (int i = 0; i < 2; ++i) {
        if (!s.hasRotation(methods[i])) {
            // Not offered by this engine's run: shown, but not to be chosen.
            auto* model = qobject_cast<QStandardItemModel*>(m_rotation->model());
            if (model) {
                model->item(i + 1)->setEnabled(false);
            }
            m_rotation->setItemText(i + 1, tr("%1 (not available)").arg(methods[i]));
        }
    }
    // The plane shows two factors against each other, so with three or more factors only the bar
    // chart is shown.
    m_planeView->setVisible(s.factors == 2);
    // Connected after the entries are added: adding the first entry changes the index from −1 to
    // 0, and that would otherwise draw once more.
    connect(m_rotation, &QComboBox::currentIndexChanged, this, &frmResults::drawLoadings);
    drawLoadings();
    return widget;
}

void frmResults::drawLoadings()
{
    const ResultSummary& s = m_results.summary;
    // max(0, …) reads an empty combo's index of −1 as Unrotated.
    const auto rotation = static_cast<Rotation>(std::max(0, m_rotation->currentIndex()));
    const std::vector<std::string> items = s.itemLabels();
    const std::vector<std::string> factors = s.factorNames();
    const auto F = static_cast<std::size_t>(s.factors);
    const auto J = static_cast<std::size_t>(s.items);
    // loadings[f * J + j]
    std::vector<double> loadings(F * J, 0.0);
    QString rotationName = tr("unrotated");
    if (rotation == Unrotated) {
        // Unrotated loadings are each item's raw factor coefficients, passed through
        // StandardisedLoadings one item at a time.
        for (std::size_t j = 0; j < J; ++j) {
            std::vector<double> raw;
            for (std::size_t f = 0; f < F; ++f) {
                raw.push_back(s.coefficient(static_cast<int>(f), static_cast<int>(j)).estimate);
            }
            const std::vector<double> standardised = StandardisedLoadings(raw);
            for (std::size_t f = 0; f < F; ++f) {
                loadings[f * J + j] = standardised[f];
            }
        }
    } else {
        const std::string method = rotation == Varimax ? "VARIMAX" : "OBLIMIN";
        rotationName = ToQString(method);
        std::size_t n = 0;
        // The n-th loading of the chosen method fills loadings[n], which is read as f * J + j: the
        // first J entries belong to the first factor. Any entries the file lacks stay 0.
        for (const RotatedLoading& r : s.rotated) {
            if (r.method == method) {
                loadings[n++] = r.loading;
            }
        }
    }
    QStringList correlations;
    // Only the oblique rotation has factor correlations, so for any other choice the label is
    // emptied.
    if (rotation == Oblimin) {
        for (const FactorCorrelation& c : s.factorCorrelations) {
            if (c.method == "OBLIMIN") {
                correlations << tr("%1 with %2: %3")
                                    .arg(ToQString(c.factorA), ToQString(c.factorB),
                                         Number(c.correlation, 3));
            }
        }
    }
    m_correlations->setText(
        correlations.isEmpty()
            ? QString()
            : tr("Factor correlations: %1").arg(correlations.join(QStringLiteral("; "))));

    QChart* bars = m_loadingsView->chart();
    ClearChart(bars);
    bars->setTitle(tr("Standardised loadings (%1)").arg(rotationName));
    auto* series = new QBarSeries;
    QStringList categories;
    for (const std::string& item : items) {
        categories << ToQString(item);
    }
    for (std::size_t f = 0; f < F; ++f) {
        auto* set = new QBarSet(ToQString(factors[f]));
        for (std::size_t j = 0; j < J; ++j) {
            set->append(loadings[f * J + j]);
        }
        series->append(set);
    }
    auto* itemAxis = new QBarCategoryAxis;
    itemAxis->setTitleText(tr("Item"));
    itemAxis->append(categories);
    // Above 12 items the labels turn upright so that they do not overlap.
    if (J > 12) {
        itemAxis->setLabelsAngle(-90);
    }
    auto* loadingAxis = ValueAxis(tr("Loading"), -1.0, 1.0);
    bars->addAxis(itemAxis, Qt::AlignBottom);
    bars->addAxis(loadingAxis, Qt::AlignLeft);
    Attach(bars, series, itemAxis, loadingAxis);

    QChart* plane = m_planeView->chart();
    ClearChart(plane);
    // The plane chart is cleared for every factor count, so with more than two factors it stays
    // empty behind its hidden view.
    if (F != 2) {
        return;
    }
    plane->setTitle(tr("Items in the loading plane (%1)").arg(rotationName));
    plane->legend()->hide();
    auto* x = ValueAxis(ToQString(factors[0]), -1.0, 1.0);
    auto* y = ValueAxis(ToQString(factors[1]), -1.0, 1.0);
    plane->addAxis(x, Qt::AlignBottom);
    plane->addAxis(y, Qt::AlignLeft);
    // Up to 40 items, each item gets its own series, named and labelled with the item. Beyond
    // that, the first point's series is kept in `all` and every later point joins it. With 41
    // items there is one series of 41 points; with 40 there are 40 series.
    const bool named = J <= kNamedPlaneItems;
    QScatterSeries* all = nullptr;
    for (std::size_t j = 0; j < J; ++j) {
        QScatterSeries* point = all;
        if (!point) {
            point = new QScatterSeries;
            point->setName(named ? categories[static_cast<int>(j)] : tr("Items"));
            point->setMarkerSize(9.0);
            point->setColor(QColor(31, 119, 180));
            point->setBorderColor(QColor(31, 119, 180));
            if (named) {
                point->setPointLabelsFormat(LiteralLabel(categories[static_cast<int>(j)]));
                point->setPointLabelsVisible(true);
                point->setPointLabelsClipping(false);
            } else {
                all = point;
            }
            Attach(plane, point, x, y);
        }
        // x is the loading on the first factor (loadings[j]) and y the loading on the second
        // (loadings[J + j]).
        point->append(loadings[j], loadings[J + j]);
    }
}

QWidget* frmResults::buildPatterns()
{
    m_patternsView = NewChartView("chtPatterns", nullptr);
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("controls"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    m_patternsNote = new QLabel(controls);
    m_patternsNote->setObjectName(QStringLiteral("lblPatternsNote"));
    m_patternsNote->setWordWrap(true);
    row->addWidget(m_patternsNote);
    QWidget* widget = chartPane(PatternsPane, controls, {m_patternsView});
    controls->setParent(widget);
    if (m_results.patternsState != ResultFileState::Read) {
        setUnavailable(PatternsPane,
                       m_results.patternsState == ResultFileState::Missing
                           ? tr("Observed against expected frequencies are not available: the "
                                "analysis wrote no %1.tab.")
                                 .arg(QFileInfo(m_base).fileName())
                           : tr("Observed against expected frequencies are not available: %1")
                                 .arg(ToQString(m_results.patternsMessage)));
        return widget;
    }
    const std::vector<PatternFrequency>& rows = m_results.patterns.rows;
    std::vector<PlotPoint> points;
    std::vector<std::size_t> shown;
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Log axes cannot show zero or negative values, so only patterns with both frequencies
        // above zero are plotted; `shown` maps each point back to its row.
        if (rows[i].observed > 0.0 && rows[i].expected > 0.0) {
            points.push_back({std::log10(rows[i].expected), std::log10(rows[i].observed)});
            shown.push_back(i);
            // low and high span both coordinates, so both axes get the same range and the identity
            // line runs corner to corner.
            low = std::min({low, points.back().x, points.back().y});
            high = std::max({high, points.back().x, points.back().y});
        }
    }
    if (points.empty()) {
        setUnavailable(PatternsPane, tr("No pattern has both an observed and an expected "
                                        "frequency above zero, which log axes need."));
        return widget;
    }
    // Whole powers of ten around the points, so the axes read 0.1, 1, 10 ….
    const double lowPower = std::floor(low);
    // The range spans at least one decade. Points whose logs run from 0.3 to 0.9 give 0 and 1, so
    // the axes run from 1 to 10. Points that all lie at 10 give floor and ceil of 1, which the max
    // lifts to 1 and 2, so the axes run from 10 to 100.
    const double highPower = std::max(lowPower + 1.0, std::ceil(high));
    // Thinning works on the log coordinates over the same square for both axes, 150 cells a side,
    // and returns indexes into points.
    const std::vector<std::size_t> kept = ThinPlotPoints(points, lowPower, highPower, lowPower,
                                                         highPower, kThinningCells, kThinningCells);
    QChart* chart = m_patternsView->chart();
    chart->setTitle(tr("Observed against expected pattern frequencies"));
    auto* x = new QLogValueAxis;
    x->setTitleText(tr("Expected frequency"));
    x->setLabelFormat(QStringLiteral("%g"));
    x->setRange(std::pow(10.0, lowPower), std::pow(10.0, highPower));
    auto* y = new QLogValueAxis;
    y->setTitleText(tr("Observed frequency"));
    y->setLabelFormat(QStringLiteral("%g"));
    y->setRange(std::pow(10.0, lowPower), std::pow(10.0, highPower));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    auto* identity = new QLineSeries;
    identity->setName(tr("Observed = expected"));
    identity->append(std::pow(10.0, lowPower), std::pow(10.0, lowPower));
    identity->append(std::pow(10.0, highPower), std::pow(10.0, highPower));
    QPen pen(Qt::gray);
    pen.setStyle(Qt::DashLine);
    identity->setPen(pen);
    Attach(chart, identity, x, y);

    auto* scatter = new QScatterSeries;
    scatter->setName(tr("Pattern"));
    scatter->setMarkerSize(8.0);
    QList<QPointF> drawn;
    drawn.reserve(static_cast<qsizetype>(kept.size()));
    for (const std::size_t k : kept) {
        const PatternFrequency& r = rows[shown[k]];
        // The logs were used only for thinning; the log axes take the frequencies themselves.
        drawn << QPointF(r.expected, r.observed);
    }
    scatter->replace(drawn);
    Attach(chart, scatter, x, y);

    // The largest residuals are picked from all rows, so a pick with a frequency of zero is
    // skipped below; fewer than five may then be marked, and `labelled` counts the ones that are.
    const std::vector<std::size_t> largest = LargestResiduals(rows, kLabelledResiduals);
    int labelled = 0;
    for (const std::size_t i : largest) {
        const PatternFrequency& r = rows[i];
        if (!(r.observed > 0.0 && r.expected > 0.0)) {
            continue;
        }
        auto* mark = new QScatterSeries;
        // The marks are named residual0, residual1 and so on, in the order LargestResiduals gives
        // them.
        mark->setObjectName(QStringLiteral("residual%1").arg(labelled++));
        mark->setName(QString());
        mark->setMarkerSize(9.0);
        mark->setColor(QColor(214, 39, 40));
        mark->setBorderColor(QColor(214, 39, 40));
        mark->append(r.expected, r.observed);
        mark->setPointLabelsFormat(ToQString(r.pattern));
        mark->setPointLabelsVisible(true);
        mark->setPointLabelsClipping(false);
        Attach(chart, mark, x, y);
    }
    // Only the first two series belong in the legend.
    const QList<QLegendMarker*> markers = chart->legend()->markers();
    // The identity line and the scatter were attached first, so the first two markers are theirs;
    // each red mark after them gets no legend entry.
    for (int i = 2; i < markers.size(); ++i) {
        markers[i]->setVisible(false);
    }
    // Rows left off the plot because a frequency is not above zero.
    const std::size_t zero = rows.size() - points.size();
    QString note = tr("%1 patterns; %2 drawn (points that would cover one another are drawn "
                      "once); the %3 largest residuals are marked in red and named by their "
                      "patterns.")
                       .arg(rows.size())
                       .arg(kept.size())
                       .arg(labelled);
    if (zero > 0) {
        note += QLatin1Char(' ') +
                tr("%1 patterns with a frequency of zero cannot be shown on log axes.").arg(zero);
    }
    m_patternsNote->setText(note);
    return widget;
}

QWidget* frmResults::buildScores()
{
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("controls"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(tr("&Factor:"), controls);
    m_scoreFactor = new QComboBox(controls);
    m_scoreFactor->setObjectName(QStringLiteral("cboScoreFactor"));
    caption->setBuddy(m_scoreFactor);
    m_scoresNote = new QLabel(controls);
    m_scoresNote->setObjectName(QStringLiteral("lblScoresNote"));
    row->addWidget(caption);
    row->addWidget(m_scoreFactor);
    row->addWidget(m_scoresNote, 1);
    m_scoresView = NewChartView("chtScores", nullptr);
    QWidget* widget = chartPane(ScoresPane, controls, {m_scoresView});
    controls->setParent(widget);
    if (m_results.scoresState != ResultFileState::Read) {
        setUnavailable(ScoresPane,
                       m_results.scoresState == ResultFileState::Missing
                           ? tr("Factor scores are not available: the analysis wrote no "
                                "%1.fsc (an engine without factor scores).")
                                 .arg(QFileInfo(m_base).fileName())
                           : tr("Factor scores are not available: %1")
                                 .arg(ToQString(m_results.scoresMessage)));
        return widget;
    }
    // One entry per factor in the scores file; connecting afterwards keeps the first entry from
    // drawing the chart a second time.
    for (const std::string& name : m_results.scores.factorNames) {
        m_scoreFactor->addItem(ToQString(name));
    }
    connect(m_scoreFactor, &QComboBox::currentIndexChanged, this, &frmResults::drawScores);
    drawScores();
    return widget;
}

void frmResults::drawScores()
{
    const FactorScores& scores = m_results.scores;
    // max(0, …) reads an empty combo's index of −1 as the first factor.
    const int factor = std::max(0, m_scoreFactor->currentIndex());
    std::vector<double> values;
    values.reserve(scores.rows.size());
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t row = 0; row < scores.rows.size(); ++row) {
        const double value = scores.mean(row, factor);
        values.push_back(value);
        // A row without a finite score stays in `values` as it is, for ScoreHistogram, but is left
        // out of the count and the mean.
        if (std::isfinite(value)) {
            sum += value;
            ++n;
        }
    }
    const Histogram histogram = ScoreHistogram(values);
    QChart* chart = m_scoresView->chart();
    ClearChart(chart);
    const QString name = m_scoreFactor->currentText();
    chart->setTitle(tr("Factor scores (EAP) of %1").arg(name));
    chart->legend()->hide();
    auto* set = new QBarSet(tr("Rows"));
    QStringList centres;
    for (std::size_t bin = 0; bin < histogram.counts.size(); ++bin) {
        set->append(histogram.counts[bin]);
        // Each label is its bin's centre: with lower −3 and width 0.5, bin 0 reads −2.75 and bin 1
        // reads −2.25.
        centres << QString::number(
            histogram.lower + (static_cast<double>(bin) + 0.5) * histogram.width, 'f', 2);
    }
    auto* series = new QBarSeries;
    // A bar width of 1.0 makes neighbouring bars touch, as in a histogram.
    series->setBarWidth(1.0);
    series->append(set);
    auto* x = new QBarCategoryAxis;
    x->setTitleText(tr("EAP score of %1 (bin centre)").arg(name));
    x->append(centres);
    if (centres.size() > 12) {
        x->setLabelsAngle(-90);
    }
    const int most = histogram.counts.empty()
                         ? 1
                         : *std::max_element(histogram.counts.begin(), histogram.counts.end());
    // max(1, most) keeps an empty or all-zero histogram on an axis from 0 to 1.05 rather than 0 to
    // 0.
    auto* y = ValueAxis(tr("Rows"), 0.0, std::max(1, most) * 1.05);
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    Attach(chart, series, x, y);
    // With no row scored, the mean is NaN and shows as "NA".
    m_scoresNote->setText(tr("%1 rows with a score, mean %2; %3 rows without one (not in the fit).")
                              .arg(n)
                              .arg(Number(n > 0 ? sum / static_cast<double>(n) : NAN, 3))
                              .arg(scores.rows.size() - n));
}

void frmResults::updateActions()
{
    const int pane = m_tabs->currentIndex();
    // A pane has a picture when chartPane registered one and setUnavailable has not hidden it.
    // Summary and Estimates have none, so Save Picture and Print are off on those tabs.
    const bool hasPicture =
        pane >= 0 && pane < PaneCount && m_pictures[pane] && !m_pictures[pane]->isHidden();
    m_mnuSavePicture->setEnabled(hasPicture);
    m_mnuPrint->setEnabled(hasPicture);
    // Copy works only on the Estimates tab, and only when its model was built.
    m_mnuCopy->setEnabled(pane == EstimatesPane && m_estimates);
}

QString frmResults::pictureTitle() const
{
    // A base of "/data/run1" on the Loadings tab gives "run1 - Loadings".
    return QFileInfo(m_base).fileName() + QLatin1String(" - ") +
           m_tabs->tabText(m_tabs->currentIndex());
}

void frmResults::savePicture()
{
    const int pane = m_tabs->currentIndex();
    QWidget* shown = pane >= 0 && pane < PaneCount ? m_pictures[pane] : nullptr;
    if (!shown || shown->isHidden()) {
        return;
    }
    // Indexed by pane. The two empty entries belong to Summary and Estimates, which have no
    // picture and have already returned above.
    static const char* const kNames[PaneCount] = {"",         "",         "curves",
                                                  "loadings", "patterns", "scores"};
    // A base of "/data/run1" on the Scores tab proposes "/data/run1-scores.png".
    const QString proposed =
        m_base + QLatin1Char('-') + QLatin1String(kNames[pane]) + QLatin1String(".png");
    const QString target = ShowSaveDialog(
        m_services.fileDialogs, m_services.ui, tr("Pictures"), QStringLiteral("png"),
        QDir::toNativeSeparators(proposed), true, tr("Save Picture"),
        tr("PNG Pictures (*.png)|*.png|SVG Pictures (*.svg)|*.svg|PDF Documents (*.pdf)|*.pdf"),
        kDialogPlaceOwner, this, QFileInfo(m_base).absolutePath(), SaveExtension::AddWhenMissing);
    // An empty name is taken to mean that no file was chosen.
    if (target.isEmpty()) {
        return;
    }
    // The extension of the chosen name, not the filter, decides the format; an extension other
    // than .png, .svg or .pdf comes back as a failure with its message.
    const Result saved = SavePictureFile(*shown, target, pictureTitle());
    if (!saved.ok) {
        ShowMessage(m_services.ui,
                    tr("The picture could not be saved as %1.").arg(target) +
                        MessageDetails(saved.message),
                    QString(), PromptIcon::Exclamation);
    }
}

void frmResults::printPicture()
{
    const int pane = m_tabs->currentIndex();
    QWidget* shown = pane >= 0 && pane < PaneCount ? m_pictures[pane] : nullptr;
    if (!shown || shown->isHidden()) {
        return;
    }
    PrintPicture(m_services, *shown, pictureTitle(), this);
}

void frmResults::printSetup()
{
    PrinterSetup(m_services, pictureTitle(), this);
}

void frmResults::copyEstimates()
{
    if (!m_estimates || m_tabs->currentIndex() != EstimatesPane) {
        return;
    }
    // buildEstimates gave the view an EstimatesSortModel, so the cast holds whenever m_estimates
    // is set.
    auto* sorter = static_cast<QSortFilterProxyModel*>(m_estimatesView->model());
    QList<int> rows;
    const QModelIndexList selected = m_estimatesView->selectionModel()->selectedRows();
    // In the order the table shows them; everything when nothing is selected.
    for (int row = 0; row < sorter->rowCount(); ++row) {
        if (selected.isEmpty() ||
            m_estimatesView->selectionModel()->isRowSelected(row, QModelIndex())) {
            // mapToSource turns the shown row into the model's own row, which tabSeparated
            // expects; when sorted by p, shown row 0 may be model row 5.
            rows << sorter->mapToSource(sorter->index(row, 0)).row();
        }
    }
    QApplication::clipboard()->setText(m_estimates->tabSeparated(rows));
}

// The table's own Copy takes one cell; Ctrl+C copies whole rows here.
bool frmResults::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting ShortcutOverride keeps the Copy action's shortcut from firing and lets the key
    // reach the view as a key press. The copy happens only on that KeyPress, so one Ctrl+C copies
    // once.
    if (watched == m_estimatesView &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) {
            copyEstimates();
        }
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

frmResults* OpenResults(WorkbenchServices& services, WindowHost& host, const QString& base)
{
    // Without result files for this base no window is made, and the caller gets null.
    if (!HasResultFiles(FromQString(base))) {
        return nullptr;
    }
    // Any window already showing the same base (compared as exact strings) is closed, so one
    // window per base remains and the new one reads the files again.
    for (auto* earlier : ChildWindows<frmResults>(host)) {
        if (earlier->base() == base) {
            if (auto* window = qobject_cast<QMdiSubWindow*>(earlier->parentWidget())) {
                window->close();
            } else {
                earlier->close();
            }
        }
    }
    auto* results = new frmResults(services, host);
    // Loaded before it is handed to the host, so the window is filled when it appears.
    results->load(base);
    host.addChild(results);
    return results;
}

} // namespace brevol
