#pragma once

// Fakes for the window tests: what the windows use from outside themselves
// (WorkbenchServices), scripted and recorded. Needs Qt and brevol_windows.

#include "common/FakeUserInterface.h"
#include "import/workbook/WorkbookFiles.h"
#include "project/ProcessEngineLauncher.h"
#include "support/ProgramFolder.h"
#include "windows/common/Desktop.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/print/Print.h"

#include <QCoreApplication>
#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <string>

namespace brevol::test {

// Answers message boxes from a script and records what was asked (in
// QString, as the windows show it); lets Qt's events run at every pump, as
// the real user interface does.
class ScriptedMessages : public BasicFakeUserInterface<QString>
{
public:
    explicit ScriptedMessages(std::deque<PromptAnswer> answers = {})
        : BasicFakeUserInterface<QString>(std::move(answers))
    {
        onPump = [] { QCoreApplication::processEvents(); };
    }
};

// Answers file dialogs from a queue (an empty answer when it runs dry, as if
// the user cancelled) and records what each dialog was asked to show.
class ScriptedFileDialogs : public FileDialogRunner
{
public:
    void choose(const QString& path, int filterIndex = 1)
    {
        answers << FileDialogAnswer{path, filterIndex};
    }

    FileDialogAnswer run(const FileDialogRequest& request) override
    {
        requests << request;
        return answers.isEmpty() ? FileDialogAnswer{} : answers.takeFirst();
    }

    QList<FileDialogRequest> requests;
    QList<FileDialogAnswer> answers;
};

// A desktop that records what it was asked to open or start and answers as
// told.
class FakeDesktop : public Desktop
{
public:
    bool open(const QUrl& url) override
    {
        opened << url;
        return opens;
    }
    bool hasPdfViewer() override { return pdfViewer; }
    bool startInstance(const QString& program, const QString& argument) override
    {
        instancePrograms << program;
        instances << argument;
        return true;
    }

    QList<QUrl> opened;
    bool opens = true;     // whether open() succeeds
    bool pdfViewer = true; // what hasPdfViewer() says
    QStringList instancePrograms;
    QStringList instances; // the argument of every instance started
};

// Printers of a test: the printer given (not owned; a PDF printer, say), or
// none installed at all.
class FakePrinters : public Printers
{
public:
    bool installed() override { return !none && printer; }
    QPrinter& current() override { return *printer; }

    QPrinter* printer = nullptr;
    bool none = false;
};

// The engine of a window test: the program folder's real engine (a real
// process), or, once `onRun` is set, that function in its place (say, one that
// writes the output a case needs). Records every command line.
class ScriptedEngine : public EngineLauncher
{
public:
    int run(const std::string& commandLine, UserInterface& ui, const StopRequest& stop) override
    {
        commandLines.push_back(commandLine);
        return onRun ? onRun(commandLine) : m_process.run(commandLine, ui, stop);
    }

    std::function<int(const std::string& commandLine)> onRun;
    std::vector<std::string> commandLines;

private:
    ProcessEngineLauncher m_process;
};

// A workbench of fakes: hand `services` to the windows under test.
struct FakeWorkbench
{
    // The message fake with its record and script emptied and `answers` as
    // its new script, for a test that starts asking afresh.
    ScriptedMessages& freshMessages(std::deque<PromptAnswer> answers = {})
    {
        messages.asked.clear();
        messages.clearScript();
        for (const PromptAnswer answer : answers) {
            messages.answer(answer);
        }
        return messages;
    }

    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    FakeDesktop desktop;
    FakePrinters printers;
    // The real reader: it reads the test's own workbook files.
    WorkbookFiles workbooks;
    ScriptedEngine engine;
    // No folder until a test gives one: what the engine or the help needs of
    // it is then looked for in the current folder.
    ProgramFolder program;
    WorkbenchServices services{messages, dialogs, desktop, printers, workbooks, engine, program};
};

} // namespace brevol::test
