/*
 * Runs the workbench's main window, which hosts child windows in a QMdiArea and builds its own
 * File and Help actions and menus. updateMenus swaps the menu bar between those menus and the
 * active child's. It runs when a sub-window is activated, after each addChild and, queued, after a
 * sub-window is destroyed. Opening a project, importing and dropping a file all check dataWindow()
 * first: they reuse that window, or hand the work to a second instance when another project is
 * asked for. Move and resize events track the normal-state rectangle in twips, and closeEvent
 * saves it with the window state once closeAllChildren has let every child agree.
 */
#include "windows/frame/frmBrevol.h"

#include "project/ProjectFile.h"
#include "project/ProjectOperations.h"
#include "support/BusyPointer.h"
#include "support/Settings.h"
#include "windows/common/ContextHelpKey.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/common/MessageBoxes.h"
#include "windows/common/SecondInstance.h"
#include "windows/data/frmData.h"
#include "windows/frame/MdiChild.h"
#include "windows/frame/ProjectFileProgressDialog.h"
#include "windows/help/HelpCommands.h"
#include "windows/rules/FileDialogRules.h"
#include "windows/rules/FileMenuRules.h"
#include "windows/rules/WindowPlacement.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStyle>

namespace brevol {

namespace {

// The frame never gets smaller than this in its normal state.
constexpr int kMinimumWidthTwips = 5000;
constexpr int kMinimumHeightTwips = 3000;

// F1 in the frame, and in a child without a topic of its own.
constexpr int kFrameHelpTopic = 3000;

// The one local file a drag carries, or empty: a drag of several files, of a
// folder or of something else is not taken.
QString DroppedFilePath(const QMimeData* mime)
{
    // Exactly one URL is taken; a drag of two or more files returns empty here.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) {
        return {};
    }
    const QUrl url = mime->urls().constFirst();
    // isFile() is false for folders and for paths that do not exist, so neither is ever accepted.
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) {
        return {};
    }
    // The rest of the program gets native separators; on Windows "C:/data/a.txt" becomes
    // "C:\data\a.txt".
    return QDir::toNativeSeparators(url.toLocalFile());
}

// Makes an action owned by `parent`; a helpTopic of 0 gives the action no F1 topic of its own, as
// for the two web links and Technical Support.
QAction* MakeAction(QObject* parent, const char* objectName, const QString& caption,
                    int helpTopic = 0, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    if (helpTopic != 0) {
        SetHelpTopic(action, helpTopic);
    }
    return action;
}

} // namespace

// The order of steps matters. The help key must exist before createMenus watches menus with it,
// and the menus before updateMenus puts them in the bar. readSettings runs last and clears
// m_restoring, so resize and move events before then do not overwrite the stored position.
frmBrevol::frmBrevol(WorkbenchServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmBrevol"));
    setWindowTitle(tr("Brevol"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // Also fires with no sub-window when activation leaves every child, so the bar is rechecked
    // then too.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmBrevol::updateMenus);

    m_helpKey = new MenuHelpKey(m_services, this);
    SetHelpTopic(this, kFrameHelpTopic);
    new ContextHelpKey(m_services, this);
    createActions();
    createMenus();
    updateMenus();
    readSettings();
}

frmBrevol::~frmBrevol()
{
    // Children closing with the frame must not rebuild its menus.
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

void frmBrevol::createActions()
{
    // m_newProject below has the same Ctrl+N. This action sits in the frame's File menu, which is
    // in the bar only while no MdiChild is active.
    m_mnuNew = MakeAction(this, "mnuNew", tr("&New BDC file"), 1100, QKeySequence(tr("Ctrl+N")));
    connect(m_mnuNew, &QAction::triggered, this, &frmBrevol::newDataWindow);
    m_mnuOpen = MakeAction(this, "mnuOpen", tr("&Open BDC..."), 1200, QKeySequence(tr("Ctrl+O")));
    connect(m_mnuOpen, &QAction::triggered, this, &frmBrevol::openProject);
    m_mnuImport =
        MakeAction(this, "mnuImport", tr("&Import Data File..."), 1700, QKeySequence(tr("Ctrl+I")));
    // importDataFile takes a path, and triggered would pass a bool; the lambda calls it with the
    // default empty path, so the user chooses the file.
    connect(m_mnuImport, &QAction::triggered, this, [this] { importDataFile(); });
    // Its topic is the data window's; the frame's own File menu gives none.
    m_mnuExit = MakeAction(this, "mnuExit", tr("E&xit"), 1300);
    // Goes through closeEvent, so Exit asks every child exactly as the frame's close button does.
    connect(m_mnuExit, &QAction::triggered, this, &QWidget::close);

    m_mnuContents = MakeAction(this, "mnuContents", tr("&Contents"), 4100);
    connect(m_mnuContents, &QAction::triggered, this,
            [this] { ShowHelpContents(m_services, this); });
    m_mnuUserPDF = MakeAction(this, "mnuUserPDF", tr("&Getting Started Guide"), 4500);
    connect(m_mnuUserPDF, &QAction::triggered, this,
            [this] { OpenGettingStartedGuide(m_services); });
    m_mnuWebHLV = MakeAction(this, "mnuWebHLV", tr("&Orrin Institute"));
    connect(m_mnuWebHLV, &QAction::triggered, this, [this] { OpenInstituteWebSite(m_services); });
    m_mnuWebHome = MakeAction(this, "mnuWebHome", tr("&Knotwork Programs"));
    connect(m_mnuWebHome, &QAction::triggered, this,
            [this] { OpenProgramFamilyWebSite(m_services); });
    m_mnuSupport = MakeAction(this, "mnuSupport", tr("&Technical Support"));
    connect(m_mnuSupport, &QAction::triggered, this,
            [this] { ShowAboutBox(m_services, AboutForm::Support, this); });
    m_mnuAbout = MakeAction(this, "mnuAbout", tr("&About Brevol"), 4700);
    connect(m_mnuAbout, &QAction::triggered, this,
            [this] { ShowAboutBox(m_services, AboutForm::About, this); });

    // Commands of the child windows' File menus that do not depend on which
    // child is active.
    m_newProject =
        MakeAction(this, "mnuNewProject", tr("&New Project"), 1100, QKeySequence(tr("Ctrl+N")));
    // New Project opens nothing here. It starts another workbench with kNewProjectArgument, which
    // that instance's startWith turns into a new data window.
    connect(m_newProject, &QAction::triggered, this,
            [this] { StartSecondInstance(m_services, kNewProjectArgument); });
    m_openTextFile = MakeAction(this, "mnuOpenTextFile", tr("Open &Text File..."), 1600);
    connect(m_openTextFile, &QAction::triggered, this,
            [this] { frmTextFileViewer::openTextFile(m_services, *this); });
}

void frmBrevol::createMenus()
{
    m_mnuFile = new QMenu(tr("&File"), this);
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    SetHelpTopic(m_mnuFile->menuAction(), 1000);
    m_mnuFile->addAction(m_mnuNew);
    m_mnuFile->addAction(m_mnuOpen);
    m_mnuFile->addAction(m_mnuImport);
    m_mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSep4"));
    m_mnuFile->addAction(m_mnuExit);

    m_mnuHelp = new QMenu(tr("&Help"), this);
    m_mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    SetHelpTopic(m_mnuHelp->menuAction(), 4000);
    m_mnuHelp->addAction(m_mnuContents);
    m_mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    m_mnuHelp->addAction(m_mnuUserPDF);
    m_mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));
    // The submenu is owned by the Help menu and is watched for F1 on its own below.
    m_mnuWeb = m_mnuHelp->addMenu(tr("Important &Links"));
    m_mnuWeb->setObjectName(QStringLiteral("mnuWeb"));
    SetHelpTopic(m_mnuWeb->menuAction(), 4600);
    m_mnuWeb->addAction(m_mnuWebHLV);
    m_mnuWeb->addAction(m_mnuWebHome);
    m_mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuSep3"));
    m_mnuHelp->addAction(m_mnuSupport);
    m_mnuHelp->addAction(m_mnuAbout);

    // Each QMenu, the submenu included, must be watched separately; a child's own menus come in
    // through watchMenuForHelp.
    for (QMenu* menu : {m_mnuFile, m_mnuHelp, m_mnuWeb}) {
        m_helpKey->watch(menu);
    }
}

QMenu* frmBrevol::createWindowMenu(QWidget* parent)
{
    auto* menu = new QMenu(tr("&Window"), parent);
    menu->setObjectName(QStringLiteral("mnuWindow"));
    // Refilled on every opening, since windows may have opened, closed or changed title since the
    // last fill.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowMenu(menu); });
    // Filled now as well, so the list is right even before the menu opens.
    fillWindowMenu(menu);
    return menu;
}

void frmBrevol::fillWindowMenu(QMenu* menu)
{
    menu->clear();
    // The group makes the checkable entries exclusive: checking one unchecks the rest.
    auto* group = new QActionGroup(menu);
    // The default order is creation order, so the numbers follow the order the windows were opened
    // in.
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows.at(i);
        QString caption;
        if (const QWidget* child = window->widget()) {
            caption = child->windowTitle();
            // Qt's "[*]" modified placeholder becomes "*" for a modified window and disappears
            // otherwise: "Untitled[*]" shows as "Untitled*" or "Untitled".
            caption.replace(QStringLiteral("[*]"),
                            child->isWindowModified() ? QStringLiteral("*") : QString());
        }
        // Only the first nine get a digit mnemonic ("&1 " to "&9 "); the tenth reads "10 " with no
        // access key.
        const QString number =
            i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        QAction* entry = menu->addAction(number + caption);
        entry->setCheckable(true);
        entry->setChecked(window == m_mdiArea->activeSubWindow());
        group->addAction(entry);
        // With the sub-window as context, the connection ends when it is destroyed, so an old
        // entry never activates a deleted window.
        connect(entry, &QAction::triggered, window,
                [this, window] { m_mdiArea->setActiveSubWindow(window); });
    }
}

void frmBrevol::watchMenuForHelp(QMenu* menu)
{
    m_helpKey->watch(menu);
}

QMdiSubWindow* frmBrevol::addChild(QWidget* child)
{
    QMdiSubWindow* window = m_mdiArea->addSubWindow(child);
    // Closing a sub-window deletes it, which emits the destroyed signal that the queued
    // updateMenus below relies on.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A child that set its own icon keeps it; any other child shows the style's generic file icon.
    if (!child->testAttribute(Qt::WA_SetWindowIcon)) {
        window->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    }
    // A new child takes most of the frame's client area, as a document window
    // of a multiple-document program does.
    const QSize room = m_mdiArea->viewport()->size();
    // With a viewport of 800x600 a child gets 600x450, unless its minimum size is larger.
    window->resize(std::max(child->minimumWidth(), room.width() * 3 / 4),
                   std::max(child->minimumHeight(), room.height() * 3 / 4));
    // Each new child one caption lower and further right than the last, so
    // every caption stays in sight.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 6;
    const int steps = std::max(
        1, std::min(room.width() - window->width(), room.height() - window->height()) / step);
    const int n = static_cast<int>(m_mdiArea->subWindowList().size() - 1) % (steps + 1);
    window->move(n * step, n * step);
    // A closed child may have been the last one: the frame's menus return.
    connect(window, &QObject::destroyed, this, &frmBrevol::updateMenus, Qt::QueuedConnection);
    child->show();
    m_mdiArea->setActiveSubWindow(window);
    // Run even when activation already signalled it; updateMenus returns early when the bar
    // already holds the wanted menus.
    updateMenus();
    return window;
}

QList<QWidget*> frmBrevol::childWindows() const
{
    QList<QWidget*> children;
    // Sub-windows without a widget are skipped, so the list holds only hosted children.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (QWidget* child = window->widget()) {
            children << child;
        }
    }
    return children;
}

QList<frmTextFileViewer*> frmBrevol::viewerWindows() const
{
    return ChildWindows<frmTextFileViewer>(*this);
}

frmData* frmBrevol::dataWindow() const
{
    // value(0) gives nullptr when no data window is open, otherwise the first one opened.
    return ChildWindows<frmData>(*this).value(0);
}

void frmBrevol::updateMenus()
{
    // While any child is open its menus stay, even when the frame itself is
    // not the active window.
    QMdiSubWindow* window = m_mdiArea->activeSubWindow();
    // activeSubWindow is null while the frame is not the active window, so the current or else the
    // last listed sub-window stands in for it.
    if (!window && !m_mdiArea->subWindowList().isEmpty()) {
        window = m_mdiArea->currentSubWindow();
        if (!window) {
            window = m_mdiArea->subWindowList().constLast();
        }
    }
    QList<QMenu*> menus{m_mnuFile, m_mnuHelp};
    if (window) {
        // A child that is not an MdiChild leaves the frame's File and Help menus in the bar.
        if (const auto* child = dynamic_cast<const MdiChild*>(window->widget())) {
            menus = child->childMenus();
        }
    }
    QMenuBar* bar = menuBar();
    const QList<QAction*> shown = bar->actions();
    QList<QAction*> wanted;
    for (QMenu* menu : menus) {
        wanted << menu->menuAction();
    }
    // The bar already holds these menus in this order: nothing is cleared, so it does not flicker.
    if (shown == wanted) {
        return;
    }
    bar->clear();
    for (QMenu* menu : menus) {
        bar->addMenu(menu);
    }
}

frmData* frmBrevol::newDataWindow()
{
    auto* dataWindow = new frmData(NewProject(), m_services, *this);
    addChild(dataWindow);
    return dataWindow;
}

void frmBrevol::openProject()
{
    // This workbench already has a project, so the Open dialog is shown by a second instance
    // instead.
    if (dataWindow()) {
        StartSecondInstance(m_services, kOpenArgument);
        return;
    }
    const QString path = ShowOpenDialog(
        m_services.fileDialogs, tr("BRV Data and Configuration"), QStringLiteral("bdc"), QString(),
        QStringLiteral("BRV files (*.bdc)|*.bdc|All Files (*.*)|*.*"), kDialogPlaceOwner, this);
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) {
        openProjectFile(path);
    }
}

frmData* frmBrevol::openProjectFile(const QString& path)
{
    if (dataWindow()) {
        ShowMessage(m_services.ui, tr("Multiple data and configuration files are not allowed."),
                    tr("Brevol"), PromptIcon::Exclamation);
        return nullptr;
    }
    // The window opens only once the file has been read: a file that cannot
    // be read leaves no window behind named after it.
    Project project;
    OpenedProject opened;
    {
        // Both live only inside this block, so the busy pointer and the progress dialog are gone
        // before any message or the new window appears.
        const BusyPointer busy(m_services.ui);
        ProjectFileProgressDialog progress(this);
        opened = OpenProjectFile(FromQString(path), project, m_services.ui, progress);
    }
    // Cancel leaves things as they were: no window, nothing to say.
    if (opened.cancelled) {
        return nullptr;
    }
    if (!opened.ok) {
        ShowMessage(m_services.ui, tr("Cannot open file.") + MessageDetails(opened.message),
                    tr("Brevol"), PromptIcon::Exclamation);
        return nullptr;
    }
    // Read before the project is moved into the window.
    const bool holdsData = !IsSheetEmpty(project);
    auto* dataWindow =
        new frmData(std::move(project), m_services, *this, frmData::Start::OpenedFile);
    if (holdsData) {
        // A project that already holds data cannot import more into it.
        dataWindow->importAction()->setEnabled(false);
    }
    addChild(dataWindow);
    return dataWindow;
}

void frmBrevol::importDataFile(const QString& path)
{
    frmData* window = dataWindow();
    if (!window) {
        window = newDataWindow();
    }
    window->importDataFile(path);
}

void frmBrevol::openDroppedFile(const QString& path)
{
    // The folder is remembered whichever way the file is then handled.
    RememberFolderOf(FromQString(path));
    if (KindOfDroppedFile(FromQString(path)) == DroppedFile::Project) {
        // Unlike the Open command's message, a dropped project with a data window open starts a
        // second instance.
        if (dataWindow()) {
            StartSecondInstance(m_services, kOpenArgument);
        } else {
            openProjectFile(path);
        }
        return;
    }
    // Any other file is imported, into the existing data window or a new one.
    importDataFile(path);
}

void frmBrevol::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted in both enter and move, so the whole frame shows the drop as allowed; other drags
    // stay refused.
    if (!DroppedFilePath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void frmBrevol::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedFilePath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void frmBrevol::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFilePath(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    // The drop is accepted at once, and the file is handled later from the event loop.
    event->acceptProposedAction();
    // After the drop has ended, so that the file manager is not kept waiting
    // while a message or a second instance comes up.
    QMetaObject::invokeMethod(
        this, [this, path] { openDroppedFile(path); }, Qt::QueuedConnection);
}

void frmBrevol::readSettings()
{
    // A first start opens at a comfortable size, centred on the screen.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // On a 1920x1040 area this gives 960x700; on 1024x768 it gives 819x614.
    resize(std::min(960, available.width() * 4 / 5), std::min(700, available.height() * 4 / 5));
    setMinimumSize(TwipsToPixelsX(kMinimumWidthTwips), TwipsToPixelsY(kMinimumHeightTwips));
    // Whatever was saved under "Main" replaces the default size.
    const RestoredWindow restored = RestoreFormPosition(this, "Main");
    // Taken before maximising, so the normal rect is the restored one and not the maximised
    // geometry.
    m_normalRect = FormRectTwips(this);
    if (restored.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // From here on, move and resize events record the normal rect.
    m_restoring = false;
}

// Only the normal state is recorded. A resize also writes the Position setting; a move only
// updates the remembered rect, which writeSettings saves at close.
void frmBrevol::recordNormalRect(bool store)
{
    if (m_restoring ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        return;
    }
    m_normalRect = FormRectTwips(this);
    if (store) {
        WriteSetting("Main", "Position", WindowPositionText(m_normalRect), "");
    }
}

WindowRect frmBrevol::normalRect() const
{
    // When the frame is maximised, minimised or full screen, the last rect from the normal state
    // is returned, not the current geometry.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        return m_normalRect;
    }
    return FormRectTwips(this);
}

void frmBrevol::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    recordNormalRect(true);
}

void frmBrevol::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    recordNormalRect(false);
}

void frmBrevol::writeSettings()
{
    WindowState state = WindowState::Normal;
    if (isMaximized()) {
        state = WindowState::Maximized;
    } else if (isMinimized()) {
        state = WindowState::Minimized;
    }
    // normalRect is saved with the state, so a maximised frame still restores to where it was
    // before.
    SaveWindowPosition("Main", normalRect(), state);
}

void frmBrevol::offsetAsInstance(int instance)
{
    // Instance 0 is left where it is, and a maximised frame is not moved.
    if (instance <= 0 || isMaximized()) {
        return;
    }
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 6;
    const WindowRect from = FormRectTwips(this);
    // Down and to the right; from a corner where that does not fit, up and
    // to the left.
    for (const int direction : {1, -1}) {
        WindowRect rect = from;
        // Pixels are converted to twips: for instance 2 and a 26 px step, the move is 52 px right
        // and down.
        rect.left += direction * instance * step * TwipsPerPixelX();
        rect.top += direction * instance * step * TwipsPerPixelY();
        rect = KeepWithinReach(this, rect);
        // If KeepWithinReach left the frame at its start, that direction did not fit and the other
        // is tried; if neither fits, the frame stays put.
        if (rect.left != from.left || rect.top != from.top) {
            SetFormRectTwips(this, rect);
            return;
        }
    }
}

void frmBrevol::startWith(const QString& argument)
{
    // Any other argument, kOpenArgument among them, does nothing here.
    if (argument != kNewProjectArgument) {
        return;
    }
    newDataWindow();
    // Started from another workbench's window, which kept the focus: the
    // new project is what the user asked to see.
    raise();
    activateWindow();
}

bool frmBrevol::closeAllChildren()
{
    // Every window is asked before any closes, so Cancel anywhere keeps them all.
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    QList<MdiChild*> children;
    for (QMdiSubWindow* window : windows) {
        if (auto* child = dynamic_cast<MdiChild*>(window->widget())) {
            // Stops at the first Cancel. Children that already said yes were not yet agreed, so
            // they are asked again at the next close.
            if (!child->readyToClose()) {
                return false;
            }
            children << child;
        }
    }
    for (MdiChild* child : children) {
        // Marked after every child has agreed, so each child's closeEvent lets it close without
        // asking again through mayClose.
        child->agreeToClose();
    }
    m_mdiArea->closeAllSubWindows();
    // True only if every sub-window really closed; one whose close was still refused makes it
    // false.
    return m_mdiArea->subWindowList().isEmpty();
}

void frmBrevol::closeEvent(QCloseEvent* event)
{
    if (!closeAllChildren()) {
        // The close is refused, so the frame and every child stay open.
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
    // Ends the event loop, even if other top-level windows are still open.
    QApplication::quit();
}

} // namespace brevol
