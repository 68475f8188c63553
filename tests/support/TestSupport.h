/*
 * Helpers shared by tests. ScriptedPrompt is a Prompt that answers from a queue and records every
 * question. TempFolder is a per-test temporary folder. Small functions read files, write files and
 * count folder entries byte-exactly. ScriptedPrompt sends ask through askWithDefault with Ok as
 * the default, so both entry points record in the same way. TempFolder takes its name from the
 * running gtest test, so it can only be built while a test is running.
 */
#pragma once

#include "support/Prompt.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace brevol::test {

// Answers questions from a script and records what was asked.
class ScriptedPrompt : public Prompt
{
public:
    struct Question
    {
        std::string text;
        std::string title;
        PromptIcon icon;
        PromptButtons buttons;
        PromptAnswer defaultAnswer;
    };

    // Answers are used front to back, one per question.
    explicit ScriptedPrompt(std::deque<PromptAnswer> answers = {}) : m_answers(std::move(answers))
    {}

    PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                     PromptButtons buttons) override
    {
        return askWithDefault(text, title, icon, buttons, PromptAnswer::Ok);
    }

    PromptAnswer askWithDefault(const std::string& text, const std::string& title, PromptIcon icon,
                                PromptButtons buttons, PromptAnswer defaultAnswer) override
    {
        asked.push_back({text, title, icon, buttons, defaultAnswer});
        // Running out of answers fails the test without stopping it and answers Cancel, so the
        // code under test takes its cancel path.
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << title << ": " << text;
            return PromptAnswer::Cancel;
        }
        const PromptAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    // Every question in the order it was asked, including unexpected ones, for tests to inspect
    // afterwards.
    std::vector<Question> asked;

private:
    std::deque<PromptAnswer> m_answers;
};

// A fresh folder per test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("brevol-") + info->test_suite_name() + "-" + info->name();
        // Parameterized test names contain '/', which would otherwise create a nested path.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        // The process id keeps runs in parallel processes apart.
        m_path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        // Clears anything left by an earlier run with the same name and process id.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Permissions are restored first, so folders that a test made inaccessible can still be
        // removed. Errors go into ec, so the destructor never throws.
        std::filesystem::permissions(m_path, std::filesystem::perms::all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Joins a name onto the folder and returns a string for the file helpers.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps CR bytes, so line-end checks see the file exactly as stored.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::size_t EntriesIn(const std::filesystem::path& folder)
{
    // Counts direct entries only, without recursing; the folder must exist.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

} // namespace brevol::test
