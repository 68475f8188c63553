#include "windows/common/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace brevol {

namespace {

Prompt* g_override = nullptr;

QMessageBox::Icon ToQtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQtButton(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Retry:
        return QMessageBox::Retry;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons ToQtButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The button a box closed without a choice (Esc, close box) stands for.
PromptAnswer EscapeAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

PromptAnswer FromQtButton(int button, PromptButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        return EscapeAnswer(buttons);
    }
}

// The first button of a set is the default unless the caller names another.
PromptAnswer FirstAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel:
        return PromptAnswer::Ok;
    case PromptButtons::RetryCancel:
        return PromptAnswer::Retry;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        return PromptAnswer::Yes;
    }
    return PromptAnswer::Ok;
}

} // namespace

void SetMessageBoxOverride(Prompt* prompt)
{
    g_override = prompt;
}

PromptAnswer ShowMessage(QWidget* parent, const QString& text, const QString& title,
                         PromptIcon icon, PromptButtons buttons, PromptAnswer defaultAnswer)
{
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Brevol") : title;
    if (g_override) {
        return g_override->askWithDefault(text.toStdString(), shownTitle.toStdString(), icon,
                                          buttons, defaultAnswer);
    }
    if (!parent) {
        parent = QApplication::activeWindow();
    }
    QMessageBox box(ToQtIcon(icon), shownTitle, text, ToQtButtons(buttons), parent);
    box.setDefaultButton(ToQtButton(defaultAnswer));
    box.setEscapeButton(ToQtButton(EscapeAnswer(buttons)));
    return FromQtButton(box.exec(), buttons);
}

PromptAnswer MessageBoxPrompt::ask(const std::string& text, const std::string& title,
                                   PromptIcon icon, PromptButtons buttons)
{
    return askWithDefault(text, title, icon, buttons, FirstAnswer(buttons));
}

PromptAnswer MessageBoxPrompt::askWithDefault(const std::string& text, const std::string& title,
                                              PromptIcon icon, PromptButtons buttons,
                                              PromptAnswer defaultAnswer)
{
    return ShowMessage(nullptr, QString::fromStdString(text), QString::fromStdString(title), icon,
                       buttons, defaultAnswer);
}

} // namespace brevol
