#pragma once

#include "project/Project.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/frame/MdiChild.h"

#include <QWidget>

class QLabel;
class QMenu;

namespace brevol {

// The data window: the one window that owns the instance's project. For now
// it shows what the project holds; the sheet and the model settings are
// edited here once the data sheet lands.
class frmData : public QWidget, public MdiChild
{
    Q_OBJECT

public:
    frmData(Project project, WorkbenchServices& services, QWidget* parent = nullptr);

    Project& project() { return m_project; }
    QList<QMenu*> childMenus() const override { return m_menus; }

    // The data window of the main frame, if one is open.
    static frmData* find();

private:
    void createMenus();
    void updateSummary();

    WorkbenchServices& m_services;
    Project m_project;
    QLabel* m_summary = nullptr;
    QList<QMenu*> m_menus;
};

} // namespace brevol
