#pragma once

#include "windows/common/WorkbenchServices.h"
#include "windows/frame/WindowHost.h"
#include "windows/rules/WindowPlacement.h"

#include <QMainWindow>
#include <QMdiSubWindow>

class QAction;
class QMdiArea;
class QMenu;

namespace brevol {

class MenuHelpKey;
class frmData;
class frmTextFileViewer;

// The main frame: a multiple-document window hosting the data window and the
// text viewers. It shows its own File and Help menus only while no child is
// open; an active child's menus take their place. It remembers its position
// and state under the settings section "Main". It hands `services` to every
// window it opens, and itself as their host.
class frmBrevol : public QMainWindow, public WindowHost
{
    Q_OBJECT

public:
    explicit frmBrevol(WorkbenchServices& services, QWidget* parent = nullptr);
    ~frmBrevol() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    WorkbenchServices& services() const { return m_services; }

    QMdiSubWindow* addChild(QWidget* child) override;
    QList<QWidget*> childWindows() const override;
    QWidget* ownerWidget() override { return this; }
    // The text viewers the frame hosts, in the order they were opened.
    QList<frmTextFileViewer*> viewerWindows() const;
    // The data window, when one is open.
    frmData* dataWindow() const;

    QAction* exitAction() const override { return m_mnuExit; }
    QAction* newProjectAction() const override { return m_newProject; }
    QAction* openTextFileAction() const override { return m_openTextFile; }
    QAction* openAction() const override { return m_mnuOpen; } // "&Open BDC..."
    // The Help menu, shown by the frame and by every child window.
    QMenu* helpMenu() const override { return m_mnuHelp; }
    QMenu* createWindowMenu(QWidget* parent) override;
    void watchMenuForHelp(QMenu* menu) override;

    // The position and size in the normal state (the last one it had while
    // maximised or minimised), in twips.
    WindowRect normalRect() const;

    // Moves a frame that opened in the normal state `instance` title-bar
    // heights right and down (up and left where that does not fit), so that
    // another running workbench (number `instance`, counting from 0) does not
    // hide under it or it under that one.
    void offsetAsInstance(int instance);

    // What a workbench does with the argument another one started it with:
    // New Project's opens an empty project in front of every other window;
    // any other argument is ignored (SecondInstance.h).
    void startWith(const QString& argument);

    // Asks every child whether it may close (MdiChild::readyToClose) and
    // closes them all once all have agreed; false, with every window kept,
    // when one answered Cancel.
    bool closeAllChildren();

    // A data window with a new project ("Untitled").
    frmData* newDataWindow();
    // A data window with the project of a file; on failure "Cannot open
    // file." and no window. A project with data cannot import into it. One
    // project per workbench: with a data window open, it says so and opens
    // nothing.
    frmData* openProjectFile(const QString& path);
    // A file dropped on the frame: a project file opens as the Open command
    // opens it, another file is imported, each with its second-instance rule
    // when a data window is open; its folder is where the next file dialog
    // starts.
    void openDroppedFile(const QString& path);
    // The import command: into the data window, or into a new one when none
    // is open. An empty path lets the user choose the file.
    void importDataFile(const QString& path = QString());

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createMenus();
    void readSettings();
    void writeSettings();
    void updateMenus();
    void fillWindowMenu(QMenu* menu);
    void recordNormalRect(bool store);

    void openProject();

    WorkbenchServices& m_services;
    QMdiArea* m_mdiArea = nullptr;
    MenuHelpKey* m_helpKey = nullptr;
    WindowRect m_normalRect;
    bool m_restoring = true;

    QMenu* m_mnuFile = nullptr;
    QMenu* m_mnuHelp = nullptr;
    QMenu* m_mnuWeb = nullptr;
    QAction* m_mnuNew = nullptr;
    QAction* m_mnuOpen = nullptr;
    QAction* m_mnuImport = nullptr;
    QAction* m_mnuExit = nullptr;
    QAction* m_mnuContents = nullptr;
    QAction* m_mnuUserPDF = nullptr;
    QAction* m_mnuWebHLV = nullptr;
    QAction* m_mnuWebHome = nullptr;
    QAction* m_mnuSupport = nullptr;
    QAction* m_mnuAbout = nullptr;
    QAction* m_newProject = nullptr;
    QAction* m_openTextFile = nullptr;
};

} // namespace brevol
