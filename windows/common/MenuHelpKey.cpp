/*
 * Help topics live as a dynamic property on any QObject, so menu items, menus, windows and
 * controls all carry them the same way; reading one back gives 0 when none is set. HelpTopicFor
 * walks from a widget up through its parents and takes the first topic found. MenuHelpKey filters
 * only the menus handed to watch(): on F1 it takes the highlighted action's topic, else the topic
 * of the action that opens the menu, closes the open popups and opens the help over the window the
 * menu belongs to.
 */
#include "windows/common/MenuHelpKey.h"

#include "windows/help/HelpCommands.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace brevol {

namespace {
constexpr const char* kTopicProperty = "brevolHelpTopic";
}

void SetHelpTopic(QObject* object, int topic)
{
    object->setProperty(kTopicProperty, topic);
}

int HelpTopicOf(const QObject* object)
{
    // A property never set reads back as an invalid QVariant, whose toInt() is 0, so an object
    // without a topic and a null object both give 0.
    return object ? object->property(kTopicProperty).toInt() : 0;
}

int HelpTopicFor(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const int topic = HelpTopicOf(widget)) {
            return topic;
        }
    }
    return 0;
}

MenuHelpKey::MenuHelpKey(WorkbenchServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{}

void MenuHelpKey::watch(QMenu* menu)
{
    menu->installEventFilter(this);
}

bool MenuHelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
        return false;
    }
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu) {
        return false;
    }
    int topic = HelpTopicOf(menu->activeAction());
    if (topic == 0) {
        topic = HelpTopicOf(menu->menuAction());
    }
    if (topic == 0) {
        // Not consumed: with no topic anywhere, F1 goes on to the menu as any other key would.
        return false;
    }
    // A menu without a parent widget opens the help with no owner.
    QWidget* owner = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    // Close the menus first, so the help window comes up in front of the frame.
    for (QWidget* open = menu; open; open = open->parentWidget()) {
        if (auto* popup = qobject_cast<QMenu*>(open)) {
            popup->close();
        }
    }
    ShowHelpTopic(m_services, topic, owner);
    // Returning true consumes F1 so the menu does nothing more with it.
    return true;
}

} // namespace brevol
