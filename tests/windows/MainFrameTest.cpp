/*
 * Drives the main frame, frmBrevol, through Qt Test against a FakeWorkbench: its menus, where it
 * opens and what position it stores, the child windows that swap in their own menus, the Open and
 * Exit commands with their scripted dialogs and prompts, F1 help, the splash screen and second
 * instances. init makes a fresh TemporaryConfig and FakeWorkbench before each test, and each test
 * builds its frame on that workbench's services. A test that needs a stored position or state
 * seeds it with WriteSetting before the frame is constructed, and StoredSetting reads it back
 * after a resize or close. The helpers read the menu bar as captions with their access keys and
 * shortcuts, so the tests compare what a user would see.
 */
#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "support/Settings.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/InstanceSlot.h"
#include "windows/data/frmData.h"
#include "windows/frame/frmBrevol.h"
#include "windows/frame/frmSplash.h"
#include "windows/help/HelpWindow.h"
#include "windows/rules/WindowPlacement.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <memory>

using namespace brevol;

namespace {

// A menu as the user sees it: captions with their access keys, "-" for a
// separator, shortcuts after a tab.
QStringList Entries(const QMenu* menu)
{
    QStringList entries;
    // Invisible actions are left out, so a menu compares equal only to its entries as shown.
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible()) {
            continue;
        }
        if (action->isSeparator()) {
            entries << QStringLiteral("-");
            continue;
        }
        QString entry = action->text();
        if (!action->shortcut().isEmpty()) {
            // A shortcut is appended after a tab, so "&New BDC file" with Ctrl+N reads "&New BDC
            // file\tCtrl+N".
            entry += u'\t' + action->shortcut().toString();
        }
        entries << entry;
    }
    return entries;
}

QStringList MenuBarTitles(QMainWindow* window)
{
    QStringList titles;
    // Every action on the bar is listed, visible or not, with its & marks kept.
    for (const QAction* action : window->menuBar()->actions()) {
        titles << action->text();
    }
    return titles;
}

QMenu* MenuBarMenu(QMainWindow* window, const QString& title)
{
    // The title must match exactly, & included, so "&File" finds the File menu and "File" finds
    // nothing.
    for (QAction* action : window->menuBar()->actions()) {
        if (action->text() == title) {
            return action->menu();
        }
    }
    // No title matched, so there is no menu to return.
    return nullptr;
}

std::string StoredSetting(const char* key)
{
    std::vector<SettingValue> value;
    // Reads one whole-text value of the key from the "Main" section into value, so value[0] is the
    // stored text.
    ReadSetting("Main", key, "~", "", value, 1, SettingType::WholeText);
    return SettingText(value[0]);
}

} // namespace

class MainFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new config and workbench for each test, so no test sees what an earlier one stored or
        // scripted.
        m_config = std::make_unique<test::TemporaryConfig>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
    }

    void cleanup()
    {
        // m_frame is a QPointer and goes null once the frame is destroyed, so a frame a test
        // already closed or deleted makes this a delete of nullptr, which does nothing.
        delete m_frame.data();
        // The frame goes first because it was built on this workbench's services; the config goes
        // last, the reverse of the order init made them.
        m_workbench.reset();
        m_config.reset();
    }

    void showsTheFramesOwnMenus()
    {
        m_frame = new frmBrevol(m_workbench->services);
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Brevol"));
        // The bar holds only File and Help while no child window is open.
        QCOMPARE(MenuBarTitles(m_frame), (QStringList{"&File", "&Help"}));
        QCOMPARE(Entries(MenuBarMenu(m_frame, "&File")),
                 (QStringList{"&New BDC file\tCtrl+N", "&Open BDC...\tCtrl+O",
                              "&Import Data File...\tCtrl+I", "-", "E&xit"}));
        QMenu* help = MenuBarMenu(m_frame, "&Help");
        QCOMPARE(Entries(help),
                 (QStringList{"&Contents", "-", "&Getting Started Guide", "-", "Important &Links",
                              "-", "&Technical Support", "&About Brevol"}));
        QMenu* links = help->findChild<QMenu*>(QStringLiteral("mnuWeb"));
        QVERIFY(links);
        QCOMPARE(Entries(links), (QStringList{"&Orrin Institute", "&Knotwork Programs"}));
        // Each of these object names must exist as an action and be enabled; QVERIFY2 reports the
        // name that failed.
        for (const char* name :
             {"mnuNew", "mnuOpen", "mnuImport", "mnuExit", "mnuContents", "mnuUserPDF", "mnuWebHLV",
              "mnuWebHome", "mnuSupport", "mnuAbout"}) {
            QAction* action = m_frame->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action && action->isEnabled(), name);
        }
    }

    void firstStartIsCentredAndNormal()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        QVERIFY(!m_frame->isMaximized());
        // The frame's rect in twips is compared with where CenterFormPosition would put it on the
        // primary screen.
        const WindowRect rect = FormRectTwips(m_frame);
        const WindowPoint centred = CenterFormPosition(rect, PrimaryScreenTwips());
        // Up to two pixels of slack in each direction, measured in twips, allows for rounding
        // between twips and pixels.
        QVERIFY(std::abs(rect.left - centred.left) <= 2 * TwipsPerPixelX());
        QVERIFY(std::abs(rect.top - centred.top) <= 2 * TwipsPerPixelY());
    }

    void restoresTheStoredPositionAndState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << "Normal" << false;
        QTest::newRow("maximized") << "Maximized" << true;
        // The stored state is matched without regard to case.
        QTest::newRow("maximized, any case") << "MAXIMIZED" << true;
        // A frame stored as minimised comes back normal, not minimised.
        QTest::newRow("minimized opens normal") << "Minimized" << false;
    }

    void restoresTheStoredPositionAndState()
    {
        QFETCH(QString, state);
        QFETCH(bool, maximized);
        WriteSetting("Main", "Position", "1500,900,7500,6000", "");
        WriteSetting("Main", "WindowState", state.toStdString(), "");
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        QCOMPARE(m_frame->isMaximized(), maximized);
        // Whatever the state, the normal rect is exactly the stored one: left 1500, top 900, width
        // 7500, height 6000 twips.
        QCOMPARE(m_frame->normalRect(), (WindowRect{1500, 900, 7500, 6000}));
    }

    void staysAtLeastItsSmallestSize()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        // A resize far below the minimum is held at 5000 x 3000 twips, converted to pixels.
        m_frame->resize(50, 40);
        QCOMPARE(m_frame->width(), TwipsToPixelsX(5000));
        QCOMPARE(m_frame->height(), TwipsToPixelsY(3000));
    }

    void storesItsPositionOnResizeAndItsStateOnClose()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_frame->move(30, 20);
        m_frame->resize(600, 400);
        // At 15 twips a pixel, moving to 30,20 and resizing to 600 x 400 gives 30*15=450,
        // 20*15=300, 600*15=9000 and 400*15=6000 twips, stored as soon as the frame is resized.
        const std::string normal = "450,300,9000,6000";
        QCOMPARE(StoredSetting("Position"), normal);

        m_frame->showMaximized();
        // Maximising can take a few event loop turns, so the check retries.
        QTRY_VERIFY(m_frame->isMaximized());
        QVERIFY(m_frame->close());
        QCOMPARE(StoredSetting("WindowState"), std::string("Maximized"));
        // Closing while maximised stores the state but keeps the normal rect from before, so a
        // later start restores both.
        QCOMPARE(StoredSetting("Position"), normal);
    }

    void aChildsMenusReplaceTheFramesWhileItIsOpen()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("study.out"));
        test::WriteBytes(path, "result\r\n");

        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, *m_frame, path);
        QVERIFY(viewer);
        QCOMPARE(MenuBarTitles(m_frame), (QStringList{"&File", "&Window", "&Help"}));
        // The Help menu shown with a child open is the frame's own Help menu object, not a copy.
        QCOMPARE(MenuBarMenu(m_frame, "&Help"), m_frame->helpMenu());
        QMenu* window = MenuBarMenu(m_frame, "&Window");
        // The Window menu fills its list of open children when it is about to show, so the signal
        // is emitted before its entries are read.
        emit window->aboutToShow();
        QCOMPARE(Entries(window), QStringList{"&1 study.out"});

        m_frame->mdiArea()->closeAllSubWindows();
        // Closing sub-windows is finished on later event loop turns, so the check retries until
        // the frame's own two menus are back.
        QTRY_COMPARE(MenuBarTitles(m_frame), (QStringList{"&File", "&Help"}));
    }

    void newOpensAnUntitledDataWindow()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        m_frame->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        // The [*] marker in the title lets Qt show the modified mark when the window is changed.
        QCOMPARE(data->windowTitle(), QStringLiteral("Untitled[*]"));
        QCOMPARE(MenuBarTitles(m_frame),
                 (QStringList{"&File", "&Edit", "&Analysis", "&Window", "&Help"}));
    }

    void openWithADataWindowStartsASecondInstance()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        m_frame->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        test::ScriptedFileDialogs& dialogs = m_workbench->dialogs;
        m_frame->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        // With a data window already open, Open shows no file dialog of its own.
        QVERIFY(dialogs.requests.isEmpty());
        // Instead it starts another instance with the argument "/o", which the fake desktop
        // records.
        QCOMPARE(m_workbench->desktop.instances, QStringList{"/o"});
    }

    void openShowsTheProjectDialogAndReportsUnreadableFiles()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("broken.bdc"));
        test::WriteBytes(path, "not a project");
        test::ScriptedFileDialogs& dialogs = m_workbench->dialogs;
        // The scripted dialog will answer the next file request with this unreadable file.
        dialogs.choose(path);
        // Taken before the trigger, so messages.asked holds only the prompts raised by this Open.
        test::ScriptedMessages& messages = m_workbench->freshMessages();
        m_frame->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        QCOMPARE(dialogs.requests[0].title, QStringLiteral("Open BRV Data and Configuration"));
        QCOMPARE(dialogs.requests[0].nameFilters,
                 (QStringList{"BRV files (*.bdc)", "All Files (*)"}));
        QCOMPARE(dialogs.requests[0].placementMode, 2);
        QCOMPARE(messages.asked.size(), size_t(1));
        // The message keeps its text and adds the file and the reason below it.
        const QStringList parts = messages.asked[0].text.split(QStringLiteral("\n\n"));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0], QStringLiteral("Cannot open file."));
        // The second part must name the file and still be more than four characters longer than
        // its path, so a reason follows the name.
        QVERIFY2(parts[1].contains(path) && parts[1].size() > path.size() + 4,
                 qPrintable(parts[1]));
        QCOMPARE(messages.asked[0].title, QStringLiteral("Brevol"));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Exclamation);
        // A file that fails to open leaves no data window behind.
        QVERIFY(!m_frame->dataWindow());
    }

    void f1OnAMenuItemOpensItsHelpTopic()
    {
        // Points the program and help file at the test data, so F1 resolves topics to pages under
        // this folder.
        const std::string program = BREVOL_TEST_DATA "/help/program/";
        m_workbench->program.directory = program;
        m_workbench->program.helpFile = program + "help/Brevol.html";
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QMenu* file = MenuBarMenu(m_frame, "&File");
        file->popup(m_frame->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        file->setActiveAction(m_frame->findChild<QAction*>(QStringLiteral("mnuNew")));
        // F1 while mnuNew is the active item closes the menu and opens that item's topic, not the
        // frame's.
        QTest::keyClick(file, Qt::Key_F1);
        QVERIFY(!file->isVisible());
        QVERIFY(HelpWindow::Current());
        QCOMPARE(HelpWindow::Current()->page(),
                 QUrl::fromLocalFile(QString::fromStdString(program) + "help/new-project.html"));
        // The help window is deleted here so no later test finds it through HelpWindow::Current.
        delete HelpWindow::Current();
    }

    void exitAsksEveryWindowBeforeClosingAny()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("study.out"));
        test::WriteBytes(out, "output\r\n");
        // The viewer on study.out is left unedited, so Exit has no reason to ask about it.
        OpenInViewer(m_workbench->services, *m_frame, out);
        QList<QPointer<frmTextFileViewer>> editors;
        for (const char* name : {"first.txt", "second.txt"}) {
            const QString file = folder.filePath(QLatin1String(name));
            test::WriteBytes(file, "abc\r\n");
            m_workbench->dialogs.choose(file);
            // Each file is chosen through the scripted dialog, then edited so that closing it must
            // ask.
            editors << frmTextFileViewer::openTextFile(m_workbench->services, *m_frame);
            editors.last()->textBox()->setPlainText(QStringLiteral("edited\n"));
        }

        // No for the first, Cancel for the second: nothing closes, nothing is lost.
        test::ScriptedMessages& messages =
            m_workbench->freshMessages({PromptAnswer::No, PromptAnswer::Cancel});
        m_frame->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
        // Two prompts, one for each edited window; the unedited viewer raises none.
        QCOMPARE(messages.asked.size(), size_t(2));
        QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNoCancel);
        QVERIFY(messages.asked[0].text.contains(QStringLiteral("first.txt")));
        QVERIFY(messages.asked[1].text.contains(QStringLiteral("second.txt")));
        // Gives any deferred close a chance to run before the checks that nothing closed.
        QTest::qWait(20);
        QVERIFY(m_frame);
        QVERIFY(m_frame->isVisible());
        // All three sub-windows are still open: the viewer and both editors.
        QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 3);
        for (const auto& editor : editors) {
            QVERIFY(editor);
            QCOMPARE(editor->text(), QStringLiteral("edited\n"));
        }

        // Asked again, and all agree: all close, and the frame with them.
        messages.answer(PromptAnswer::No);
        // Two more No answers queued for the second round of prompts, one for each editor.
        messages.answer(PromptAnswer::No);
        QVERIFY(m_frame->close());
        QCOMPARE(messages.asked.size(), size_t(4));
        // The frame deletes itself after a successful close, which nulls the QPointer once the
        // deferred deletion runs.
        QTRY_VERIFY(!m_frame);
        // Answering No leaves the file on disk as it was, edit discarded.
        QCOMPARE(test::ReadBytes(folder.filePath(QStringLiteral("first.txt"))),
                 QByteArray("abc\r\n"));
    }

    void exitSavesWhatTheUserSaysYesTo()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("notes.txt"));
        test::WriteBytes(file, "abc\r\n");
        m_workbench->dialogs.choose(file);
        frmTextFileViewer::openTextFile(m_workbench->services, *m_frame)
            ->textBox()
            ->setPlainText(QStringLiteral("kept\n"));
        m_workbench->freshMessages({PromptAnswer::Yes});
        QVERIFY(m_frame->close());
        // Yes saves the edit, and its newline is written as CRLF: "kept\n" becomes "kept\r\n" on
        // disk.
        QCOMPARE(test::ReadBytes(file), QByteArray("kept\r\n"));
    }

    void clickingTheSplashAwayLeavesTheKeyboardWithTheFrame()
    {
        // As at start-up: the splash, then the frame under it, the splash on top.
        auto* splash = new frmSplash;
        splash->show();
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        splash->raise();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        // Lets the window system settle the stacking before the splash is asked to take the
        // keyboard.
        QTest::qWait(50);

        // A window manager gives a clicked window the keyboard, if it takes
        // it; the splash must not, or the frame is left deaf when it goes.
        splash->activateWindow();
        QTest::qWait(20);
        // The splash refuses activation, so the frame stays the active window.
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_frame.data()));
        QTest::mouseClick(splash->findChild<QLabel*>(QStringLiteral("imgBall")), Qt::LeftButton);
        // Clicking the image dismisses the splash, which clears frmSplash::instance.
        QTRY_VERIFY(!frmSplash::instance());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_frame.data()));
        // When no widget has focus the key goes to the frame itself, so Ctrl+N can still reach its
        // New action.
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : m_frame.data();
        QTest::keyClick(keys, Qt::Key_N, Qt::ControlModifier);
        // A data window proves Ctrl+N reached the frame after the splash went away.
        QVERIFY(m_frame->dataWindow());
    }

    void aPositionOffTheScreensIsBroughtBack_data()
    {
        QTest::addColumn<QString>("stored");
        // The offscreen screen is 800 x 600 pixels: 12000 x 9000 twips.
        QTest::newRow("bottom right corner only") << "11900,8900,7500,6000";
        // Left 20000 starts past the screen's right edge at 12000.
        QTest::newRow("screen to the right gone") << "20000,900,7500,6000";
        QTest::newRow("title bar above the top") << "1500,-2000,7500,6000";
        // 30000 twips each way is larger than the whole screen, so it must shrink as well as move.
        QTest::newRow("larger than the screen") << "0,0,30000,30000";
    }

    void aPositionOffTheScreensIsBroughtBack()
    {
        QFETCH(QString, stored);
        WriteSetting("Main", "Position", stored.toStdString(), "");
        WriteSetting("Main", "WindowState", "Normal", "");
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        const QRect screen = m_frame->screen()->availableGeometry();
        const QRect frame = m_frame->frameGeometry();
        // On failure the message gives the frame's position and size in pixels.
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
    }

    void aSecondWorkbenchOpensOffset()
    {
        WriteSetting("Main", "Position", "1500,900,7500,6000", "");
        m_frame = new frmBrevol(m_workbench->services);
        // Instance 0 keeps the stored rect unchanged.
        m_frame->offsetAsInstance(0);
        QCOMPARE(m_frame->normalRect(), (WindowRect{1500, 900, 7500, 6000}));
        delete m_frame.data();

        m_frame = new frmBrevol(m_workbench->services);
        m_frame->offsetAsInstance(1);
        const WindowRect offset = m_frame->normalRect();
        // Instance 1 is moved right and down by the same amount, keeping its size.
        QVERIFY(offset.left > 1500 && offset.top > 900);
        QCOMPARE(offset.left - 1500, offset.top - 900);
        QCOMPARE(offset.width, 7500);
        delete m_frame.data();

        // In the bottom right corner of the 800 x 800 screen: up and left instead.
        WriteSetting("Main", "Position", "4400,5900,7500,6000", "");
        // Here 4400+7500 and 5900+6000 put the right and bottom edges at 11900 twips each.
        m_frame = new frmBrevol(m_workbench->services);
        const WindowRect corner = m_frame->normalRect();
        m_frame->offsetAsInstance(1);
        QVERIFY(m_frame->normalRect().left < corner.left);
        QVERIFY(m_frame->normalRect().top < corner.top);
    }

    // A workbench started by New Project opens with an empty project, in
    // front; one started for anything else opens as on any start.
    void aSecondWorkbenchForANewProjectShowsItInFront()
    {
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        // Started with "/o", the frame opens no data window by itself.
        m_frame->startWith(QStringLiteral("/o"));
        QVERIFY(!m_frame->dataWindow());
        delete m_frame.data();

        QWidget other;
        other.show();
        // Another window is made active first, so the final check shows the frame brought itself
        // to the front.
        QApplication::setActiveWindow(&other);
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        m_frame->offsetAsInstance(1);
        // Started with "/n", it opens an untitled project that is visible and not yet modified.
        m_frame->startWith(QStringLiteral("/n"));
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        QVERIFY(data->isVisible());
        QCOMPARE(data->windowTitle(), QStringLiteral("Untitled[*]"));
        QVERIFY(!data->project().modified);
        // Activation can arrive on later event loop turns, so the check retries.
        QTRY_VERIFY(m_frame->isActiveWindow());
    }

    void instancesTakeTheLowestFreeNumber()
    {
        QTemporaryDir locks;
        // Each slot takes the lowest number whose lock in this folder is free: the first gets 0,
        // the second 1.
        auto first = std::make_unique<InstanceSlot>(locks.path());
        InstanceSlot second(locks.path());
        QCOMPARE(first->number(), 0);
        QCOMPARE(second.number(), 1);
        // Destroying the first slot frees number 0.
        first.reset();
        InstanceSlot third(locks.path());
        // The third slot reuses 0 rather than taking 2.
        QCOMPARE(third.number(), 0);
    }

    void f1OutsideTheMenusOpensTheActiveWindowsTopic()
    {
        const std::string program = BREVOL_TEST_DATA "/help/program/";
        m_workbench->program.directory = program;
        m_workbench->program.helpFile = program + "help/Brevol.html";
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        const QString help = QString::fromStdString(program) + "help/";

        QTest::keyClick(m_frame, Qt::Key_F1);
        QVERIFY(HelpWindow::Current());
        // With no child window, F1 on the frame opens the start page.
        QCOMPARE(HelpWindow::Current()->page(), QUrl::fromLocalFile(help + "starting.html"));
        delete HelpWindow::Current();

        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("study.out"));
        test::WriteBytes(out, "output\r\n");
        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, *m_frame, out);
        // The frame is made active again so that focus and the F1 key reach the viewer's text box.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        viewer->textBox()->setFocus();
        QTest::keyClick(viewer->textBox(), Qt::Key_F1);
        QVERIFY(HelpWindow::Current());
        // With the viewer's text box focused, F1 opens the viewer's own topic.
        QCOMPARE(HelpWindow::Current()->page(), QUrl::fromLocalFile(help + "text-viewer.html"));
        delete HelpWindow::Current();
    }

private:
    std::unique_ptr<test::TemporaryConfig> m_config;
    // A QPointer, so tests can check whether the frame has been deleted and cleanup never deletes
    // it twice.
    QPointer<frmBrevol> m_frame;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
};

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
