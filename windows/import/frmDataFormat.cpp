/*
 * Lets the user choose how a text file or a workbook is cut into columns before import. The dialog
 * forwards each user action to `m_model` (the DataFormatModel over the import state) and then
 * calls `showModel`. `showModel` copies the model back into the controls, moves the preview
 * window, applies the column widths and refits the scroll bar. The preview table holds only a
 * window of the file's lines, through ImportPreviewModel; its own scroll bar, the wheel and the
 * arrow and page keys move that window. Two frames share the dialog, the text-format preview and
 * the worksheet list, and only one shows at a time. OK and Cancel both go through the model, and
 * OK also passes the window placement.
 */
#include "windows/import/frmDataFormat.h"

#include "import/ImportPreview.h"
#include "windows/common/CoreText.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/help/HelpCommands.h"
#include "windows/import/ImportPreviewModel.h"
#include "windows/rules/WindowPlacement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

namespace brevol {

namespace {

// The text view's topic is the import command's.
constexpr int kTextViewHelpTopic = 1700;

// The layout in twips: the dialog's first size, before a size is remembered,
// its margins and the room between controls.
constexpr int kFirstWidthTwips = 9600;
constexpr int kFirstHeightTwips = 6600;
constexpr int kMarginTwips = 120;
constexpr int kSpacingTwips = 90;
// The preview and the worksheet list never get smaller than this.
constexpr int kPreviewMinimumWidthTwips = 3600;
constexpr int kPreviewMinimumHeightTwips = 1500;

// The preview's cells without the frame of a current cell: the preview is
// looked at, never edited or selected.
class PreviewCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Clearing the focus flag keeps Qt from drawing a frame around the current cell.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// Auto default is off so that a focused button does not take over the Enter key; Enter stays with
// OK, the one default button.
QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmDataFormat::frmDataFormat(ImportState& state, WorkbenchServices& services,
                             const std::vector<std::string>& worksheetNames, QWidget* owner)
    : QDialog(owner), m_services(services), m_model(state, services.ui)
{
    setObjectName(QStringLiteral("frmDataFormat"));
    setWindowTitle(tr(kDataFormatCaption));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    createControls();
    layOutControls();

    // Enough lines for the preview at any height the dialog can take on this
    // screen.
    const QScreen* screen = owner ? owner->screen() : this->screen();
    // When no screen can be found, a work-area bottom of 768 pixels is assumed.
    const int workAreaBottom = screen ? screen->availableGeometry().bottom() : 768;
    // The row height is read from the table here, so the controls must be created first; the count
    // depends on the work area, so the preview never needs more lines than this screen can show.
    const std::int64_t previewRows =
        PreviewRowCount(workAreaBottom, m_fpsImport->verticalHeader()->defaultSectionSize());
    // An empty name list means a text file; otherwise the workbook's worksheets are offered.
    if (worksheetNames.empty()) {
        m_model.open(previewRows);
    } else {
        m_model.openWorksheets(previewRows, worksheetNames);
    }

    // The row count is cut to 1 … 100000 so it fits the model's int window size.
    m_previewModel = new ImportPreviewModel(
        m_model.preview(), static_cast<int>(std::clamp<std::int64_t>(previewRows, 1, 100000)),
        this);
    m_fpsImport->setModel(m_previewModel);
    // The old size is ignored; only the section and its new width reach `columnResized`.
    connect(m_fpsImport->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int newSize) { columnResized(section, newSize); });
    // The scroll bar's value is the first line shown: the model moves to it, then the views
    // re-read from the model.
    connect(m_previewScroll, &QScrollBar::valueChanged, this, [this](int top) {
        m_model.scrollTo(top);
        showModel();
    });
    // The table gets the key presses and its viewport gets the wheel and resize events, so both
    // are filtered.
    m_fpsImport->installEventFilter(this);
    m_fpsImport->viewport()->installEventFilter(this);

    {
        // The blocker keeps this first text from reaching `typeDelimiter` as if the user had typed
        // it.
        const QSignalBlocker blocker(m_cboDelimiter);
        m_cboDelimiter->setEditText(ToQString(m_model.delimiterText()));
    }
    for (const std::string& name : m_model.worksheetNames()) {
        m_lstWorkSheet->addItem(ToQString(name));
    }
    if (m_model.selectedWorksheet() >= 0) {
        // Blocked so that restoring the selection does not report it back to the model as a new
        // choice.
        const QSignalBlocker blocker(m_lstWorkSheet);
        m_lstWorkSheet->setCurrentRow(m_model.selectedWorksheet());
    }
    if (!worksheetNames.empty()) {
        // A workbook has no text view to go back to.
        m_chkGotoText->hide();
        setWindowTitle(tr(kWorksheetViewCaption));
    }
    m_helpTopic = worksheetNames.empty() ? kTextViewHelpTopic : kWorksheetViewHelpTopic;
    SetHelpTopic(this, m_helpTopic);
    // The frame is chosen before `showModel` fills the controls; `placeOnOpening` comes last so
    // the minimum size counts the finished layout.
    showWorksheetView(m_model.worksheetView());
    showModel();
    placeOnOpening(owner);
}

frmDataFormat::~frmDataFormat() = default;

void frmDataFormat::createControls()
{
    m_fraFormat = new QGroupBox(tr(" Import Preview "), this);
    m_fraFormat->setObjectName(QStringLiteral("fraFormat"));

    m_fraSegmentation = new QGroupBox(tr(" Select Segmentation Method "), m_fraFormat);
    m_fraSegmentation->setObjectName(QStringLiteral("fraSegmentation"));
    m_optFixed = new QRadioButton(tr("Fixed Column"), m_fraSegmentation);
    m_optFixed->setObjectName(QStringLiteral("optFileType1"));
    m_optDelimited = new QRadioButton(tr("Delimited"), m_fraSegmentation);
    m_optDelimited->setObjectName(QStringLiteral("optFileType2"));
    m_optExcel = new QRadioButton(tr("Excel"), m_fraSegmentation);
    m_optExcel->setObjectName(QStringLiteral("optFileType0"));
    // The button ids are the model's file-type codes. The toggled id then passes straight to
    // `selectFileType`, and `showModel` can look up the button by `fileType()`.
    m_fileTypes = new QButtonGroup(this);
    m_fileTypes->addButton(m_optFixed, kFileTypeFixed);
    m_fileTypes->addButton(m_optDelimited, kFileTypeDelimited);
    m_fileTypes->addButton(m_optExcel, kFileTypeWorkbook);
    // The group reports both the button that turns off and the one that turns on; only the one
    // turned on acts.
    connect(m_fileTypes, &QButtonGroup::idToggled, this, [this](int fileType, bool checked) {
        if (checked) {
            m_model.selectFileType(fileType);
            showModel();
        }
    });

    m_lblDelimiter = new QLabel(tr("Delimiter: "), m_fraFormat);
    m_lblDelimiter->setObjectName(QStringLiteral("lblDelimiter"));
    m_cboDelimiter = new QComboBox(m_fraFormat);
    m_cboDelimiter->setObjectName(QStringLiteral("cboDelimiter"));
    m_cboDelimiter->setEditable(true);
    // Text the user types is never added to the list of delimiters.
    m_cboDelimiter->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& entry : DataFormatModel::DelimiterList()) {
        m_cboDelimiter->addItem(ToQString(entry));
    }
    m_lblDelimiter->setBuddy(m_cboDelimiter);
    // Typing only records the text, while picking an entry also refreshes the preview.
    connect(m_cboDelimiter, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_model.typeDelimiter(FromQString(text)); });
    connect(m_cboDelimiter, &QComboBox::textActivated, this, [this](const QString& text) {
        m_model.pickDelimiter(FromQString(text));
        showModel();
    });

    m_chkAutoSeg = new QCheckBox(tr("Autosegment initial digits"), m_fraFormat);
    m_chkAutoSeg->setObjectName(QStringLiteral("chkAutoSeg"));
    // `clicked` is not sent by `setChecked`, so `showModel` can set these boxes without sending
    // the change back to the model.
    connect(m_chkAutoSeg, &QCheckBox::clicked, this, [this](bool checked) {
        m_model.clickAutoSegment(checked);
        showModel();
    });
    m_chkHeaderRow = new QCheckBox(tr("Import data include a header row"), m_fraFormat);
    m_chkHeaderRow->setObjectName(QStringLiteral("chkHeaderRow"));
    connect(m_chkHeaderRow, &QCheckBox::clicked, this,
            [this](bool checked) { m_model.clickHeaderRow(checked); });
    m_chkGotoXfer = MakeButton(tr("Select Excel Format"), "chkGotoXfer", m_fraFormat);
    connect(m_chkGotoXfer, &QPushButton::clicked, this, [this] {
        m_model.showWorksheets();
        showWorksheetView(true);
    });

    m_fpsImport = new QTableView(m_fraFormat);
    m_fpsImport->setObjectName(QStringLiteral("fpsImport"));
    // The faults of the lines shown, in one line below the preview rather
    // than a message for each.
    m_lblFaults = new QLabel(m_fraFormat);
    m_lblFaults->setObjectName(QStringLiteral("lblFaults"));
    m_lblFaults->setTextFormat(Qt::PlainText);
    m_lblFaults->hide();
    // A fixed-pitch font makes every character the same width, so column widths counted in
    // characters line up with the text.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    m_fpsImport->setFont(fixed);
    m_fpsImport->setWordWrap(false);
    m_fpsImport->setTextElideMode(Qt::ElideNone);
    m_fpsImport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fpsImport->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate, owned by the table, drops the focus frame that would otherwise mark one cell.
    m_fpsImport->setItemDelegate(new PreviewCellDelegate(m_fpsImport));
    // The preview's rows are a window of the file's lines; its own scroll
    // bar moves the window (fitScrollBar).
    m_fpsImport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewScroll = new QScrollBar(Qt::Vertical, m_fraFormat);
    m_previewScroll->setObjectName(QStringLiteral("previewScroll"));
    // Without focus the scroll bar leaves the keys with the table, where `eventFilter` turns them
    // into scroll actions.
    m_previewScroll->setFocusPolicy(Qt::NoFocus);
    m_fpsImport->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const QFontMetrics metrics(fixed);
    // An even number of pixels per character, so that a width of n + 0.5
    // characters is a whole number of pixels and reads back as itself.
    m_characterPixels = std::max(2, metrics.horizontalAdvance(QLatin1Char('0')));
    m_characterPixels += m_characterPixels % 2;
    // The cell margin is taken off in `charactersOf` and added back in `pixelsOf`, so widths in
    // characters count only the text.
    m_cellMargin =
        2 *
        (m_fpsImport->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_fpsImport) + 1);
    QHeaderView* columns = m_fpsImport->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // No column can be dragged narrower than half a character.
    columns->setMinimumSectionSize(m_cellMargin + m_characterPixels / 2);
    columns->setStretchLastSection(false);
    QHeaderView* rows = m_fpsImport->verticalHeader();
    // Every row has the default height, which `PreviewRowCount` and `fitScrollBar` use as the
    // height of each line.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(metrics.height() + 4);
    // The row headings are wide enough for seven-digit line numbers.
    rows->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000000")));
    m_fpsImport->setMinimumSize(TwipsToPixelsX(kPreviewMinimumWidthTwips),
                                TwipsToPixelsY(kPreviewMinimumHeightTwips));

    m_fraExcel = new QGroupBox(tr(" Select a worksheet name "), this);
    m_fraExcel->setObjectName(QStringLiteral("fraExcel"));
    m_lstWorkSheet = new QListWidget(m_fraExcel);
    m_lstWorkSheet->setObjectName(QStringLiteral("lstWorkSheet"));
    m_lstWorkSheet->setMinimumSize(TwipsToPixelsX(kPreviewMinimumWidthTwips),
                                   TwipsToPixelsY(kPreviewMinimumHeightTwips));
    connect(m_lstWorkSheet, &QListWidget::currentRowChanged, this,
            [this](int row) { m_model.selectWorksheet(row); });
    // A double click chooses the worksheet and confirms, as in a file dialog.
    connect(m_lstWorkSheet, &QListWidget::itemDoubleClicked, this, &frmDataFormat::ok);
    m_chkGotoText = MakeButton(tr("Select Text Format"), "chkGotoText", m_fraExcel);
    connect(m_chkGotoText, &QPushButton::clicked, this, [this] {
        m_model.showTextFormat();
        showWorksheetView(false);
    });

    m_cmdHelp = MakeButton(tr("&Help"), "cmdHelp", this);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(m_services, m_helpTopic, this); });
    m_cmdCancel = MakeButton(tr("Cancel"), "cmdCancel", this);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmDataFormat::reject);
    m_cmdOK = MakeButton(tr("OK"), "cmdOK", this);
    // OK is the only default button, so Enter confirms wherever focus is.
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmDataFormat::ok);
}

void frmDataFormat::layOutControls()
{
    // The twip sizes are turned into pixels once, and the same spacing is used in every layout.
    const int spacing = TwipsToPixelsX(kSpacingTwips);
    const int margin = TwipsToPixelsX(kMarginTwips);

    auto* segmentation = new QVBoxLayout(m_fraSegmentation);
    segmentation->addWidget(m_optFixed);
    segmentation->addWidget(m_optDelimited);
    segmentation->addWidget(m_optExcel);

    auto* options = new QGridLayout;
    options->setHorizontalSpacing(spacing);
    options->addWidget(m_lblDelimiter, 0, 0);
    options->addWidget(m_cboDelimiter, 0, 1);
    options->addWidget(m_chkAutoSeg, 1, 0, 1, 2);
    options->addWidget(m_chkHeaderRow, 2, 0, 1, 2);
    // The stretch row holds the options at the top of their grid.
    options->setRowStretch(3, 1);
    m_cboDelimiter->setMinimumContentsLength(8);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(2 * spacing);
    controls->addWidget(m_fraSegmentation);
    controls->addLayout(options);
    controls->addStretch(1);
    controls->addWidget(m_chkGotoXfer, 0, Qt::AlignTop);

    auto* format = new QVBoxLayout(m_fraFormat);
    format->setSpacing(spacing);
    format->addLayout(controls);
    auto* grid = new QHBoxLayout;
    grid->setSpacing(0);
    grid->addWidget(m_fpsImport, 1);
    grid->addWidget(m_previewScroll);
    format->addLayout(grid, 1);
    format->addWidget(m_lblFaults);

    auto* excel = new QVBoxLayout(m_fraExcel);
    excel->setSpacing(spacing);
    excel->addWidget(m_lstWorkSheet, 1);
    excel->addWidget(m_chkGotoText, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(spacing);
    buttons->addWidget(m_cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    // All three buttons take the widest one's width.
    const int buttonWidth =
        std::max({m_cmdHelp->sizeHint().width(), m_cmdCancel->sizeHint().width(),
                  m_cmdOK->sizeHint().width()});
    for (QPushButton* button : {m_cmdHelp, m_cmdCancel, m_cmdOK}) {
        button->setMinimumWidth(buttonWidth);
    }

    auto* dialog = new QVBoxLayout(this);
    dialog->setContentsMargins(margin, margin, margin, margin);
    dialog->setSpacing(spacing);
    // Both frames sit in the same place with the same stretch; since only one is visible, it fills
    // the room.
    dialog->addWidget(m_fraFormat, 1);
    dialog->addWidget(m_fraExcel, 1);
    dialog->addLayout(buttons);

    // The order runs through both frames; Qt skips the widgets of the hidden frame.
    setTabOrder(m_optFixed, m_optDelimited);
    setTabOrder(m_optDelimited, m_optExcel);
    setTabOrder(m_optExcel, m_cboDelimiter);
    setTabOrder(m_cboDelimiter, m_chkAutoSeg);
    setTabOrder(m_chkAutoSeg, m_chkHeaderRow);
    setTabOrder(m_chkHeaderRow, m_chkGotoXfer);
    setTabOrder(m_chkGotoXfer, m_fpsImport);
    setTabOrder(m_fpsImport, m_lstWorkSheet);
    setTabOrder(m_lstWorkSheet, m_chkGotoText);
    setTabOrder(m_chkGotoText, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdHelp);
}

void frmDataFormat::placeOnOpening(QWidget* owner)
{
    // This size is used unless a stored position replaces it. With nothing stored, the dialog is
    // centred on its owner.
    resize(std::max(TwipsToPixelsX(kFirstWidthTwips), minimumSizeHint().width()),
           std::max(TwipsToPixelsY(kFirstHeightTwips), minimumSizeHint().height()));
    const RestoredWindow restored = RestoreFormPosition(this, kImportFormatSection);
    if (!restored.stored) {
        CenterForm(this, owner);
    }
    // A remembered size too small for the controls grows to what they need.
    resize(size().expandedTo(minimumSizeHint()));
    // This is taken after the size is fixed and before maximizing, so it holds the normal
    // rectangle. OK gives it to the model as the placement at opening.
    m_openingRect = FormRectTwips(this);
    if (restored.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void frmDataFormat::showWorksheetView(bool worksheets)
{
    m_fraFormat->setVisible(!worksheets);
    m_fraExcel->setVisible(worksheets);
    (worksheets ? static_cast<QWidget*>(m_lstWorkSheet) : m_fpsImport)->setFocus();
}

void frmDataFormat::showModel()
{
    // If the model's file type has no button in the group, no button changes.
    if (QAbstractButton* option = m_fileTypes->button(m_model.fileType())) {
        // The group tells of toggles even when its buttons are silenced.
        const QSignalBlocker blocker(m_fileTypes);
        option->setChecked(true);
    }
    // `setChecked` sends no `clicked`, so refreshing these boxes does not call the model again.
    m_chkAutoSeg->setChecked(m_model.autoSegment());
    m_chkHeaderRow->setChecked(m_model.headerRowChecked());
    // The window moves to the model's top line, which may change the row and column counts before
    // the widths are set.
    m_previewModel->showFrom(m_model.topLine());
    const QString faults = ToQString(PreviewFaultsNote(m_model.preview().faults()));
    m_lblFaults->setText(faults);
    // The label takes room only when there is a fault note.
    m_lblFaults->setVisible(!faults.isEmpty());
    // Widths come after `showFrom`, so columns the model has just added get their widths too. The
    // scroll bar is fitted last.
    applyColumnWidths();
    fitScrollBar();
}

void frmDataFormat::fitScrollBar()
{
    const int rowHeight = std::max(1, m_fpsImport->verticalHeader()->defaultSectionSize());
    const int shown = std::max(1, m_fpsImport->viewport()->height() / rowHeight);
    const std::int64_t capacity = m_previewModel->capacity();
    // Blocked so that setting the range and value does not call `scrollTo` back through
    // `valueChanged`.
    const QSignalBlocker blocker(m_previewScroll);
    m_previewScroll->setRange(
        1, static_cast<int>(std::clamp<std::int64_t>(capacity - shown + 1, 1, INT_MAX)));
    m_previewScroll->setPageStep(shown);
    m_previewScroll->setSingleStep(1);
    m_previewScroll->setValue(static_cast<int>(std::min<std::int64_t>(m_model.topLine(), INT_MAX)));
}

bool frmDataFormat::eventFilter(QObject* watched, QEvent* event)
{
    // A new viewport height changes how many lines fit, and with it the scroll range and page
    // step.
    if (watched == m_fpsImport->viewport() && event->type() == QEvent::Resize) {
        fitScrollBar();
    } else if (watched == m_fpsImport->viewport() && event->type() == QEvent::Wheel &&
               static_cast<QWheelEvent*>(event)->angleDelta().y() != 0) {
        QCoreApplication::sendEvent(m_previewScroll, event);
        return true;
    } else if (watched == m_fpsImport && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (key->key()) {
        case Qt::Key_Up:
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Down:
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = control ? QAbstractSlider::SliderToMinimum : action;
            break;
        case Qt::Key_End:
            action = control ? QAbstractSlider::SliderToMaximum : action;
            break;
        default:
            break;
        }
        if (action != QAbstractSlider::SliderNoAction) {
            // The new value sends `valueChanged`, which moves the model and calls `showModel`.
            m_previewScroll->triggerAction(action);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

double frmDataFormat::charactersOf(int pixels) const
{
    // Worked example: with 8 pixels per character and a 6-pixel margin, 42 pixels gives (42 − 6) /
    // 8 = 4.5 characters, and `pixelsOf(4.5)` gives 36 + 6 = 42 again.
    return static_cast<double>(pixels - m_cellMargin) / m_characterPixels;
}

int frmDataFormat::pixelsOf(double characters) const
{
    return static_cast<int>(std::lround(characters * m_characterPixels)) + m_cellMargin;
}

void frmDataFormat::applyColumnWidths()
{
    // The flag marks the `sectionResized` signals sent by these resizes, so `columnResized` does
    // not take them for drags.
    m_applyingWidths = true;
    QHeaderView* header = m_fpsImport->horizontalHeader();
    const ImportPreview& preview = m_model.preview();
    // Preview columns count from 1, while header sections count from 0.
    for (int column = 1; column <= preview.columnCount(); ++column) {
        header->resizeSection(column - 1, pixelsOf(preview.columnWidth(column)));
    }
    m_applyingWidths = false;
}

void frmDataFormat::columnResized(int section, int newSize)
{
    // Only fixed-column files take their field borders from dragged column widths; drags in other
    // modes change only the view.
    if (m_applyingWidths || m_model.fileType() != kFileTypeFixed) {
        return;
    }
    // The new width goes to the model in characters, and may be a half; `showModel` then reapplies
    // the widths the model keeps.
    m_model.dragColumnBorder(section + 1, charactersOf(newSize));
    showModel();
}

void frmDataFormat::ok()
{
    // The state keeps its default unless the dialog is maximized or minimized.
    DataFormatModel::Placement placement;
    if (isMaximized()) {
        placement.state = WindowState::Maximized;
    } else if (isMinimized()) {
        placement.state = WindowState::Minimized;
    }
    placement.current = FormRectTwips(this);
    placement.atOpening = m_openingRect;
    // The dialog closes only when the model accepts; otherwise it stays open as it is.
    if (m_model.ok(placement)) {
        accept();
    }
}

void frmDataFormat::reject()
{
    // The model learns of the cancel before the dialog closes.
    m_model.cancel();
    QDialog::reject();
}

} // namespace brevol
