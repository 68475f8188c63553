#pragma once

#include <QObject>

namespace brevol {

struct WorkbenchServices;

// F1 outside the menus: opens the help topic of the control that has the
// keyboard focus, or of the nearest of its windows that has one
// (SetHelpTopic), else the help's contents. F1 in an open menu is left to
// MenuHelpKey. Watches the whole application while it exists; the help
// window opens with `services`.
class ContextHelpKey : public QObject
{
    Q_OBJECT

public:
    explicit ContextHelpKey(WorkbenchServices& services, QObject* parent = nullptr);
    ~ContextHelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WorkbenchServices& m_services;
};

} // namespace brevol
