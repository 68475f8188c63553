#pragma once

#include "import/ImportState.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/rules/DataFormatModel.h"

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableView;

namespace brevol {

class ImportPreviewModel;

// The import format dialog ("Specify import file format"). In its text view
// (`fraFormat`) the user picks how the lines of a text file are cut - fixed
// columns (`optFileType` 1), a delimiter (`optFileType` 2, `cboDelimiter`,
// `chkAutoSeg`) - and sees the lines cut so in the preview (`fpsImport`, a
// fixed-pitch grid whose column borders move the fixed-column cuts); in its
// worksheet view (`fraExcel`) the user picks a workbook's worksheet
// (`lstWorkSheet`). Every decision is DataFormatModel's; the dialog turns
// clicks, keys, scrolling and border drags into its calls and shows its
// state. Closing leaves the choice in the ImportState (Accepted false unless
// OK).
class frmDataFormat : public QDialog
{
    Q_OBJECT

public:
    // `state` holds ImportFile, LineEstimate and FileLength (and, for a
    // comma-separated file, its settings are stored). With `worksheetNames`
    // the dialog opens in its worksheet view. It places itself where it was
    // last time, or centres itself over `owner`.
    frmDataFormat(ImportState& state, WorkbenchServices& services,
                  const std::vector<std::string>& worksheetNames, QWidget* owner);
    ~frmDataFormat() override;

    const DataFormatModel& model() const { return m_model; }
    QTableView* preview() const { return m_fpsImport; }
    // The preview's scroll bar: its value is the line at the top of the
    // preview, over the preview's whole row capacity.
    QScrollBar* previewScrollBar() const { return m_previewScroll; }
    // Pixels of one character of a preview column's width, and of the cell's
    // margins that come on top.
    int characterPixels() const { return m_characterPixels; }
    int cellMarginPixels() const { return m_cellMargin; }
    // A preview column's width in characters, from its width in pixels, and
    // back.
    double charactersOf(int pixels) const;
    int pixelsOf(double characters) const;
    int helpTopic() const { return m_helpTopic; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layOutControls();
    void placeOnOpening(QWidget* owner);
    void showWorksheetView(bool worksheets);
    // After every action of the model: the controls, the preview's texts and
    // column widths as the model left them.
    void showModel();
    void applyColumnWidths();
    // The scroll bar's range and page for the rows the preview shows now.
    void fitScrollBar();
    void columnResized(int section, int newSize);
    void ok();

    WorkbenchServices& m_services;
    DataFormatModel m_model;
    ImportPreviewModel* m_previewModel = nullptr;
    int m_characterPixels = 8;
    int m_cellMargin = 6;
    bool m_applyingWidths = false;
    int m_helpTopic = 0;
    WindowRect m_openingRect;

    QGroupBox* m_fraFormat = nullptr;
    QGroupBox* m_fraSegmentation = nullptr;
    QButtonGroup* m_fileTypes = nullptr;
    QRadioButton* m_optFixed = nullptr;
    QRadioButton* m_optDelimited = nullptr;
    QRadioButton* m_optExcel = nullptr;
    QLabel* m_lblDelimiter = nullptr;
    QLabel* m_lblFaults = nullptr;
    QComboBox* m_cboDelimiter = nullptr;
    QCheckBox* m_chkAutoSeg = nullptr;
    QCheckBox* m_chkHeaderRow = nullptr;
    QPushButton* m_chkGotoXfer = nullptr;
    QTableView* m_fpsImport = nullptr;
    QScrollBar* m_previewScroll = nullptr;
    QGroupBox* m_fraExcel = nullptr;
    QListWidget* m_lstWorkSheet = nullptr;
    QPushButton* m_chkGotoText = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace brevol
