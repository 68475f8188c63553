#pragma once

#include "support/Prompt.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/MessageBoxes.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <string>
#include <vector>

namespace brevol::test {

// Answers message boxes from a script and records what was asked. While it
// lives, ShowMessage asks it instead of opening a box.
class ScriptedMessages : public Prompt
{
public:
    struct Question
    {
        QString text;
        QString title;
        PromptIcon icon;
        PromptButtons buttons;
        PromptAnswer defaultAnswer;
    };

    explicit ScriptedMessages(std::deque<PromptAnswer> answers = {}) : m_answers(std::move(answers))
    {
        SetMessageBoxOverride(this);
    }
    ~ScriptedMessages() override { SetMessageBoxOverride(nullptr); }
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(PromptAnswer next) { m_answers.push_back(next); }

    PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                     PromptButtons buttons) override
    {
        return askWithDefault(text, title, icon, buttons, PromptAnswer::Ok);
    }

    PromptAnswer askWithDefault(const std::string& text, const std::string& title, PromptIcon icon,
                                PromptButtons buttons, PromptAnswer defaultAnswer) override
    {
        asked.push_back({QString::fromStdString(text), QString::fromStdString(title), icon, buttons,
                         defaultAnswer});
        if (m_answers.empty()) {
            return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
        }
        const PromptAnswer next = m_answers.front();
        m_answers.pop_front();
        return next;
    }

    std::vector<Question> asked;

private:
    std::deque<PromptAnswer> m_answers;
};

// Answers file dialogs from a queue (an empty answer when it runs dry, as if
// the user cancelled) and records what each dialog was asked to show.
class ScriptedFileDialogs
{
public:
    ScriptedFileDialogs()
    {
        SetFileDialogRunner([this](const FileDialogRequest& request) {
            requests << request;
            return answers.isEmpty() ? FileDialogAnswer{} : answers.takeFirst();
        });
    }
    ~ScriptedFileDialogs() { SetFileDialogRunner(nullptr); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void choose(const QString& path, int filterIndex = 1)
    {
        answers << FileDialogAnswer{path, filterIndex};
    }

    QList<FileDialogRequest> requests;
    QList<FileDialogAnswer> answers;
};

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Points the settings store at a fresh configuration folder for the lifetime
// of the object, so remembered positions and folders start empty.
class TemporaryConfig
{
public:
    TemporaryConfig()
    {
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
    }
    ~TemporaryConfig() { qputenv("XDG_CONFIG_HOME", m_previous); }
    TemporaryConfig(const TemporaryConfig&) = delete;
    TemporaryConfig& operator=(const TemporaryConfig&) = delete;

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

} // namespace brevol::test
