#pragma once

#include <QObject>

namespace brevol {

class Desktop;

// F1 outside the menus: opens the help topic of the control that has the
// keyboard focus, or of the nearest of its windows that has one
// (SetHelpTopic), else the help's contents. F1 in an open menu is left to
// MenuHelpKey. Watches the whole application while it exists; help links
// go to `desktop`.
class ContextHelpKey : public QObject
{
    Q_OBJECT

public:
    explicit ContextHelpKey(Desktop& desktop, QObject* parent = nullptr);
    ~ContextHelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Desktop& m_desktop;
};

} // namespace brevol
