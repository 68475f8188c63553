/*
 * Both helpers feed the core's Prompt: ShowMessage turns Qt strings into the core's text, and
 * MessageDetails builds the blank-line marker that QtUserInterface::askWithDefault splits back
 * into message and details.
 */
#include "windows/common/MessageBoxes.h"

#include "windows/common/CoreText.h"

namespace brevol {

PromptAnswer ShowMessage(Prompt& prompt, const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons, PromptAnswer defaultAnswer)
{
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Brevol") : title;
    return prompt.askWithDefault(FromQString(text), FromQString(shownTitle), icon, buttons,
                                 defaultAnswer);
}

QString MessageDetails(const std::string& details)
{
    // Empty details add nothing, so a message without them has no blank line to split at.
    return details.empty() ? QString() : QStringLiteral("\n\n") + ToQString(details);
}

} // namespace brevol
