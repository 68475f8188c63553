#pragma once

#include "support/UserInterface.h"

#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace brevol::test {

// A question as a fake user interface recorded it; Text is std::string, or
// QString for the window tests (FakeWorkbench.h).
template <typename Text> struct AskedQuestion
{
    Text text;
    Text title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultAnswer = PromptAnswer::Ok;
};

// The user interface a test hands to the core: it answers questions from a
// script, in order, and records each one; it counts the event pumps and
// follows the busy pointer. When the script has run dry, `whenUnscripted`
// answers (by default what a box closed without a choice gives: OK, No or
// Cancel); StrictUserInterface (GTestFakes.h) fails the test instead.
template <typename Text> class BasicFakeUserInterface : public UserInterface
{
public:
    using Question = AskedQuestion<Text>;

    explicit BasicFakeUserInterface(std::deque<PromptAnswer> answers = {})
        : m_answers(std::move(answers))
    {}

    // Adds an answer at the end of the script.
    void answer(PromptAnswer next) { m_answers.push_back(next); }
    // Drops the answers not given yet.
    void clearScript() { m_answers.clear(); }

    PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                     PromptButtons buttons) override
    {
        return askWithDefault(text, title, icon, buttons, PromptAnswer::Ok);
    }

    PromptAnswer askWithDefault(const std::string& text, const std::string& title, PromptIcon icon,
                                PromptButtons buttons, PromptAnswer defaultAnswer) override
    {
        asked.push_back({Convert(text), Convert(title), icon, buttons, defaultAnswer});
        if (m_answers.empty()) {
            return whenUnscripted ? whenUnscripted(asked.back()) : EscapeAnswer(buttons);
        }
        const PromptAnswer next = m_answers.front();
        m_answers.pop_front();
        return next;
    }

    void pumpEvents() override
    {
        ++pumps;
        if (onPump) {
            onPump();
        }
    }

    void setBusyPointer(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        busyShown += busy ? 1 : 0;
    }

    std::vector<Question> asked;
    std::function<PromptAnswer(const Question&)> whenUnscripted;
    int pumps = 0;
    std::function<void()> onPump; // runs at every pump, after counting it
    int busyDepth = 0;            // guards open now
    int busyShown = 0;            // times the busy pointer was asked for

private:
    static Text Convert(const std::string& text)
    {
        if constexpr (std::is_same_v<Text, std::string>) {
            return text;
        } else {
            return Text::fromStdString(text);
        }
    }

    std::deque<PromptAnswer> m_answers;
};

using FakeUserInterface = BasicFakeUserInterface<std::string>;

} // namespace brevol::test
