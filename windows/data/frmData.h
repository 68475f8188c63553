#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"
#include "project/Project.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/frame/MdiChild.h"
#include "windows/frame/WindowHost.h"
#include "windows/rules/DataSheetSelection.h"

#include <QUndoStack>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;

namespace brevol {

class DataSheetModel;
class DataSheetView;
class EntryTextBox;
class LabelEditor;
class ModelSettingsPanel;
class TypeList;
class WorkbenchImportUi;
struct ImportChoice;
enum class ImportStep;

// The data window: the one window that owns the instance's project. The
// sheet (`fpsData`) fills it between the title box (`txtTitle`) above and
// the settings area below (ModelSettingsPanel: Newton cycles, factors,
// factor names); the sheet and the title box follow the window's size, the
// settings area stays below the sheet. Over the sheet's header rows it opens
// the type list (`lstType`) and the label editor (`txtLabel`); its menus and
// the sheet's pop-up menu (`mnuPopup`) carry the editing commands, enabled by
// the kind of selection the last click made, the project-file commands, the
// column properties dialog and the analysis. Sheet edits can be undone with
// Ctrl+Z and redone with Ctrl+Y or Ctrl+Shift+Z. Closing a modified project
// asks whether to save it.
class frmData : public QWidget, public MdiChild
{
    Q_OBJECT

public:
    // How the project came: a new one (the factors box's steps run once, not
    // marking it modified) or one read from a file (its settings are shown
    // as they were stored).
    enum class Start
    {
        NewProject,
        OpenedFile
    };

    // `host` shows the windows it opens and shares its commands; `faults` is
    // where the saves' file steps may fail (tests), the real file system by
    // default.
    frmData(Project project, WorkbenchServices& services, WindowHost& host,
            Start start = Start::NewProject, FileFaults& faults = NoFileFaults(),
            QWidget* parent = nullptr);
    ~frmData() override;

    Project& project() { return m_project; }
    QList<QMenu*> childMenus() const override { return m_menus; }

    // The close question: Yes saves (a cancelled or failed save keeps the
    // window), No closes without saving, Cancel keeps it.
    bool readyToClose() override;

    // The Save and Save As commands; true when the project was written.
    bool save();
    bool saveAs();

    // "&Import Data File..." (disabled once the sheet holds data).
    QAction* importAction() const { return m_mnuImport; }
    // The import command: fills the empty sheet from `path` (empty: the user
    // chooses the file), or starts a second workbench when the sheet holds
    // data. A cancelled or failed import closes this window.
    void importDataFile(const QString& path = QString());

    DataSheetView* sheet() const { return m_fpsData; }
    DataSheetModel* sheetModel() const { return m_model; }
    TypeList* typeList() const { return m_lstType; }
    LabelEditor* labelEditor() const { return m_txtLabel; }
    QMenu* popupMenu() const { return m_mnuPopup; }
    QUndoStack& undoStack() { return m_undoStack; }

    // The title box above the sheet and the settings area below it.
    QWidget* titleArea() const { return m_titleArea; }
    QWidget* settingsArea() const { return m_settingsArea; }
    EntryTextBox* titleBox() const { return m_txtTitle; }
    ModelSettingsPanel* settingsPanel() const { return m_settings; }

    // Ends whatever edit is open - a cell's, the type list's, the label
    // editor's - keeping what was entered; the commands that read the whole
    // project (check, save, run) call it first.
    void finishEditing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reads the chosen file into the sheet and lays the sheet out for it.
    ImportStep readImport(const ImportChoice& choice, WorkbenchImportUi& ui);
    void createFields(Start start);
    void createActions();
    void createMenus();
    void createPopupMenu();

    void leftClick(CellRef place);
    void rightClick(CellRef place, const QPoint& globalPos);
    void applyEditCommands(const EditCommandStates& states);
    void openTypeList(int column);
    void openLabelEditor(int column);
    QPoint headerEditorPosition(int column, int headerRow, int editorWidth) const;

    void insertColumns();
    void insertRows();
    void deleteColumns();
    void deleteRows();
    void editKeepingSelection(const std::function<void(const SheetSelection&, CellRef)>& edit);
    void checkData();
    void run();
    void showResults();
    std::string resultBase() const;
    void showColumnProperties();
    // Saves under the wait cursor, for a large project takes a moment.
    Result saveTo(const std::string& path);
    void showSaveFailure(const std::string& reason);
    // The project's caption with Qt's modified mark, shown while the project
    // holds unsaved changes.
    void showCaption();

    WorkbenchServices& m_services;
    WindowHost& m_host;
    FileFaults& m_faults;
    Project m_project;
    QUndoStack m_undoStack;
    DataSheetModel* m_model = nullptr;
    DataSheetView* m_fpsData = nullptr;
    TypeList* m_lstType = nullptr;
    LabelEditor* m_txtLabel = nullptr;
    QWidget* m_titleArea = nullptr;
    QWidget* m_settingsArea = nullptr;
    EntryTextBox* m_txtTitle = nullptr;
    ModelSettingsPanel* m_settings = nullptr;

    QList<QMenu*> m_menus;
    QAction* m_mnuImport = nullptr;
    QAction* m_mnuClose = nullptr;
    QAction* m_mnuSave = nullptr;
    QAction* m_mnuSaveAs = nullptr;
    QAction* m_mnuChangeHeader = nullptr;
    QAction* m_mnuInsertRow = nullptr;
    QAction* m_mnuDeleteRow = nullptr;
    QAction* m_mnuInsertColumn = nullptr;
    QAction* m_mnuDeleteColumn = nullptr;
    QAction* m_mnuCheckData = nullptr;
    QAction* m_mnuRun = nullptr;
    QAction* m_mnuShowResults = nullptr;
    QAction* m_mnuUndo = nullptr;
    QAction* m_mnuRedo = nullptr;

    QMenu* m_mnuPopup = nullptr;
    QAction* m_mnuPopupChangeHeader = nullptr;
    QAction* m_mnuPopupSep1 = nullptr;
    QAction* m_mnuPopupInsertCol = nullptr;
    QAction* m_mnuPopupInsertRow = nullptr;
    QAction* m_mnuPopupDeleteCol = nullptr;
    QAction* m_mnuPopupDeleteRow = nullptr;
};

} // namespace brevol
