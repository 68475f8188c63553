#pragma once

#include "project/AnalysisResults.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/frame/MdiChild.h"
#include "windows/frame/WindowHost.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace brevol {

class EstimatesModel;

// A child window showing the result files of one analysis as tables and
// pictures, one pane each: the summary, the estimates, the item response
// curves (one factor), the loadings (two factors or more), the observed
// against the expected pattern frequencies, and the factor scores. A pane
// whose file is missing or damaged, or that does not apply to the model,
// says so in place of its picture. Every picture can be saved as PNG, SVG or
// PDF and printed.
class frmResults : public QWidget, public MdiChild
{
    Q_OBJECT

public:
    enum Pane
    {
        SummaryPane,
        EstimatesPane,
        CurvesPane,
        LoadingsPane,
        PatternsPane,
        ScoresPane,
        PaneCount
    };

    // The loadings the Loadings pane can show.
    enum Rotation
    {
        Unrotated,
        Varimax,
        Oblimin
    };

    frmResults(WorkbenchServices& services, WindowHost& host, QWidget* parent = nullptr);
    ~frmResults() override;

    // Reads the result files of `base` (the project's path without its
    // extension) and shows them.
    void load(const QString& base);
    QString base() const { return m_base; }
    const AnalysisResults& results() const { return m_results; }

    QTabWidget* panes() const { return m_tabs; }
    // The pane's picture (the charts it draws, with their captions), or
    // nullptr for a pane without one. The picture is hidden while the pane
    // says its result is not available.
    QWidget* picture(Pane pane) const;
    // What the pane says in place of its picture; empty while it has one.
    QString unavailableText(Pane pane) const;
    QChart* chart(const QString& objectName) const;

    QList<QMenu*> childMenus() const override { return m_menus; }

    // The File and Edit commands.
    void savePicture();
    void printPicture();
    void printSetup();
    void copyEstimates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    QWidget* buildSummary();
    QWidget* buildEstimates();
    QWidget* buildCurves();
    QWidget* buildLoadings();
    QWidget* buildPatterns();
    QWidget* buildScores();
    void drawCurves();
    void drawLoadings();
    void drawScores();
    QWidget* chartPane(Pane pane, QWidget* controls, const QList<QChartView*>& views);
    void setUnavailable(Pane pane, const QString& text);
    void updateActions();
    QString pictureTitle() const;

    WorkbenchServices& m_services;
    WindowHost& m_host;
    QString m_base;
    AnalysisResults m_results;

    QTabWidget* m_tabs = nullptr;
    QWidget* m_pictures[PaneCount] = {};
    QLabel* m_unavailable[PaneCount] = {};
    QTableWidget* m_summaryTable = nullptr;
    QTableView* m_estimatesView = nullptr;
    EstimatesModel* m_estimates = nullptr;
    QListWidget* m_curveItems = nullptr;
    QChartView* m_curvesView = nullptr;
    QComboBox* m_rotation = nullptr;
    QChartView* m_loadingsView = nullptr;
    QChartView* m_planeView = nullptr;
    QLabel* m_correlations = nullptr;
    QChartView* m_patternsView = nullptr;
    QLabel* m_patternsNote = nullptr;
    QComboBox* m_scoreFactor = nullptr;
    QChartView* m_scoresView = nullptr;
    QLabel* m_scoresNote = nullptr;

    QAction* m_mnuSavePicture = nullptr;
    QAction* m_mnuPrint = nullptr;
    QAction* m_mnuPrintSetup = nullptr;
    QAction* m_mnuClose = nullptr;
    QAction* m_mnuCopy = nullptr;
    QList<QMenu*> m_menus;
};

// Opens the results of `base` in a new window inside `host`, in place of a
// results window already showing that base (its numbers may be those of an
// earlier run). Nothing opens when none of the files exists.
frmResults* OpenResults(WorkbenchServices& services, WindowHost& host, const QString& base);

} // namespace brevol
