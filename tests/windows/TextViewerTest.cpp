#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/FormManipulation.h"
#include "windows/frame/frmBrevol.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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
        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, out);
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("study.out"));
        QCOMPARE(viewer->fileName(), out);
        QCOMPARE(viewer->text(), QStringLiteral("  RESULTS\n  chi2 = 1.25\n"));
        QVERIFY(viewer->textBox()->isReadOnly());
        QCOMPARE(viewer->textBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(QFontInfo(viewer->textBox()->font()).fixedPitch());
        QCOMPARE(Button(viewer, "cmdSave")->text(), QStringLiteral("&Save As..."));
        QCOMPARE(Button(viewer, "cmdClose")->text(), QStringLiteral("&Close"));
        QVERIFY(!Action(viewer, "mnuSave")->isVisible());
        QCOMPARE(Action(viewer, "mnuClose")->text(), QStringLiteral("&Close Output"));
        QCOMPARE(Action(viewer, "mnuPrint")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    }

    void savesOutputAsACopyAndKeepsItsCaption()
    {
        const QString out = path("study.out");
        WriteBytes(out, "line 1\r\nline 2\r\n");
        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, out);
        const QString copy = path("copy.txt");
        m_dialogs->choose(copy);
        Button(viewer, "cmdSave")->click();

        QCOMPARE(m_dialogs->requests.size(), 1);
        QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Save Output Files"));
        QCOMPARE(m_dialogs->requests[0].fileName, path("study.txt"));
        QCOMPARE(m_dialogs->requests[0].nameFilters, QStringList{"Output Files (*.txt)"});
        QCOMPARE(ReadBytes(copy), QByteArray("line 1\r\nline 2\r\n"));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("study.out"));
        QCOMPARE(viewer->fileName(), out);
    }

    void aMissingFileOpensNothingAndSaysNothing()
    {
        test::ScriptedMessages& messages = m_workbench->freshMessages();
        QVERIFY(!OpenInViewer(m_workbench->services, path("gone.out")));
        QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
        QVERIFY(messages.asked.empty());
    }

    void aFileThatVanishedShowsWhyInPlaceOfItsText()
    {
        frmTextFileViewer viewer(m_workbench->services);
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
        frmTextFileViewer* viewer = frmTextFileViewer::openTextFile(m_workbench->services, m_frame);
        QVERIFY(viewer);
        QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Open Text Files"));
        QCOMPARE(m_dialogs->requests[0].nameFilters,
                 (QStringList{"All Files (*)", "Text Files (*.txt)"}));
        QCOMPARE(viewer->mode(), frmTextFileViewer::Mode::Text);
        QVERIFY(!viewer->textBox()->isReadOnly());
        QCOMPARE(Button(viewer, "cmdSave")->text(), QStringLiteral("&Save"));
        QVERIFY(Action(viewer, "mnuSave")->isVisible());
        QCOMPARE(Action(viewer, "mnuClose")->text(), QStringLiteral("&Close"));
    }

    void closeIgnoresChangesOfLetterCaseOnly()
    {
        const QString notes = path("notes.txt");
        WriteBytes(notes, "abc\r\n");
        frmTextFileViewer* viewer = openForEditing(notes);
        viewer->textBox()->setPlainText(QStringLiteral("ABC\n"));
        test::ScriptedMessages& messages = m_workbench->freshMessages();
        QPointer<frmTextFileViewer> alive(viewer);
        Button(viewer, "cmdClose")->click();
        QVERIFY(messages.asked.empty());
        QTRY_VERIFY(!alive);
        QVERIFY(!QFile::exists(notes + ".tmp"));
        QCOMPARE(ReadBytes(notes), QByteArray("abc\r\n"));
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
        QCOMPARE(messages.asked[0].text,
                 QStringLiteral("Changes to the file ") + notes +
                     QStringLiteral(" haven't been saved. Would you like to save it before "
                                    "closing?"));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Question);
        QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNo);
        QCOMPARE(m_dialogs->requests.size(), 2); // the open, then Save As
        QCOMPARE(m_dialogs->requests[1].title, QStringLiteral("Save Text Files"));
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
        QCOMPARE(messages.asked[0].defaultAnswer, PromptAnswer::No);
        QCOMPARE(ReadBytes(notes), QByteArray("mine\r\n"));
        QCOMPARE(ReadBytes(other), QByteArray("theirs\r\n"));

        messages.answer(PromptAnswer::Yes);
        m_dialogs->choose(other);
        QVERIFY(viewer->saveAs());
        QCOMPARE(ReadBytes(other), QByteArray("changed\r\n"));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("other.txt"));
    }

    void keepsTheBytesOfAnotherCodePage()
    {
        const QString notes = path("latin1.txt");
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
        QTest::keyClicks(viewer->textBox(), "x");
        QMdiSubWindow* window = m_frame->mdiArea()->subWindowList().constFirst();

        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Cancel});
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
        OpenInViewer(m_workbench->services, out);
        frmTextFileViewer* editor = openForEditing(notes);
        QTest::keyClicks(editor->textBox(), "x");

        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Cancel});
        QVERIFY(!m_frame->close());
        QCOMPARE(messages.asked.size(), size_t(1));
        QVERIFY(m_frame->isVisible());
        QVERIFY(m_frame->mdiArea()->subWindowList().contains(
            qobject_cast<QMdiSubWindow*>(editor->parentWidget())));

        editor->textBox()->document()->setModified(false);
        QVERIFY(m_frame->close());
        QCOMPARE(messages.asked.size(), size_t(1));
    }

    void neverNarrowerThanTwoAndAHalfButtons()
    {
        const QString out = path("study.out");
        WriteBytes(out, "x\r\n");
        frmTextFileViewer* viewer = OpenInViewer(m_workbench->services, out);
        QMdiSubWindow* window = m_frame->mdiArea()->subWindowList().constFirst();
        window->resize(40, 300);
        QCOMPARE(viewer->width(), TwipsToPixelsX(1125) * 5 / 2);
        QPushButton* save = Button(viewer, "cmdSave");
        QCOMPARE(save->geometry().bottom() + 1, viewer->height() - TwipsToPixelsY(60));
        QCOMPARE(viewer->textBox()->x(), TwipsToPixelsX(120));
        QCOMPARE(viewer->textBox()->width(), viewer->width() - 2 * TwipsToPixelsX(120));
    }

private:
    QString path(const char* name) const { return m_folder->filePath(QLatin1String(name)); }

    frmTextFileViewer* openForEditing(const QString& file)
    {
        m_dialogs->choose(file);
        return frmTextFileViewer::openTextFile(m_workbench->services, m_frame);
    }

    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_folder;
    QPointer<frmBrevol> m_frame;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    test::ScriptedFileDialogs* m_dialogs = nullptr;
};

QTEST_MAIN(TextViewerTest)
#include "TextViewerTest.moc"
