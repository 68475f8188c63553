#pragma once

#include "windows/common/WorkbenchServices.h"
#include "windows/frame/MdiChild.h"
#include "windows/frame/WindowHost.h"
#include "windows/viewer/PlainTextFile.h"

#include <QWidget>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace brevol {

class ViewerTextBox;

// A child window showing one text file: the engine's output and the data
// check's report in output mode (read-only; saved only as a copy), any text
// file the user opens in text mode (editable; saved in place).
class frmTextFileViewer : public QWidget, public MdiChild
{
    Q_OBJECT

public:
    enum class Mode
    {
        Output,
        Text
    };

    frmTextFileViewer(WorkbenchServices& services, WindowHost& host, QWidget* parent = nullptr);

    // Loads the file; a file that cannot be read leaves the viewer without a
    // file name, with an empty caption and a line saying so.
    void setFileName(const QString& path);
    QString fileName() const { return m_fileName; }

    // Makes the text editable and its Save button save in place.
    void setTextMode();
    Mode mode() const { return m_mode; }

    QString text() const;
    QPlainTextEdit* textBox() const;
    // Whether the text differs from the file as loaded or last saved here.
    bool hasUnsavedEdits() const;

    QList<QMenu*> childMenus() const override { return m_menus; }
    // Edited text asks whether to save it: Yes saves (a cancelled or failed
    // save answers false), No drops the edits, Cancel answers false.
    bool readyToClose() override;

    // The commands of the viewer's File menu and buttons.
    bool save();
    bool saveAs();
    void closeViewer();
    void print();
    void printSetup();

    // "Open Text File": asks for a file and opens it in text mode in a new
    // viewer of `host`; nullptr when nothing was opened.
    static frmTextFileViewer* openTextFile(WorkbenchServices& services, WindowHost& host);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void updateModeControls();
    bool writeTextTo(const QString& path);
    bool confirmOverwrite(const QString& target);
    PromptAnswer askToSave(PromptButtons buttons);
    void closeWindow();

    WorkbenchServices& m_services;
    WindowHost& m_host;
    Mode m_mode = Mode::Output;
    QString m_fileName;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QString m_savedText; // the text as loaded or last saved in place

    ViewerTextBox* m_rtxText = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QAction* m_mnuPrintSetup = nullptr;
    QAction* m_mnuPrint = nullptr;
    QAction* m_mnuSave = nullptr;
    QAction* m_mnuSaveAs = nullptr;
    QAction* m_mnuClose = nullptr;
    QList<QMenu*> m_menus;
};

// Opens an existing text file in a new viewer in output mode, inside `host`.
// A missing file opens nothing and says nothing.
frmTextFileViewer* OpenInViewer(WorkbenchServices& services, WindowHost& host, const QString& path);

} // namespace brevol
