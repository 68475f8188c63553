#pragma once

#include "project/ProjectFileProgress.h"

#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace brevol {

// The progress of opening a project file in the workbench: a progress dialog
// with Cancel that shows itself once the reading looks like taking longer
// than a moment, as the import's does. One lives for one opening.
class ProjectFileProgressDialog : public ProjectFileProgress
{
public:
    explicit ProjectFileProgressDialog(QWidget* owner);
    ~ProjectFileProgressDialog() override;

    bool keepGoing(std::uint64_t done, std::uint64_t total) override;

    // How long a reading runs before its progress shows.
    static constexpr int kDelayMilliseconds = 700;

private:
    QPointer<QWidget> m_owner;
    std::unique_ptr<QProgressDialog> m_progress;
};

} // namespace brevol
