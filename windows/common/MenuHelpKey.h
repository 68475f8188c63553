#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace brevol {

struct WorkbenchServices;

// F1 on a highlighted menu item opens that item's help topic, or the menu's
// own topic when no item is highlighted. Topics are set with SetHelpTopic.
// The help window opens with `services`.
class MenuHelpKey : public QObject
{
    Q_OBJECT

public:
    explicit MenuHelpKey(WorkbenchServices& services, QObject* parent = nullptr);

    // Watches `menu` (and nothing else) for F1.
    void watch(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WorkbenchServices& m_services;
};

// The help topic of a menu item, a window or a control.
void SetHelpTopic(QObject* object, int topic);
int HelpTopicOf(const QObject* object); // 0 when none

// The topic of `widget` or of the nearest of its parents that has one; 0
// when none has.
int HelpTopicFor(const QWidget* widget);

} // namespace brevol
