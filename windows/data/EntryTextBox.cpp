#include "windows/data/EntryTextBox.h"

#include <QFocusEvent>

namespace brevol {

EntryTextBox::EntryTextBox(QWidget* parent) : QLineEdit(parent) {}

void EntryTextBox::finish()
{
    if (!m_entered) {
        return;
    }
    leave();
    m_entryText = text();
    m_entered = true;
}

void EntryTextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!m_entered) {
        m_entryText = text();
        m_entered = true;
    }
}

void EntryTextBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The box's own context menu, or a menu of the menu bar, is no leaving.
    if (event->reason() != Qt::PopupFocusReason) {
        leave();
    }
}

void EntryTextBox::leave()
{
    if (!m_entered) {
        return;
    }
    m_entered = false;
    emit left(m_entryText, text());
}

} // namespace brevol
