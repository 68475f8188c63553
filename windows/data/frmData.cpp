/*
 * The data window: a title box, the sheet (a DataSheetView over a DataSheetModel that edits the
 * window's Project through its undo stack), floating type and label editors over the sheet's
 * headers, the model settings panel, and the File, Edit and Analysis menus with a popup menu.
 * Nearly every command calls finishEditing first, so an open editor commits into the project
 * before it is read, changed or saved. Every change the model reports queues showCaption, which
 * keeps the title and modified mark current. Import, check, run, save and close hand the work to
 * project-level functions, with this window supplying the interface and refreshing its caption
 * afterwards.
 */
#include "windows/data/frmData.h"

#include "import/ImportDataFile.h"
#include "project/AnalysisResults.h"
#include "project/ColumnProperties.h"
#include "project/ProjectFile.h"
#include "project/ProjectOperations.h"
#include "project/RunPaths.h"
#include "project/SheetEditing.h"
#include "support/BusyPointer.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/common/MessageBoxes.h"
#include "windows/common/SecondInstance.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/EntryTextBox.h"
#include "windows/data/LabelEditor.h"
#include "windows/data/ModelSettingsPanel.h"
#include "windows/data/TypeList.h"
#include "windows/data/frmColProps.h"
#include "windows/import/WorkbenchImportUi.h"
#include "windows/results/frmResults.h"
#include "windows/rules/DataSheetLayout.h"
#include "windows/rules/FileMenuRules.h"
#include "windows/rules/ModelSettingsRules.h"
#include "windows/rules/WindowPlacement.h"
#include "windows/run/RunController.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace brevol {

namespace {

// Every column of a sheet filled from a text file starts this many
// characters wide.
constexpr int kImportedColumnCharacters = 8;

// The window's layout in twips: the sheet 60 from the left and 420 from the
// top, 90 from the right edge and 1665 from the bottom (the settings area,
// 1575 high, 60 below the sheet and 30 above the window's bottom edge); the
// title box over it, ending where the sheet ends.
constexpr int kMarginLeft = 60;
// From these, the title area is at least 420 - 60 - 60 = 300 twips high, so the sheet begins 420
// twips from the top.
constexpr int kMarginTop = 60;
constexpr int kMarginRight = 90;
constexpr int kMarginBottom = 30;
constexpr int kSpacing = 60;
constexpr int kSheetTop = 420;
constexpr int kTitleCaptionLeft = 120;
constexpr int kTitleBoxLeft = 600;
constexpr int kTitleBoxHeight = 285;
// Never smaller than this, frame and caption included.
constexpr int kMinimumOuterWidth = 5220;
constexpr int kMinimumOuterHeight = 5895;

// F1 in the data window, and in its settings fields.
constexpr int kDataWindowHelpTopic = 2000;
constexpr int kSettingsHelpTopic = 2500;

// The default shortcut is empty, giving the action no key.
QAction* MakeAction(QObject* parent, const char* objectName, const QString& caption, int helpTopic,
                    const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    SetHelpTopic(action, helpTopic);
    return action;
}

// The help topic goes on the menu's action, the one that stands for the menu in its parent.
QMenu* MakeMenu(QWidget* parent, const char* objectName, const QString& caption, int helpTopic)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QLatin1String(objectName));
    SetHelpTopic(menu->menuAction(), helpTopic);
    return menu;
}

} // namespace

// The model is built before the view and the view before createFields, which puts it in the
// layout; the tab order and focus at the end need the title box and settings panel that
// createFields makes.
frmData::frmData(Project project, WorkbenchServices& services, WindowHost& host, Start start,
                 FileFaults& faults, QWidget* parent)
    : QWidget(parent), m_services(services), m_host(host), m_faults(faults),
      m_project(std::move(project))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmData"));
    SetHelpTopic(this, kDataWindowHelpTopic);

    m_model = new DataSheetModel(m_project, m_undoStack, this);
    // Every edit of the sheet reaches the view through the model; the mark
    // follows once the edit has set the project's flag.
    const auto edited = [this] {
        QMetaObject::invokeMethod(this, &frmData::showCaption, Qt::QueuedConnection);
    };
    // One handler covers cell, header, row, column and reset changes, so any change the model
    // reports refreshes the caption.
    connect(m_model, &QAbstractItemModel::dataChanged, this, edited);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, edited);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, edited);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, edited);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, edited);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, edited);
    connect(m_model, &QAbstractItemModel::modelReset, this, edited);
    m_fpsData = new DataSheetView(this);
    m_fpsData->setSheetModel(m_model);
    connect(m_fpsData, &DataSheetView::cellClicked, this, &frmData::leftClick);
    connect(m_fpsData, &DataSheetView::cellRightClicked, this, &frmData::rightClick);

    createFields(start);

    // The header editors float over the sheet, above everything else.
    m_lstType = new TypeList(this);
    m_lstType->setReturnFocus(m_fpsData);
    connect(m_lstType, &TypeList::committed, this, [this](int column, int typeIndex) {
        // Decided before the commit: when the focus is outside this window or nowhere, the sheet
        // takes it back afterwards; when the user has moved it to another field of this window, it
        // stays there.
        const bool keepFocus =
            !QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget());
        m_model->commitType(column, typeIndex);
        if (keepFocus) {
            m_fpsData->setFocus(Qt::OtherFocusReason);
        }
    });
    m_txtLabel = new LabelEditor(this);
    m_txtLabel->setReturnFocus(m_fpsData);
    const auto labelDone = [this] {
        if (!QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget())) {
            m_fpsData->setFocus(Qt::OtherFocusReason);
        }
    };
    connect(m_txtLabel, &LabelEditor::committed, this,
            [this, labelDone](int column, const QString& text) {
                m_model->commitLabel(column, text);
                labelDone();
            });
    // A cancelled label edit returns the focus by the same rule as a committed one.
    connect(m_txtLabel, &LabelEditor::cancelled, this, labelDone);

    createActions();
    createMenus();
    createPopupMenu();
    // Tab runs from the title box to the sheet and on to the settings panel's Newton cycles box.
    setTabOrder(m_txtTitle, m_fpsData);
    setTabOrder(m_fpsData, m_settings->newtonCyclesBox());
    m_fpsData->setFocus(Qt::OtherFocusReason);
    resize(640, 420);
    showCaption();
}

void frmData::showCaption()
{
    setWindowTitle(ToQString(m_project.caption) + QStringLiteral("[*]"));
    setWindowModified(m_project.modified);
}

// A new project gets its model settings started before the panel is built from the project, so the
// panel shows them.
void frmData::createFields(Start start)
{
    if (start == Start::NewProject) {
        StartModelSettings(m_project);
    }

    m_titleArea = new QWidget(this);
    m_titleArea->setObjectName(QStringLiteral("titleArea"));
    auto* titleCaption = new QLabel(tr("Title:"), m_titleArea);
    titleCaption->setObjectName(QStringLiteral("lblTitle"));
    m_txtTitle = new EntryTextBox(m_titleArea);
    m_txtTitle->setObjectName(QStringLiteral("txtTitle"));
    m_txtTitle->setMaxLength(kMaxTitleLength);
    m_txtTitle->setText(ToQString(m_project.settings.title));
    titleCaption->setBuddy(m_txtTitle);
    // LeaveTitleBox gets both the text as it was on entering the box and as it is now.
    connect(m_txtTitle, &EntryTextBox::left, this,
            [this](const QString& entryText, const QString& text) {
                LeaveTitleBox(m_project, FromQString(entryText), FromQString(text));
                showCaption();
            });
    // The caption 60 twips right of the sheet's left edge, the box from 600.
    const int captionLeft = TwipsToPixelsX(kTitleCaptionLeft - kMarginLeft);
    // At least 600 - 120 = 480 twips, or the caption's own width plus one average character when
    // that is wider.
    titleCaption->setFixedWidth(std::max(TwipsToPixelsX(kTitleBoxLeft - kTitleCaptionLeft),
                                         titleCaption->sizeHint().width() +
                                             titleCaption->fontMetrics().averageCharWidth()));
    auto* titleLayout = new QHBoxLayout(m_titleArea);
    titleLayout->setContentsMargins(captionLeft, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(titleCaption);
    titleLayout->addWidget(m_txtTitle, 1);
    const int boxHeight =
        std::max(TwipsToPixelsY(kTitleBoxHeight), m_txtTitle->sizeHint().height());
    m_txtTitle->setFixedHeight(boxHeight);
    m_titleArea->setFixedHeight(
        std::max(boxHeight, TwipsToPixelsY(kSheetTop - kMarginTop - kSpacing)));

    m_settingsArea = new QWidget(this);
    m_settingsArea->setObjectName(QStringLiteral("settingsArea"));
    m_settings = new ModelSettingsPanel(m_project, m_settingsArea);
    connect(m_settings, &ModelSettingsPanel::settingsLeft, this, &frmData::showCaption);
    auto* settingsLayout = new QHBoxLayout(m_settingsArea);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->addWidget(m_settings);
    // F1 in the title box or the settings shows the settings topic rather than the window's.
    for (QWidget* field : {static_cast<QWidget*>(m_txtTitle), static_cast<QWidget*>(m_settings)}) {
        SetHelpTopic(field, kSettingsHelpTopic);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(TwipsToPixelsX(kMarginLeft), TwipsToPixelsY(kMarginTop),
                               TwipsToPixelsX(kMarginRight), TwipsToPixelsY(kMarginBottom));
    layout->setSpacing(TwipsToPixelsY(kSpacing));
    layout->addWidget(m_titleArea);
    // The sheet alone stretches, taking any spare height; the settings area keeps its size at the
    // left.
    layout->addWidget(m_fpsData, 1);
    layout->addWidget(m_settingsArea, 0, Qt::AlignLeft);
}

// The minimum goes on the QMdiSubWindow so it counts its frame and caption; it is set on each
// show, and only when the parent is such a sub-window.
void frmData::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The smallest size counts the sub-window's frame and caption.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        window->setMinimumSize(TwipsToPixelsX(kMinimumOuterWidth),
                               TwipsToPixelsY(kMinimumOuterHeight));
    }
}

// Members are destroyed before the QWidget base deletes the children, so without these deletes the
// view and model would outlive m_project.
frmData::~frmData()
{
    // The editors may still commit as they go; the sheet and its model go
    // while the project they show still exists.
    disconnect(m_lstType, nullptr, this, nullptr);
    disconnect(m_txtLabel, nullptr, this, nullptr);
    delete m_fpsData;
    delete m_model;
}

void frmData::createActions()
{
    m_mnuImport =
        MakeAction(this, "mnuImport", tr("&Import Data File..."), 1700, QKeySequence(tr("Ctrl+I")));
    connect(m_mnuImport, &QAction::triggered, this, [this] { importDataFile(); });
    m_mnuClose = MakeAction(this, "mnuClose", tr("&Close"), 1300);
    // Closing the sub-window, when there is one, lets its close handling run; otherwise the widget
    // closes itself.
    connect(m_mnuClose, &QAction::triggered, this, [this] {
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            window->close();
        } else {
            close();
        }
    });
    m_mnuSave = MakeAction(this, "mnuSave", tr("&Save"), 1400, QKeySequence(tr("Ctrl+S")));
    connect(m_mnuSave, &QAction::triggered, this, &frmData::save);
    m_mnuSaveAs = MakeAction(this, "mnuSaveAs", tr("Save &As..."), 1400);
    connect(m_mnuSaveAs, &QAction::triggered, this, &frmData::saveAs);

    m_mnuChangeHeader = MakeAction(this, "mnuChangeHeader", tr("Column &Properties..."), 2400);
    connect(m_mnuChangeHeader, &QAction::triggered, this, &frmData::showColumnProperties);
    m_mnuInsertRow = MakeAction(this, "mnuInsertRow", tr("Insert Row"), 2300);
    connect(m_mnuInsertRow, &QAction::triggered, this, &frmData::insertRows);
    m_mnuDeleteRow = MakeAction(this, "mnuDeleteRow", tr("Delete Row"), 2300);
    connect(m_mnuDeleteRow, &QAction::triggered, this, &frmData::deleteRows);
    m_mnuInsertColumn = MakeAction(this, "mnuInsertColumn", tr("Insert Column"), 2300);
    connect(m_mnuInsertColumn, &QAction::triggered, this, &frmData::insertColumns);
    m_mnuDeleteColumn = MakeAction(this, "mnuDeleteColumn", tr("Delete Column"), 2300);
    connect(m_mnuDeleteColumn, &QAction::triggered, this, &frmData::deleteColumns);

    m_mnuCheckData = MakeAction(this, "mnuCheckData", tr("&Check Data"), 5100);
    connect(m_mnuCheckData, &QAction::triggered, this, &frmData::checkData);
    m_mnuRun = MakeAction(this, "mnuRun", tr("&Run"), 5200, QKeySequence(tr("Ctrl+R")));
    connect(m_mnuRun, &QAction::triggered, this, &frmData::run);
    m_mnuShowResults = MakeAction(this, "mnuShowResults", tr("&Show Results"), 5300);
    connect(m_mnuShowResults, &QAction::triggered, this, &frmData::showResults);

    // Undo and redo have keys but no menu items.
    m_mnuUndo = new QAction(tr("Undo"), this);
    m_mnuUndo->setObjectName(QStringLiteral("undo"));
    m_mnuUndo->setShortcuts({QKeySequence(tr("Ctrl+Z"))});
    m_mnuRedo = new QAction(tr("Redo"), this);
    m_mnuRedo->setObjectName(QStringLiteral("redo"));
    m_mnuRedo->setShortcuts({QKeySequence(tr("Ctrl+Y")), QKeySequence(tr("Ctrl+Shift+Z"))});
    for (QAction* action : {m_mnuUndo, m_mnuRedo}) {
        // The keys work only while the focus is in this window, so each data window's undo stack
        // answers its own keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // Both start disabled and then follow the stack's canUndoChanged and canRedoChanged signals.
    m_mnuUndo->setEnabled(false);
    m_mnuRedo->setEnabled(false);
    connect(&m_undoStack, &QUndoStack::canUndoChanged, m_mnuUndo, &QAction::setEnabled);
    connect(&m_undoStack, &QUndoStack::canRedoChanged, m_mnuRedo, &QAction::setEnabled);
    // An open edit is committed before the stack moves, rather than being left in an editor over a
    // changed sheet.
    connect(m_mnuUndo, &QAction::triggered, this, [this] {
        finishEditing();
        m_undoStack.undo();
    });
    connect(m_mnuRedo, &QAction::triggered, this, [this] {
        finishEditing();
        m_undoStack.redo();
    });
}

void frmData::createMenus()
{
    QMenu* file = MakeMenu(this, "mnuFile", tr("&File"), 1000);
    // The host's shared actions sit among this window's own.
    file->addAction(m_host.newProjectAction());
    // With this window open, Open starts a second workbench.
    file->addAction(m_host.openAction());
    file->addAction(m_mnuImport);
    file->addAction(m_mnuClose);
    file->addSeparator();
    file->addAction(m_host.openTextFileAction());
    file->addSeparator();
    file->addAction(m_mnuSave);
    file->addAction(m_mnuSaveAs);
    file->addSeparator();
    file->addAction(m_host.exitAction());

    QMenu* edit = MakeMenu(this, "mnuEdit", tr("&Edit"), 2000);
    edit->addAction(m_mnuChangeHeader);
    edit->addSeparator();
    edit->addAction(m_mnuInsertRow);
    edit->addAction(m_mnuDeleteRow);
    edit->addAction(m_mnuInsertColumn);
    edit->addAction(m_mnuDeleteColumn);

    QMenu* analysis = MakeMenu(this, "mnuAnalysis", tr("&Analysis"), 5000);
    analysis->addAction(m_mnuCheckData);
    analysis->addAction(m_mnuRun);
    analysis->addSeparator();
    analysis->addAction(m_mnuShowResults);
    // The files can come and go behind the window's back (a run, another
    // program): looked for each time the menu opens.
    connect(analysis, &QMenu::aboutToShow, this,
            [this] { m_mnuShowResults->setEnabled(HasResultFiles(resultBase())); });

    QMenu* window = m_host.createWindowMenu(this);
    SetHelpTopic(window->menuAction(), 3000);
    // The host's help menu is listed but not watched here, unlike the four menus built for this
    // window.
    m_menus << file << edit << analysis << window << m_host.helpMenu();
    for (QMenu* menu : {file, edit, analysis, window}) {
        m_host.watchMenuForHelp(menu);
    }
}

void frmData::createPopupMenu()
{
    m_mnuPopup = new QMenu(this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    m_mnuPopupChangeHeader =
        MakeAction(this, "mnuPopupChangeHeader", tr("Column Properties..."), 2400);
    connect(m_mnuPopupChangeHeader, &QAction::triggered, this, &frmData::showColumnProperties);
    m_mnuPopupSep1 = new QAction(this);
    m_mnuPopupSep1->setObjectName(QStringLiteral("mnuPopupSep1"));
    m_mnuPopupSep1->setSeparator(true);
    m_mnuPopupInsertCol = MakeAction(this, "mnuPopupInsertCol", tr("Insert Column"), 2300);
    connect(m_mnuPopupInsertCol, &QAction::triggered, this, &frmData::insertColumns);
    m_mnuPopupInsertRow = MakeAction(this, "mnuPopupInsertRow", tr("Insert Row"), 2300);
    connect(m_mnuPopupInsertRow, &QAction::triggered, this, &frmData::insertRows);
    m_mnuPopupDeleteCol = MakeAction(this, "mnuPopupDeleteCol", tr("Delete Column"), 2300);
    connect(m_mnuPopupDeleteCol, &QAction::triggered, this, &frmData::deleteColumns);
    m_mnuPopupDeleteRow = MakeAction(this, "mnuPopupDeleteRow", tr("Delete Row"), 2300);
    connect(m_mnuPopupDeleteRow, &QAction::triggered, this, &frmData::deleteRows);
    m_mnuPopup->addActions({m_mnuPopupChangeHeader, m_mnuPopupSep1, m_mnuPopupInsertCol,
                            m_mnuPopupInsertRow, m_mnuPopupDeleteCol, m_mnuPopupDeleteRow});
    m_host.watchMenuForHelp(m_mnuPopup);
}

// The Edit menu's states are refreshed on every click. A click in the type row or label row over a
// column (column 1 or more) opens that header's editor; the row-number column opens neither.
void frmData::leftClick(CellRef place)
{
    const auto [row, column] = place;
    applyEditCommands(UpdateEditCommands(KindOfSelection(m_fpsData->selection())));
    if (column >= 1 && row == kTypeRow) {
        openTypeList(column);
    } else if (column >= 1 && row == kLabelRow) {
        openLabelEditor(column);
    }
}

// An ignored plan changes nothing, open editors included. Otherwise editors are finished, the cell
// may be selected, the command states are refreshed from the new selection, and the popup opens
// only where the states allow it.
void frmData::rightClick(CellRef place, const QPoint& globalPos)
{
    const RightClickPlan plan = PlanRightClick(place, m_fpsData->isSelected(place));
    if (plan.ignored) {
        return;
    }
    finishEditing();
    if (plan.selectCell) {
        m_fpsData->selectPlace(place);
    }
    const EditCommandStates states = UpdateEditCommands(KindOfSelection(m_fpsData->selection()));
    applyEditCommands(states);
    m_fpsData->setDragEnabled(plan.dragEnabled);
    if (states.popupAllowed) {
        m_mnuPopup->popup(globalPos);
    }
}

// Each field of the states is optional; a field left unset leaves its actions as they are. A popup
// entry is shown when listed and always enabled; the separator is listed like any entry.
void frmData::applyEditCommands(const EditCommandStates& states)
{
    if (states.columnProperties) {
        m_mnuChangeHeader->setEnabled(*states.columnProperties);
    }
    if (states.columnCommands) {
        m_mnuInsertColumn->setEnabled(*states.columnCommands);
        m_mnuDeleteColumn->setEnabled(*states.columnCommands);
    }
    if (states.rowCommands) {
        m_mnuInsertRow->setEnabled(*states.rowCommands);
        m_mnuDeleteRow->setEnabled(*states.rowCommands);
    }
    if (states.popupEntries) {
        const std::pair<PopupEntry, QAction*> entries[] = {
            {PopupEntry::ColumnProperties, m_mnuPopupChangeHeader},
            {PopupEntry::Separator, m_mnuPopupSep1},
            {PopupEntry::InsertColumn, m_mnuPopupInsertCol},
            {PopupEntry::InsertRow, m_mnuPopupInsertRow},
            {PopupEntry::DeleteColumn, m_mnuPopupDeleteCol},
            {PopupEntry::DeleteRow, m_mnuPopupDeleteRow},
        };
        for (const auto& [entry, action] : entries) {
            const auto& shown = *states.popupEntries;
            action->setVisible(std::find(shown.begin(), shown.end(), entry) != shown.end());
            action->setEnabled(true);
        }
    }
}

// The header cell's rectangle is in the view's coordinates and is mapped to this window's;
// HeaderEditorLeft picks the left edge from the cell, the editor's width and the window's width,
// and the top is the cell's top.
QPoint frmData::headerEditorPosition(int column, int headerRow, int editorWidth) const
{
    const QRect cell = m_fpsData->headerCellRect(column, headerRow);
    const QPoint topLeft = m_fpsData->mapTo(this, cell.topLeft());
    return QPoint(HeaderEditorLeft(topLeft.x(), cell.width(), editorWidth, width()), topLeft.y());
}

// Finishing first commits any open header editor, including one on another column, before the list
// moves; it is moved before openFor shows it.
void frmData::openTypeList(int column)
{
    finishEditing();
    m_lstType->move(headerEditorPosition(column, kTypeRow, m_lstType->width()));
    m_lstType->openFor(column, m_project.column(column).typeCode);
}

void frmData::openLabelEditor(int column)
{
    finishEditing();
    m_txtLabel->move(headerEditorPosition(column, kLabelRow, m_txtLabel->width()));
    m_txtLabel->openFor(column, ToQString(m_project.column(column).label));
}

// Order: the cell editor, the type list, the label editor, the title box, the settings.
// TypeList::commit does nothing when the list is closed.
void frmData::finishEditing()
{
    m_fpsData->finishEditing();
    m_lstType->commit();
    m_txtLabel->commit();
    m_txtTitle->finish();
    m_settings->finishEditing();
}

void frmData::insertColumns()
{
    editKeepingSelection([this](const SheetSelection& selection, CellRef active) {
        m_model->insertColumns(ColumnsToInsert(m_project.sheet, selection, active));
    });
}

void frmData::insertRows()
{
    editKeepingSelection([this](const SheetSelection& selection, CellRef active) {
        m_model->insertRows(RowsToInsert(m_project.sheet, selection, active));
    });
}

void frmData::deleteColumns()
{
    editKeepingSelection([this](const SheetSelection& selection, CellRef) {
        m_model->deleteColumns(ColumnsToDelete(m_project.sheet, selection));
    });
}

void frmData::deleteRows()
{
    editKeepingSelection([this](const SheetSelection& selection, CellRef) {
        m_model->deleteRows(RowsToDelete(m_project.sheet, selection));
    });
}

// The selection is taken after finishing edits. Example: with rows 3 to 4 selected, inserting rows
// puts the selection back on rows 3 to 4, now the new ones. Inserts receive the active cell too;
// deletes ignore it.
void frmData::editKeepingSelection(const std::function<void(const SheetSelection&, CellRef)>& edit)
{
    finishEditing();
    // The selection stays where it was, as in spreadsheets: after an insert
    // it holds the new rows or columns, after a delete the ones that moved up.
    const SheetSelection selection = m_fpsData->selection();
    const CellRef active = m_fpsData->activeCell();
    edit(selection, active);
    m_fpsData->setSelection(selection, active);
}

// The menu calls this with the default path. A SecondInstance step starts another workbench with
// "/i" and returns at once; Read performs the import and yields the next step; CloseWindow closes
// the sub-window, or the widget when there is none.
void frmData::importDataFile(const QString& path)
{
    finishEditing();
    WorkbenchImportUi ui(m_services, m_host.ownerWidget());
    const ImportChoice choice = ChooseImport(FromQString(path), m_services.program.directory,
                                             m_project, ui, m_services.workbooks);
    ImportStep next = choice.step;
    if (next == ImportStep::SecondInstance) {
        StartSecondInstance(m_services, QStringLiteral("/i"));
        return;
    }
    if (next == ImportStep::Read) {
        next = readImport(choice, ui);
    }
    if (next == ImportStep::CloseWindow) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            frame->close();
        } else {
            close();
        }
    }
    // Also when the window is closing: the user may keep it at the save
    // question, under the name the import gave the project.
    showCaption();
}

// Sequence: painting off, model refill begun, busy pointer on, column widths set for delimited and
// fixed-width files, the import, pointer off, progress ended, row numbers sized to the last row
// with data after a good import that found data, refill ended, painting on, then FinishImport.
// Once the sheet holds any data the Import command is disabled.
ImportStep frmData::readImport(const ImportChoice& choice, WorkbenchImportUi& ui)
{
    // Painting waits while the sheet is replaced; the progress dialog's events
    // must not reach a half-filled model.
    m_fpsData->setUpdatesEnabled(false);
    m_model->beginRefill();
    m_services.ui.setBusyPointer(true);
    if (choice.plan.kind == ImportKind::Delimited || choice.plan.kind == ImportKind::Fixed) {
        m_fpsData->setColumnWidthInCharacters(kImportedColumnCharacters);
    }
    const ImportedFile outcome =
        ImportPlannedFile(choice.plan, m_project, ui, m_services.workbooks);
    m_services.ui.setBusyPointer(false);
    ui.endProgress();
    if (outcome.ok && !outcome.noData) {
        m_fpsData->setRowNumberWidth(ImportedRowNumberWidth(m_project.sheet.lastRowWithData()));
    }
    m_model->endRefill();
    m_fpsData->setUpdatesEnabled(true);
    const ImportStep next = FinishImport(choice, outcome, m_project, ui);
    if (!IsSheetEmpty(m_project)) {
        m_mnuImport->setEnabled(false);
    }
    return next;
}

void frmData::checkData()
{
    finishEditing();
    CheckProject(m_project, m_services, m_host);
    // A project without a name is now Untitled.bdc in the program folder.
    showCaption();
}

// The base defaults to the run's planned result base; a result file whose last four characters
// equal kSummaryExtension, with at least one character before them, gives its name without them as
// the base, and the last such file wins.
void frmData::run()
{
    finishEditing();
    const RunOutcome outcome = RunProject(m_project, m_services, m_host);
    showCaption();
    // Beside the ".out" viewer, the results as tables and pictures; not
    // after a run the user stopped, whose files are incomplete.
    if (outcome.end == RunEnd::EngineRan && !outcome.stopped) {
        std::string base = outcome.paths.resultBase;
        for (const std::string& file : outcome.resultFiles) {
            if (file.size() > 4 && file.compare(file.size() - 4, 4, kSummaryExtension) == 0) {
                base = file.substr(0, file.size() - 4);
            }
        }
        OpenResults(m_services, m_host, ToQString(base));
    }
}

// A project never saved has no file name and so an empty base; otherwise PlanRunPaths derives it
// from the file name and the program folder.
std::string frmData::resultBase() const
{
    if (m_project.fileName.empty()) {
        return {};
    }
    return PlanRunPaths(m_project.fileName, m_services.program.directory).resultBase;
}

// OpenResults failing, as when no result files exist, gives an information message instead.
void frmData::showResults()
{
    finishEditing();
    const std::string base = resultBase();
    if (!OpenResults(m_services, m_host, ToQString(base))) {
        ShowMessage(m_services.ui,
                    tr("The project has no result files yet: run the analysis first."), QString(),
                    PromptIcon::Information);
    }
}

// The active cell's column must lie from 1 to columnCount, otherwise nothing opens. The dialog is
// centred on the mouse pointer and runs modally; only OK applies its choice, through the model.
void frmData::showColumnProperties()
{
    finishEditing();
    const int column = m_fpsData->activeCell().column;
    if (column < 1 || column > m_project.columnCount()) {
        return;
    }
    frmColProps dialog(m_services, ColumnPropertiesOf(m_project, column), this);
    dialog.centerOn(QCursor::pos());
    if (dialog.exec() == QDialog::Accepted) {
        m_model->applyColumnProperties(column, dialog.chosen());
        showCaption();
    }
}

// Returns true only when the project was written. A project that needs a name goes through saveAs;
// a failed write shows the reason and leaves the modified flag set.
bool frmData::save()
{
    finishEditing();
    if (SaveNeedsSaveAs(m_project.fileName, m_project.caption, m_project.namedAfterImport)) {
        return saveAs();
    }
    if (const Result saved = saveTo(m_project.fileName); !saved.ok) {
        showSaveFailure(saved.message);
        return false;
    }
    m_project.modified = false;
    showCaption();
    return true;
}

// An empty path means the dialog was cancelled, giving false. The project's file name changes only
// after a successful write.
bool frmData::saveAs()
{
    finishEditing();
    const QString path =
        ShowSaveDialog(m_services.fileDialogs, m_services.ui, tr("BRV Data and Configuration"),
                       QStringLiteral("bdc"), ToQString(SaveAsDefaultName(m_project.fileName)),
                       true, tr("Save As"), QStringLiteral("BRV files (*.bdc)|*.bdc"),
                       kDialogPlaceOwner, m_host.ownerWidget());
    if (path.isEmpty()) {
        return false;
    }
    // A failed save keeps the project's name, its old file and its changes.
    if (const Result saved = saveTo(FromQString(path)); !saved.ok) {
        showSaveFailure(saved.message);
        return false;
    }
    SetFileName(m_project, FromQString(path));
    m_project.modified = false;
    showCaption();
    return true;
}

// The busy pointer is held for the whole write, ending as the function returns.
Result frmData::saveTo(const std::string& path)
{
    const BusyPointer busy(m_services.ui);
    return SaveProject(m_project, path, m_faults);
}

void frmData::showSaveFailure(const std::string& reason)
{
    ShowMessage(m_services.ui, tr("Save failed.") + MessageDetails(reason), tr("Brevol"),
                PromptIcon::Exclamation);
}

// True when there are no changes, when the answer is No, or when it is Yes and the save succeeds;
// Cancel or a failed save keeps the window open. The sub-window is made active first and Yes is
// the default answer.
bool frmData::readyToClose()
{
    finishEditing();
    if (!m_project.modified) {
        return true;
    }
    // The question is about this window: show it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            area->setActiveSubWindow(sub);
        }
    }
    switch (ShowMessage(m_services.ui, ToQString(CloseQuestion(m_project.caption)),
                        QString::fromLatin1(kCloseQuestionTitle), PromptIcon::Question,
                        PromptButtons::YesNoCancel, PromptAnswer::Yes)) {
    case PromptAnswer::Yes:
        return save();
    case PromptAnswer::No:
        return true;
    default:
        return false;
    }
}

// Ignoring the event keeps the window open.
void frmData::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace brevol
