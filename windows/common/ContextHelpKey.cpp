/*
 * Turns a plain F1 key press anywhere in the application into help. An application-wide event
 * filter is installed in the constructor and removed in the destructor. It takes the focused
 * widget, asks HelpTopicFor for its topic, and opens that topic or the help contents over the
 * widget's window.
 */
#include "windows/common/ContextHelpKey.h"

#include "windows/common/MenuHelpKey.h"
#include "windows/help/HelpCommands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace brevol {

ContextHelpKey::ContextHelpKey(WorkbenchServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    QApplication::instance()->installEventFilter(this);
}

ContextHelpKey::~ContextHelpKey()
{
    // The filter is removed only while an application object still exists.
    if (QCoreApplication* application = QApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool ContextHelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // F1 with any modifier, or while a popup such as an open menu is showing, passes on untouched.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier ||
        QApplication::activePopupWidget()) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        focus = static_cast<QWidget*>(watched);
    }
    // A topic of zero means none was found and falls back to the contents.
    if (const int topic = HelpTopicFor(focus)) {
        ShowHelpTopic(m_services, topic, focus->window());
    } else {
        ShowHelpContents(m_services, focus->window());
    }
    // Returning true consumes the key, so the focused widget never handles this F1 itself.
    return true;
}

} // namespace brevol
