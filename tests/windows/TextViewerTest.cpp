/*
 * Drives the text viewer inside the main frame, using scripted file dialogs and scripted messages.
 * Engine output opens read-only through OpenInViewer; text files open for editing through
 * openTextFile, which takes the name scripted by choose(). Each test writes exact bytes into a
 * temporary folder and reads them back. These checks cover CRLF on disk against LF in the viewer,
 * saving in place and as a copy, extensions chosen in Save As, close and overwrite questions,
 * clipboard paste and layout. Every dialog is counted in requests, including the open done by
 * openForEditing, so dialog counts include that first request.
 */
#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/FormManipulation.h"
#include "windows/frame/frmBrevol.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace brevol;

namespace {

using test::ReadBytes;
using test::WriteBytes;

QPushButton* Button(QWidget* viewer, const char* name)
{
    // Looks a child up by object name and returns nullptr when the viewer has none of that name.
    return viewer->findChild<QPushButton*>(QLatin1String(name));
}

QAction* Action(QWidget* viewer, const char* name)
{
    return viewer->findChild<QAction*>(QLatin1String(name));
}

} // namespace

class TextViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_config = std::make_unique<test::TemporaryConfig>();
        m_folder = std::make_unique<QTemporaryDir>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        m_dialogs = &m_workbench->dialogs;
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
    }

    void cleanup()
    {
        // Deleting the frame closes nothing, so no question is asked.
        delete m_frame.data();
        m_dialogs = nullptr;
        m_workbench.reset();
        m_folder.reset();
        m_config.reset();
    }

    void showsEngineOutputReadOnly()
    {
        const QString out = path("study.out");
        WriteBytes(out, "  RESULTS\r\n  chi2 = 1.25\r\n");
        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, *m_frame, out);
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("study.out"));
        QCOMPARE(viewer->fileName(), out);
        // The viewer shows the CRLF file with "\n" line ends.
        QCOMPARE(viewer->text(), QStringLiteral("  RESULTS\n  chi2 = 1.25\n"));
        QVERIFY(viewer->textBox()->isReadOnly());
        QCOMPARE(viewer->textBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(QFontInfo(viewer->textBox()->font()).fixedPitch());
        QCOMPARE(Button(viewer, "cmdSave")->text(), QStringLiteral("&Save As..."));
        QCOMPARE(Button(viewer, "cmdClose")->text(), QStringLiteral("&Close"));
        // For output, the Save button reads Save As, the Save menu item is hidden and the close
        // item names the output.
        QVERIFY(!Action(viewer, "mnuSave")->isVisible());
        QCOMPARE(Action(viewer, "mnuClose")->text(), QStringLiteral("&Close Output"));
        QCOMPARE(Action(viewer, "mnuPrint")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    }

    void savesOutputAsACopyAndKeepsItsCaption()
    {
        const QString out = path("study.out");
        WriteBytes(out, "line 1\r\nline 2\r\n");
        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, *m_frame, out);
        const QString copy = path("copy.txt");
        m_dialogs->choose(copy);
        Button(viewer, "cmdSave")->click();

        QCOMPARE(m_dialogs->requests.size(), 1);
        QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Save Output Files"));
        // The suggested name keeps the folder and base name but swaps the extension to .txt. The
        // copy gets the original bytes, CRLF included, while the viewer stays on study.out.
        QCOMPARE(m_dialogs->requests[0].fileName, path("study.txt"));
        QCOMPARE(m_dialogs->requests[0].nameFilters, QStringList{"Output Files (*.txt)"});
        QCOMPARE(ReadBytes(copy), QByteArray("line 1\r\nline 2\r\n"));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("study.out"));
        QCOMPARE(viewer->fileName(), out);
    }

    void aMissingFileOpensNothingAndSaysNothing()
    {
        test::ScriptedMessages& messages = m_workbench->freshMessages();
        // A file that doesn't exist opens no sub-window and raises no message.
        QVERIFY(!OpenInViewer(m_workbench->services, *m_frame, path("gone.out")));
        QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
        QVERIFY(messages.asked.empty());
    }

    void aFileThatVanishedShowsWhyInPlaceOfItsText()
    {
        // Built directly on the stack rather than through OpenInViewer. A path that can't be read
        // puts the reason in the text and leaves the title and file name empty.
        frmTextFileViewer viewer(m_workbench->services, *m_frame);
        viewer.setFileName(path("gone.out"));
        QCOMPARE(viewer.text(), QStringLiteral("Unable to read the file ") + path("gone.out"));
        QVERIFY(viewer.windowTitle().isEmpty());
        QVERIFY(viewer.fileName().isEmpty());
    }

    void opensTextFilesForEditing()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "abc\r\n");
        m_dialogs->choose(notes);
        frmTextFileViewer* viewer =
            frmTextFileViewer::openTextFile(m_workbench->services, *m_frame);
        QVERIFY(viewer);
        QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Open Text Files"));
        // The Open dialog lists "All Files" before "Text Files".
        QCOMPARE(m_dialogs->requests[0].nameFilters,
                 (QStringList{"All Files (*)", "Text Files (*.txt)"}));
        QCOMPARE(viewer->mode(), frmTextFileViewer::Mode::Text);
        QVERIFY(!viewer->textBox()->isReadOnly());
        QCOMPARE(Button(viewer, "cmdSave")->text(), QStringLiteral("&Save"));
        QVERIFY(Action(viewer, "mnuSave")->isVisible());
        QCOMPARE(Action(viewer, "mnuClose")->text(), QStringLiteral("&Close"));
    }

    void closeAsksAboutAChangeOfLetterCaseOnly()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "abc\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        // Only the letter case changes, yet the close still asks. The answer No drops the edit,
        // leaves the file as it was and leaves no .tmp file.
        viewer->textBox()->setPlainText(QStringLiteral("ABC\n"));
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::No});
        QPointer<frmTextFileViewer> alive(viewer);
        Button(viewer, "cmdClose")->click();
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].title, QStringLiteral("File Not Saved"));
        QTRY_VERIFY(!alive);
        QVERIFY(!QFile::exists(notes + ".tmp"));
        QCOMPARE(ReadBytes(notes), QByteArray("abc\r\n"));
    }

    void closeYesThenACancelledSaveKeepsTheWindow()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "abc\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        viewer->textBox()->setPlainText(QStringLiteral("abc\nmore\n"));
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Yes});
        QPointer<frmTextFileViewer> alive(viewer);
        Action(viewer, "mnuClose")->trigger(); // Yes, then Cancel in Save As
        QCOMPARE(messages.asked.size(), size_t(1));
        // Two requests: the open, then the Save As that found no chosen name.
        QCOMPARE(m_dialogs->requests.size(), 2);
        // Gives a deferred close time to happen, so the live pointer shows the window really
        // stayed.
        QTest::qWait(20);
        QVERIFY(alive);
        QCOMPARE(viewer->text(), QStringLiteral("abc\nmore\n"));
        QCOMPARE(ReadBytes(notes), QByteArray("abc\r\n"));

        // Answering No closes the window without writing anything.
        messages.answer(PromptAnswer::No);
        Button(viewer, "cmdClose")->click();
        QTRY_VERIFY(!alive);
        QCOMPARE(ReadBytes(notes), QByteArray("abc\r\n"));
    }

    void anUnchangedFileClosesWithoutAQuestion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("mixed line ends") << QByteArray("one\r\ntwo\rthree\nfour\r\n");
        QTest::newRow("lone carriage returns") << QByteArray("one\rtwo\r");
        // The length 14 is given explicitly, so the zero bytes inside the literal are kept.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x00\x00\xff\xfe\x0c\x1b\r\x00",
                                              14);
        QTest::newRow("no-break space") << QByteArray("a\xc2\xa0"
                                                      "b\r\n");
        QTest::newRow("paragraph separator") << QByteArray("a\xe2\x80\xa9"
                                                           "b\xe2\x80\xa8"
                                                           "c");
        // Every row must come through an open and a close unchanged, without a question, both
        // read-only and editable.
        QTest::newRow("empty") << QByteArray();
    }

    void anUnchangedFileClosesWithoutAQuestion()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path("odd.dat");
        WriteBytes(file, bytes);
        // Each pass opens the same file in one mode and scripts a fresh, empty set of messages, so
        // any question asked shows up as a failure.
        for (const bool editable : {false, true}) {
            frmTextFileViewer* viewer = editable
                                            ? openForEditing(file)
                                            : OpenInViewer(m_workbench->services, *m_frame, file);
            QVERIFY(viewer);
            test::ScriptedMessages& messages = m_workbench->freshMessages();
            QPointer<frmTextFileViewer> alive(viewer);
            Button(viewer, "cmdClose")->click();
            QVERIFY(messages.asked.empty());
            QTRY_VERIFY(!alive);
            QCOMPARE(ReadBytes(file), bytes);
            QVERIFY(!QFile::exists(file + ".tmp"));
        }
    }

    void pastingWithoutTextOnTheClipboardDoesNothing()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "abc\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QPlainTextEdit* box = viewer->textBox();
        box->setFocus();

        // An empty X clipboard reads as data in no format at all.
        QApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(box->viewport(), Qt::MiddleButton);
        QCOMPARE(viewer->text(), QStringLiteral("abc\n"));

        // A clipboard holding only an image pastes nothing either.
        auto* picture = new QMimeData;
        picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QApplication::clipboard()->setMimeData(picture);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(viewer->text(), QStringLiteral("abc\n"));

        QApplication::clipboard()->setText(QStringLiteral("xy"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // Text on the clipboard is pasted at the cursor, which is still at the start, giving
        // "xyabc\n".
        QCOMPARE(viewer->text(), QStringLiteral("xyabc\n"));
    }

    void saveAsOfATextFileKeepsItsOwnExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("saved");
        // The filter is an index into the dialog's list. Index 1, "Text Files (*.csv)", adds .csv
        // only to a name typed without any extension, so "survey-edited" becomes
        // "survey-edited.csv". Index 2, "All Files (*)", adds nothing. A name ending in a dot is
        // kept as typed.
        QTest::newRow("another name") << "survey-edited.csv" << 1 << "survey-edited.csv";
        QTest::newRow("no extension typed") << "survey-edited" << 1 << "survey-edited.csv";
        QTest::newRow("another extension typed") << "survey-edited.txt" << 1 << "survey-edited.txt";
        QTest::newRow("all files, no extension") << "survey-edited" << 2 << "survey-edited";
        QTest::newRow("a trailing dot") << "survey-edited." << 1 << "survey-edited.";
    }

    void saveAsOfATextFileKeepsItsOwnExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, saved);
        const QString survey = path("survey.csv");
        WriteBytes(survey, "1,0\r\n");
        frmTextFileViewer* viewer = openForEditing(survey);
        viewer->textBox()->setPlainText(QStringLiteral("1,1\n"));
        m_dialogs->choose(path(qPrintable(typed)), filter);
        QVERIFY(viewer->saveAs());

        const FileDialogRequest& request = m_dialogs->requests.last();
        QCOMPARE(request.title, QStringLiteral("Save Text Files"));
        // The dialog starts on the file's own name, and its first filter is built from the file's
        // .csv extension.
        QCOMPARE(request.fileName, survey);
        QCOMPARE(request.nameFilters, (QStringList{"Text Files (*.csv)", "All Files (*)"}));
        QCOMPARE(ReadBytes(path(qPrintable(saved))), QByteArray("1,1\r\n"));
        // After Save As, the viewer follows the new file, while the original keeps its old bytes.
        QCOMPARE(viewer->fileName(), path(qPrintable(saved)));
        QCOMPARE(viewer->windowTitle(), saved);
        QCOMPARE(ReadBytes(survey), QByteArray("1,0\r\n"));
    }

    void closeYesSavesATextFileUnderItsOwnExtension()
    {
        const QString survey = path("survey.csv");
        WriteBytes(survey, "1,0\r\n");
        frmTextFileViewer* viewer = openForEditing(survey);
        viewer->textBox()->setPlainText(QStringLiteral("1,1\n"));
        m_workbench->freshMessages({PromptAnswer::Yes});
        // No filter is chosen here, yet the saved file gets .csv, as under filter 1.
        m_dialogs->choose(path("survey-edited"));
        QPointer<frmTextFileViewer> alive(viewer);
        Button(viewer, "cmdClose")->click();
        QTRY_VERIFY(!alive);
        QCOMPARE(ReadBytes(path("survey-edited.csv")), QByteArray("1,1\r\n"));
    }

    void closeAsksToSaveAnAddedLine()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "abc\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        viewer->textBox()->setPlainText(QStringLiteral("abc\nmore\n"));
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Yes});
        m_dialogs->choose(path("kept.txt"));
        QPointer<frmTextFileViewer> alive(viewer);
        Action(viewer, "mnuClose")->trigger();

        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].title, QStringLiteral("File Not Saved"));
        // The question names the file by its full path, and the answer Yes leads to Save As, even
        // though the file already has a name.
        QCOMPARE(messages.asked[0].text,
                 QStringLiteral("Changes to the file ") + notes +
                     QStringLiteral(" haven't been saved. Would you like to save it before "
                                    "closing?"));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Question);
        QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNo);
        QCOMPARE(m_dialogs->requests.size(), 2); // the open, then Save As
        QCOMPARE(m_dialogs->requests[1].title, QStringLiteral("Save Text Files"));
        // The new file gets CRLF line ends, and no .tmp file is left beside the original.
        QCOMPARE(ReadBytes(path("kept.txt")), QByteArray("abc\r\nmore\r\n"));
        QVERIFY(!QFile::exists(notes + ".tmp"));
        QTRY_VERIFY(!alive);
    }

    void saveWritesTextModeInPlaceWithoutAsking()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "one\ntwo\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        viewer->textBox()->setPlainText(QStringLiteral("one\ntwo\nthree"));
        test::ScriptedMessages& messages = m_workbench->freshMessages();
        Button(viewer, "cmdSave")->click();
        QVERIFY(messages.asked.empty());
        // Save writes in place: the only dialog was the open. "\n" becomes CRLF, and the last line
        // stays without a line end.
        QCOMPARE(m_dialogs->requests.size(), 1);
        QCOMPARE(ReadBytes(notes), QByteArray("one\r\ntwo\r\nthree"));
    }

    void saveAsOverAnotherFileAsksFirst()
    {
        const QString notes = path("notes.txt");
        const QString other = path("other.txt");
        WriteBytes(notes, "mine\r\n");
        WriteBytes(other, "theirs\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        viewer->textBox()->setPlainText(QStringLiteral("changed\n"));

        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::No});
        m_dialogs->choose(other);
        QVERIFY(!viewer->saveAs());
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].title, QStringLiteral("Overwrite Warning"));
        QCOMPARE(messages.asked[0].text,
                 QStringLiteral("The file ") + other +
                     QStringLiteral(" already exists. Are you sure you want to overwrite it?"));
        // The overwrite question defaults to No. Answering No leaves both files as they were, and
        // saveAs() returns false.
        QCOMPARE(messages.asked[0].defaultAnswer, PromptAnswer::No);
        QCOMPARE(ReadBytes(notes), QByteArray("mine\r\n"));
        QCOMPARE(ReadBytes(other), QByteArray("theirs\r\n"));

        messages.answer(PromptAnswer::Yes);
        m_dialogs->choose(other);
        QVERIFY(viewer->saveAs());
        QCOMPARE(ReadBytes(other), QByteArray("changed\r\n"));
        // Once the overwrite is confirmed, the caption follows the file it was saved over.
        QCOMPARE(viewer->windowTitle(), QStringLiteral("other.txt"));
    }

    void keepsTheBytesOfAnotherCodePage()
    {
        const QString notes = path("latin1.txt");
        // The viewer shows these bytes as Latin-1 characters, and a save writes the same bytes
        // back with CRLF restored.
        WriteBytes(notes, "caf\xe9\r\nna\xefve\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        QCOMPARE(viewer->text(), QString::fromLatin1("caf\xe9\nna\xefve\n"));
        QVERIFY(viewer->save());
        QCOMPARE(ReadBytes(notes), QByteArray("caf\xe9\r\nna\xefve\r\n"));
    }

    void theCloseBoxAsksBeforeDroppingEdits()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "abc\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        // Typing a key, rather than calling setPlainText, marks the text as edited.
        QTest::keyClicks(viewer->textBox(), "x");
        QMdiSubWindow* window = m_frame->mdiArea()->subWindowList().constFirst();

        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Cancel});
        // The sub-window's close box asks with Yes, No and Cancel, unlike the Close button. Cancel
        // makes close() return false.
        QVERIFY(!window->close());
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNoCancel);

        messages.answer(PromptAnswer::No);
        QVERIFY(window->close());
        QCOMPARE(ReadBytes(notes), QByteArray("abc\r\n"));
    }

    void closingTheFrameAsksOnlyForEditedText()
    {
        const QString out = path("study.out");
        const QString notes = path("notes.txt");
        WriteBytes(out, "output\r\n");
        WriteBytes(notes, "abc\r\n");
        OpenInViewer(m_workbench->services, *m_frame, out);
        frmTextFileViewer* editor = openForEditing(notes);
        QTest::keyClicks(editor->textBox(), "x");

        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Cancel});
        // Cancel keeps the frame visible and the editor's sub-window open. The read-only output
        // viewer adds no question.
        QVERIFY(!m_frame->close());
        QCOMPARE(messages.asked.size(), size_t(1));
        QVERIFY(m_frame->isVisible());
        QVERIFY(m_frame->mdiArea()->subWindowList().contains(
            qobject_cast<QMdiSubWindow*>(editor->parentWidget())));

        // Asked again, and only about the edited text.
        messages.answer(PromptAnswer::No);
        // The second close asks once more, again only about the editor, and the answer No lets the
        // frame close with the file untouched.
        QVERIFY(m_frame->close());
        QCOMPARE(messages.asked.size(), size_t(2));
        QCOMPARE(ReadBytes(notes), QByteArray("abc\r\n"));
    }

    void neverNarrowerThanTwoAndAHalfButtons()
    {
        const QString out = path("study.out");
        WriteBytes(out, "x\r\n");
        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, *m_frame, out);
        QMdiSubWindow* window = m_frame->mdiArea()->subWindowList().constFirst();
        // A window 40 pixels wide is widened to two and a half times 1125 twips. At 15 twips a
        // pixel, that is 75 × 5 / 2 = 187 pixels.
        window->resize(40, 300);
        QCOMPARE(viewer->width(), TwipsToPixelsX(1125) * 5 / 2);
        QPushButton* save = Button(viewer, "cmdSave");
        // The Save button sits 60 twips above the viewer's bottom edge, and the text box keeps a
        // 120-twip margin on each side.
        QCOMPARE(save->geometry().bottom() + 1, viewer->height() - TwipsToPixelsY(60));
        QCOMPARE(viewer->textBox()->x(), TwipsToPixelsX(120));
        QCOMPARE(viewer->textBox()->width(), viewer->width() - 2 * TwipsToPixelsX(120));
    }

private:
    QString path(const char* name) const { return m_folder->filePath(QLatin1String(name)); }

    // Scripts the open dialog's answer and then opens, so each call adds one request to the dialog
    // list.
    frmTextFileViewer* openForEditing(const QString& file)
    {
        m_dialogs->choose(file);
        return frmTextFileViewer::openTextFile(m_workbench->services, *m_frame);
    }

    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_folder;
    QPointer<frmBrevol> m_frame;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    test::ScriptedFileDialogs* m_dialogs = nullptr;
};

QTEST_MAIN(TextViewerTest)
#include "TextViewerTest.moc"
