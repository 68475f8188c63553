/*
 * Maps the core's prompt icons, button sets and answers onto QMessageBox values and maps the
 * pressed button back. ask() chooses the set's first button as the default and hands on to
 * askWithDefault(), which splits the text at its first blank line into message and informative
 * text, shows a modal box over the active window and turns its result into an answer. A result
 * that is none of the five standard buttons becomes the set's escape answer. pumpEvents() and
 * setBusyPointer() only forward to Qt.
 */
#include "windows/common/QtUserInterface.h"

#include "windows/common/CoreText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>

namespace brevol {

namespace {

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
        // None, and any value outside the enum, fall through to NoIcon below.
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
    // Reached only by a value outside the enum; Ok is the fallback.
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

// box.exec() returns the StandardButton that was pressed, given here as an int; `buttons` only
// matters for results that are not one of the five.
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
        // Any other result counts as the answer Esc would give for this set of buttons.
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

PromptAnswer QtUserInterface::ask(const std::string& text, const std::string& title,
                                  PromptIcon icon, PromptButtons buttons)
{
    return askWithDefault(text, title, icon, buttons, FirstAnswer(buttons));
}

PromptAnswer QtUserInterface::askWithDefault(const std::string& text, const std::string& title,
                                             PromptIcon icon, PromptButtons buttons,
                                             PromptAnswer defaultAnswer)
{
    const QString shownTitle = title.empty() ? QStringLiteral("Brevol") : ToQString(title);
    // A blank line parts the message from its details (MessageDetails).
    QString message = ToQString(text);
    QString details;
    // blank > 0 keeps a text that begins with a blank line whole, with no details. Example:
    // "Cannot open\n\nfile.txt" has blank = 11, so the details are mid(13) = "file.txt" and the
    // message is cut to "Cannot open".
    if (const qsizetype blank = message.indexOf(QStringLiteral("\n\n")); blank > 0) {
        details = message.mid(blank + 2);
        message.truncate(blank);
    }
    // activeWindow() can be null, and then the box has no parent.
    QMessageBox box(ToQtIcon(icon), shownTitle, message, ToQtButtons(buttons),
                    QApplication::activeWindow());
    box.setInformativeText(details);
    box.setDefaultButton(ToQtButton(defaultAnswer));
    // The escape button comes from the same EscapeAnswer that FromQtButton falls back on, so Esc
    // and an unrecognised result give the same answer.
    box.setEscapeButton(ToQtButton(EscapeAnswer(buttons)));
    return FromQtButton(box.exec(), buttons);
}

void QtUserInterface::pumpEvents()
{
    QCoreApplication::processEvents();
}

void QtUserInterface::setBusyPointer(bool busy)
{
    // Qt keeps the override cursors on a stack, so the calls nest.
    if (busy) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace brevol
