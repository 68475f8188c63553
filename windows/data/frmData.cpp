#include "windows/data/frmData.h"

#include "project/DataCheck.h"
#include "project/SheetEditing.h"
#include "project/SheetLayout.h"
#include "support/FileFaults.h"
#include "support/ProgramInfo.h"
#include "windows/common/CoreText.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/common/MessageBoxes.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/LabelEditor.h"
#include "windows/data/TypeList.h"
#include "windows/frame/frmBrevol.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace brevol {

namespace {

// Space around the sheet, in twips.
constexpr int kMarginTwips = 60;

QAction* MakeAction(QObject* parent, const char* objectName, const QString& caption, int helpTopic,
                    const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    SetHelpTopic(action, helpTopic);
    return action;
}

QMenu* MakeMenu(QWidget* parent, const char* objectName, const QString& caption, int helpTopic)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QLatin1String(objectName));
    SetHelpTopic(menu->menuAction(), helpTopic);
    return menu;
}

} // namespace

frmData::frmData(Project project, WorkbenchServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_project(std::move(project))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmData"));
    setWindowTitle(ToQString(m_project.caption));

    m_model = new DataSheetModel(m_project, m_undoStack, this);
    m_fpsData = new DataSheetView(this);
    m_fpsData->setSheetModel(m_model);
    connect(m_fpsData, &DataSheetView::cellClicked, this, &frmData::leftClick);
    connect(m_fpsData, &DataSheetView::cellRightClicked, this, &frmData::rightClick);

    m_titleArea = new QWidget(this);
    m_titleArea->setObjectName(QStringLiteral("titleArea"));
    m_titleArea->hide();
    m_settingsArea = new QWidget(this);
    m_settingsArea->setObjectName(QStringLiteral("settingsArea"));
    m_settingsArea->hide();
    auto* layout = new QVBoxLayout(this);
    const int marginX = TwipsToPixelsX(kMarginTwips);
    const int marginY = TwipsToPixelsY(kMarginTwips);
    layout->setContentsMargins(marginX, marginY, marginX, marginY);
    layout->setSpacing(marginY);
    layout->addWidget(m_titleArea);
    layout->addWidget(m_fpsData, 1);
    layout->addWidget(m_settingsArea);

    // The header editors float over the sheet, above everything else.
    m_lstType = new TypeList(this);
    connect(m_lstType, &TypeList::committed, this, [this](int column, int typeIndex) {
        const bool keepFocus =
            !QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget());
        m_model->commitType(column, typeIndex);
        if (keepFocus) {
            m_fpsData->setFocus(Qt::OtherFocusReason);
        }
    });
    m_txtLabel = new LabelEditor(this);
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
    connect(m_txtLabel, &LabelEditor::cancelled, this, labelDone);

    createActions();
    createMenus();
    createPopupMenu();
    m_fpsData->setFocus(Qt::OtherFocusReason);
    resize(640, 420);
}

frmData::~frmData()
{
    // The editors may still commit as they go; the sheet and its model go
    // while the project they show still exists.
    disconnect(m_lstType, nullptr, this, nullptr);
    disconnect(m_txtLabel, nullptr, this, nullptr);
    delete m_fpsData;
    delete m_model;
}

frmData* frmData::find()
{
    const frmBrevol* frame = frmBrevol::instance();
    if (!frame) {
        return nullptr;
    }
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
        if (auto* data = qobject_cast<frmData*>(window->widget())) {
            return data;
        }
    }
    return nullptr;
}

void frmData::createActions()
{
    // The import, the project file commands, the column properties dialog and
    // the run are wired by the parts that bring them.
    m_mnuImport =
        MakeAction(this, "mnuImport", tr("&Import Data File..."), 1700, QKeySequence(tr("Ctrl+I")));
    m_mnuClose = MakeAction(this, "mnuClose", tr("&Close"), 1300);
    connect(m_mnuClose, &QAction::triggered, this, [this] {
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            window->close();
        } else {
            close();
        }
    });
    m_mnuSave = MakeAction(this, "mnuSave", tr("&Save"), 1400, QKeySequence(tr("Ctrl+S")));
    m_mnuSaveAs = MakeAction(this, "mnuSaveAs", tr("Save &As..."), 1400);

    m_mnuChangeHeader = MakeAction(this, "mnuChangeHeader", tr("Column &Properties..."), 2400);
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

    // Undo and redo have keys but no menu items.
    m_mnuUndo = new QAction(tr("Undo"), this);
    m_mnuUndo->setObjectName(QStringLiteral("undo"));
    m_mnuUndo->setShortcuts({QKeySequence(tr("Ctrl+Z"))});
    m_mnuRedo = new QAction(tr("Redo"), this);
    m_mnuRedo->setObjectName(QStringLiteral("redo"));
    m_mnuRedo->setShortcuts({QKeySequence(tr("Ctrl+Y")), QKeySequence(tr("Ctrl+Shift+Z"))});
    for (QAction* action : {m_mnuUndo, m_mnuRedo}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    m_mnuUndo->setEnabled(false);
    m_mnuRedo->setEnabled(false);
    connect(&m_undoStack, &QUndoStack::canUndoChanged, m_mnuUndo, &QAction::setEnabled);
    connect(&m_undoStack, &QUndoStack::canRedoChanged, m_mnuRedo, &QAction::setEnabled);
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
    frmBrevol* frame = frmBrevol::instance();
    QMenu* file = MakeMenu(this, "mnuFile", tr("&File"), 1000);
    if (frame) {
        file->addAction(frame->newProjectAction());
    }
    file->addAction(m_mnuImport);
    file->addAction(m_mnuClose);
    file->addSeparator();
    if (frame) {
        file->addAction(frame->openTextFileAction());
        file->addSeparator();
    }
    file->addAction(m_mnuSave);
    file->addAction(m_mnuSaveAs);
    if (frame) {
        file->addSeparator();
        file->addAction(frame->exitAction());
    }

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

    m_menus << file << edit << analysis;
    if (frame) {
        QMenu* window = frame->createWindowMenu(this);
        SetHelpTopic(window->menuAction(), 3000);
        m_menus << window << frame->helpMenu();
        for (QMenu* menu : {file, edit, analysis, window}) {
            frame->watchMenuForHelp(menu);
        }
    }
}

void frmData::createPopupMenu()
{
    m_mnuPopup = new QMenu(this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    m_mnuPopupChangeHeader =
        MakeAction(this, "mnuPopupChangeHeader", tr("Column Properties..."), 2400);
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
    if (frmBrevol* frame = frmBrevol::instance()) {
        frame->watchMenuForHelp(m_mnuPopup);
    }
}

void frmData::leftClick(int column, int row)
{
    applyEditCommands(UpdateEditCommands(KindOfSelection(m_fpsData->selection())));
    if (column >= 1 && row == kTypeRow) {
        openTypeList(column);
    } else if (column >= 1 && row == kLabelRow) {
        openLabelEditor(column);
    }
}

void frmData::rightClick(int column, int row, const QPoint& globalPos)
{
    const RightClickPlan plan = PlanRightClick(column, row, m_fpsData->isSelected(column, row));
    if (plan.ignored) {
        return;
    }
    finishEditing();
    if (plan.selectCell) {
        m_fpsData->selectPlace(column, row);
    }
    const EditCommandStates states = UpdateEditCommands(KindOfSelection(m_fpsData->selection()));
    applyEditCommands(states);
    m_fpsData->setDragEnabled(plan.dragEnabled);
    if (states.popupAllowed) {
        m_mnuPopup->popup(globalPos);
    }
}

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

QPoint frmData::headerEditorPosition(int column, int headerRow, int editorWidth) const
{
    const QRect cell = m_fpsData->headerCellRect(column, headerRow);
    const QPoint topLeft = m_fpsData->mapTo(this, cell.topLeft());
    return QPoint(HeaderEditorLeft(topLeft.x(), cell.width(), editorWidth, width()), topLeft.y());
}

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

void frmData::finishEditing()
{
    m_fpsData->finishEditing();
    m_lstType->commit();
    m_txtLabel->commit();
}

void frmData::insertColumns()
{
    editKeepingSelection([this](const SheetSelection& selection, ActiveCell active) {
        m_model->insertColumns(ColumnsToInsert(m_project.sheet, selection, active));
    });
}

void frmData::insertRows()
{
    editKeepingSelection([this](const SheetSelection& selection, ActiveCell active) {
        m_model->insertRows(RowsToInsert(m_project.sheet, selection, active));
    });
}

void frmData::deleteColumns()
{
    editKeepingSelection([this](const SheetSelection& selection, ActiveCell) {
        m_model->deleteColumns(ColumnsToDelete(m_project.sheet, selection));
    });
}

void frmData::deleteRows()
{
    editKeepingSelection([this](const SheetSelection& selection, ActiveCell) {
        m_model->deleteRows(RowsToDelete(m_project.sheet, selection));
    });
}

void frmData::editKeepingSelection(
    const std::function<void(const SheetSelection&, ActiveCell)>& edit)
{
    finishEditing();
    // The selection stays where it was, as in spreadsheets: after an insert
    // it holds the new rows or columns, after a delete the ones that moved up.
    const SheetSelection selection = m_fpsData->selection();
    const ActiveCell active = m_fpsData->activeCell();
    edit(selection, active);
    m_fpsData->setSelection(selection, active);
}

void frmData::checkData()
{
    finishEditing();
    const DataCheckResult result =
        CheckData(m_project, ProgramDirectory(), true, m_services.ui, NoFileFaults());
    // A project without a name is now Untitled.bdc in the program folder.
    setWindowTitle(ToQString(m_project.caption));
    if (!result.ok) {
        ShowMessage(m_services.ui, ToQString(result.message), QString(), PromptIcon::Exclamation);
        return;
    }
    if (result.showReport) {
        OpenInViewer(m_services, ToQString(result.reportPath));
    }
}

} // namespace brevol
