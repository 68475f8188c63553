/*
 * Qt Test cases for the file dialog helpers: turning pipe-separated description and pattern pairs
 * into Qt name filters, the open and save helpers driven through a scripted dialog service, the
 * overwrite prompt loop, dialog placement and form centring. init gives each test a fresh
 * temporary config, temporary folder and fake workbench, and cleanup tears them down in reverse
 * order. Scripted tests queue answers with choose before calling ShowOpenDialog or ShowSaveDialog,
 * then inspect the recorded requests. Real-dialog tests run a modal QFileDialog through
 * QtFileDialogRunner and inspect it from a zero-delay timer, which fires only once the modal event
 * loop is running.
 */
#include "windows/common/FileDialogs.h"

#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "windows/common/FormManipulation.h"
#include "windows/rules/FileDialogRules.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <memory>

using namespace brevol;

// Each private slot is a test; the _data slots feed table rows to the slot of the same name
// without that suffix.
class FileDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The config is created first and reset last, so it outlives the workbench and folder in
        // every test.
        m_config = std::make_unique<test::TemporaryConfig>();
        m_folder = std::make_unique<QTemporaryDir>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        // Non-owning pointer into the workbench, valid only while m_workbench is alive.
        m_dialogs = &m_workbench->dialogs;
    }

    void cleanup()
    {
        // Cleared before the workbench it points into is destroyed, so no dangling pointer
        // survives between tests.
        m_dialogs = nullptr;
        m_workbench.reset();
        m_folder.reset();
        m_config.reset();
    }

    // Rows show the expected conversions: "*.*" becomes "*", a description without parentheses
    // gets its patterns appended, and semicolons between patterns become spaces.
    void turnsFilterPairsIntoQtFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every file") << "All Files (*.*)|*.*|Text Files (*.txt)|*.txt"
                                    << QStringList{"All Files (*)", "Text Files (*.txt)"};
        QTest::newRow("project") << "BRV files (*.bdc)|*.bdc" << QStringList{"BRV files (*.bdc)"};
        QTest::newRow("description without patterns")
            << "Syntax Files|*.inp" << QStringList{"Syntax Files (*.inp)"};
        QTest::newRow("several patterns")
            << "Data (*.dat;*.txt)|*.dat;*.txt" << QStringList{"Data (*.dat *.txt)"};
    }

    void turnsFilterPairsIntoQtFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtNameFilters(filter), expected);
    }

    void openRemembersTheFolderOfTheChosenFile()
    {
        const QString chosen = m_folder->filePath(QStringLiteral("study.bdc"));
        // Queues the path with filter index 1; the open helper is expected to return it unchanged.
        m_dialogs->choose(chosen, 1);
        QCOMPARE(ShowOpenDialog(*m_dialogs, QStringLiteral("BRV Data and Configuration"),
                                QStringLiteral("bdc"), QString(),
                                QStringLiteral("BRV files (*.bdc)|*.bdc"), 2, nullptr),
                 chosen);
        // The title is "Open " followed by the kind, and the request is not a save.
        QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Open BRV Data and Configuration"));
        QVERIFY(!m_dialogs->requests[0].save);

        // The next open should start in the folder of the file chosen before; cleanPath makes the
        // comparison ignore trailing separators.
        ShowOpenDialog(*m_dialogs, QStringLiteral("Text Files"), QStringLiteral("*"), QString(),
                       QStringLiteral("All Files (*.*)|*.*"), 0, nullptr);
        QCOMPARE(QDir::cleanPath(m_dialogs->requests[1].folder), QDir::cleanPath(m_folder->path()));
        // Nothing is queued for this third call, so the expected result is an empty string.
        QCOMPARE(ShowOpenDialog(*m_dialogs, QStringLiteral("Text Files"), QStringLiteral("*"),
                                QString(), QStringLiteral("All Files (*.*)|*.*"), 0, nullptr),
                 QString());
    }

    void saveEnforcesTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("expected");
        // Index 1 picks the *.bdc pair and index 2 the *.txt pair. A missing or different
        // extension is replaced, a trailing dot is kept as typed, and an extension differing only
        // in case is accepted.
        QTest::newRow("no extension") << "result" << 1 << "result.bdc";
        QTest::newRow("another extension") << "result.txt" << 1 << "result.bdc";
        QTest::newRow("ends in a dot") << "result." << 1 << "result.";
        QTest::newRow("any case") << "RESULT.BDC" << 1 << "RESULT.BDC";
        QTest::newRow("second filter pair") << "result" << 2 << "result.txt";
    }

    void saveEnforcesTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, expected);
        // The separator is appended so the typed name joins directly onto the folder path.
        const QString folder = m_folder->path() + QDir::separator();
        m_dialogs->choose(folder + typed, filterIndex);
        QCOMPARE(ShowSaveDialog(*m_dialogs, m_workbench->messages, QStringLiteral("Results"),
                                QStringLiteral("bdc"), QStringLiteral("study"), false,
                                QStringLiteral("Save As"),
                                QStringLiteral("Results (*.bdc)|*.bdc|Text Files (*.txt)|*.txt"), 0,
                                nullptr),
                 folder + expected);
        QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Save As Results"));
        // The default name is offered without the extension when a filter is given.
        QCOMPARE(m_dialogs->requests[0].fileName, QStringLiteral("study"));
    }

    void saveWithoutAFilterOffersTheKindAndDefaultName()
    {
        // With an empty filter the helper builds "Syntax Files (*.inp)" from the kind and
        // extension and appends the extension to the default name; no answer is queued, so nothing
        // is returned.
        QCOMPARE(ShowSaveDialog(*m_dialogs, m_workbench->messages, QStringLiteral("Syntax Files"),
                                QStringLiteral("inp"), QStringLiteral("Default"), false,
                                QStringLiteral("Save"), QString(), 0, nullptr),
                 QString());
        QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Save Syntax Files"));
        QCOMPARE(m_dialogs->requests[0].fileName, QStringLiteral("Default.inp"));
        QCOMPARE(m_dialogs->requests[0].nameFilters, QStringList{"Syntax Files (*.inp)"});
    }

    void overwriteQuestionLoops()
    {
        const QString existing = m_folder->filePath(QStringLiteral("study.bdc"));
        test::WriteBytes(existing, "old");
        const QString kind = QStringLiteral("BRV Data and Configuration");
        const QString filter = QStringLiteral("BRV files (*.bdc)|*.bdc");

        // No: the dialog again; Cancel: nothing chosen, the file untouched.
        test::ScriptedMessages& messages =
            m_workbench->freshMessages({PromptAnswer::No, PromptAnswer::Cancel});
        // Two dialog answers are queued for the two rounds: No reopens the dialog and Cancel ends
        // it.
        m_dialogs->choose(existing, 1);
        m_dialogs->choose(existing);
        QCOMPARE(ShowSaveDialog(*m_dialogs, m_workbench->messages, kind, QStringLiteral("bdc"),
                                QStringLiteral("study"), true, QStringLiteral("Save As"), filter, 2,
                                nullptr),
                 QString());
        // The dialog was shown twice, once before and once after the No answer.
        QCOMPARE(m_dialogs->requests.size(), 2);
        QCOMPARE(messages.asked.size(), size_t(2));
        QCOMPARE(messages.asked[0].title, QStringLiteral("Overwrite ") + kind);
        QCOMPARE(messages.asked[0].text,
                 QStringLiteral("The file ") + existing +
                     QStringLiteral(" already contains data.\nWould you like to delete the "
                                    "existing file and create a new one with the same name?"));
        QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNoCancel);
        // The prompt defaults to No, so accepting it without a choice does not overwrite.
        QCOMPARE(messages.asked[0].defaultAnswer, PromptAnswer::No);
        // Cancel leaves the existing file on disk.
        QVERIFY(QFile::exists(existing));

        // With Yes scripted, the same existing path is now returned after a single prompt.
        messages.answer(PromptAnswer::Yes);
        m_dialogs->choose(existing, 1);
        QCOMPARE(ShowSaveDialog(*m_dialogs, m_workbench->messages, kind, QStringLiteral("bdc"),
                                QStringLiteral("study"), true, QStringLiteral("Save As"), filter, 2,
                                nullptr),
                 existing);
    }

    void placesDialogsOverTheirOwner()
    {
        QWidget owner;
        owner.setGeometry(100, 120, 600, 400);
        owner.show();
        // Waits for exposure so frameGeometry includes the window decorations used below.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog dialog(&owner);
        dialog.resize(200, 100);
        PlaceDialogOnShow(&dialog, kDialogPlaceOwner, &owner);
        dialog.show();
        const QRect ownerFrame = owner.frameGeometry();
        const int caption = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // Centred horizontally on the owner's frame; if the frames were 600 and 200 wide, the
        // dialog would sit 200 pixels right of the owner.
        QCOMPARE(dialog.x(),
                 ownerFrame.x() + (ownerFrame.width() - dialog.frameGeometry().width()) / 2);
        // Vertically the title bar height is added to the centred position.
        QCOMPARE(dialog.y(), caption + ownerFrame.y() +
                                 (ownerFrame.height() - dialog.frameGeometry().height()) / 2);
    }

    void theDialogOpensLargeEnoughForItsColumns()
    {
        // A long name forces the Name column to need more width than a narrow dialog would give
        // it.
        test::WriteBytes(
            m_folder->filePath(QStringLiteral("a rather long file name of a survey.csv")), "1\r\n");
        QtFileDialogRunner runner;
        FileDialogRequest request;
        request.title = QStringLiteral("Open Text Files");
        request.folder = m_folder->path();
        request.nameFilters = QStringList{"All Files (*)"};
        QSize size;
        QStringList cut;
        // The runner blocks in the modal loop, so the check runs from a timer that fires inside
        // that loop.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            size = dialog->size();
            auto* view = dialog->findChild<QTreeView*>();
            QVERIFY(view && view->isVisible());
            // The directory model fills asynchronously, so this retries until the folder's rows
            // appear.
            QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) > 0);
            // A short wait lets column sizes settle after the rows load.
            QTest::qWait(50);
            // Every column shows its contents whole, within the view.
            const QHeaderView* header = view->header();
            // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, so the
            // call goes through the base type and still dispatches virtually.
            auto* items = static_cast<QAbstractItemView*>(view);
            for (int i = 0; i < header->count(); ++i) {
                // A visible column counts as cut when it runs past the viewport's right edge or
                // its contents need more width than its section has.
                if (!header->isSectionHidden(i) &&
                    (header->sectionViewportPosition(i) + header->sectionSize(i) >
                         view->viewport()->width() ||
                     items->sizeHintForColumn(i) > header->sectionSize(i))) {
                    cut << view->model()->headerData(i, Qt::Horizontal).toString();
                }
            }
            // Rejecting ends the modal loop so run returns, with an empty path.
            dialog->reject();
        });
        QVERIFY(runner.run(request).path.isEmpty());
        // On failure the message names the cut columns and the dialog's size.
        QVERIFY2(
            cut.isEmpty(),
            qPrintable(cut.join(", ") +
                       QStringLiteral(" cut at %1 x %2").arg(size.width()).arg(size.height())));
    }

    // A typed name goes into the file name box, not the list's type-ahead:
    // typing it and pressing Enter chooses it, in both kinds of dialog.
    void aTypedNameGoesIntoTheFileNameBox_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }

    void aTypedNameGoesIntoTheFileNameBox()
    {
        QFETCH(bool, save);
        // Two files with a shared suffix, so a type-ahead jump in the list would select a
        // different entry than a name typed into the box.
        for (const char* name : {"alpha.csv", "beta.csv"}) {
            test::WriteBytes(m_folder->filePath(QLatin1String(name)), "1\r\n");
        }
        QtFileDialogRunner runner;
        FileDialogRequest request;
        request.save = save;
        request.title = QStringLiteral("Choose");
        request.folder = m_folder->path();
        request.nameFilters = QStringList{"All Files (*)"};
        QString focused;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTest::qWait(100); // the dialog settles as the user sees it
            QTRY_VERIFY(QApplication::focusWidget());
            // QFileDialog's own file name box carries the object name "fileNameEdit", which the
            // test expects to have focus.
            focused = QApplication::focusWidget()->objectName();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("beta.csv"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // If Enter did not accept, the dialog is rejected so run returns and the comparisons
            // fail instead of hanging.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        const FileDialogAnswer answer = runner.run(request);
        QCOMPARE(focused, QStringLiteral("fileNameEdit"));
        QCOMPARE(QFileInfo(answer.path).fileName(), QStringLiteral("beta.csv"));
    }

    void centresFormsOverTheirOwner()
    {
        // The example in twips: an owner 5010 high at top 990, a window 2010 high.
        const int tx = TwipsPerPixelX();
        const int ty = TwipsPerPixelY();
        QWidget owner;
        // Twip sizes are divided into whole pixels, so the measured twip rectangle may differ
        // slightly from the round figures.
        owner.resize(9000 / tx, 5010 / ty);
        owner.move(0, 990 / ty);
        owner.show();
        QWidget window;
        window.resize(3000 / tx, 2010 / ty);
        CenterForm(&window, &owner);
        // If the owner measures exactly 5010 high, the window's top lands (5010 - 2010 - 1100) / 2
        // + 700 = 1650 twips below the owner's top.
        const WindowRect ownerRect = FormRectTwips(&owner);
        // 700 below the owner's top plus half of what is left of its height
        // after the window and 1100 more; centred across.
        QCOMPARE(window.y() * ty, ownerRect.top + (ownerRect.height - 2010 - 1100) / 2 + 700);
        // Pixel positions are multiplied back into twips to compare against the owner's twip
        // rectangle.
        QCOMPARE(window.x() * tx, ownerRect.left + (ownerRect.width - window.width() * tx) / 2);
    }

private:
    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Owns the fake dialogs and messages the helpers are called with.
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    test::ScriptedFileDialogs* m_dialogs = nullptr;
};

// QTEST_MAIN creates the QApplication that the widget tests need; the moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FileDialogsTest)
#include "FileDialogsTest.moc"
