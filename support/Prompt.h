#pragma once

#include <string>

namespace brevol {

enum class PromptIcon
{
    None,
    Information,
    Exclamation,
    Critical,
    Question
};
enum class PromptButtons
{
    Ok,
    OkCancel,
    RetryCancel,
    YesNo,
    YesNoCancel
};
enum class PromptAnswer
{
    Ok,
    Cancel,
    Retry,
    Yes,
    No
};

// How the core asks the user something. The workbench answers with a real
// message box; tests answer from a script. An empty title means the product
// name "Brevol".
class Prompt
{
public:
    virtual ~Prompt() = default;
    virtual PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                             PromptButtons buttons) = 0;

    // As ask(), with the button that Enter chooses. Message boxes override
    // it; a script may ignore the default.
    virtual PromptAnswer askWithDefault(const std::string& text, const std::string& title,
                                        PromptIcon icon, PromptButtons buttons,
                                        PromptAnswer /*defaultAnswer*/)
    {
        return ask(text, title, icon, buttons);
    }
};

} // namespace brevol
