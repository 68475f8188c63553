#pragma once

#include <QTextBrowser>

namespace brevol {

struct WorkbenchServices;

// The page area of the help window. Local pages open in place, with history;
// web and mail addresses go to the desktop's browser and mail program
// (OpenLink); a page missing from the help folder shows a short note in its
// place.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(WorkbenchServices& services, QWidget* parent = nullptr);

    // Where the note on a missing page links back to; empty for no link.
    void setContentsPage(const QUrl& contents);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QString missingPageNote(const QUrl& page) const;

    WorkbenchServices& m_services;
    QUrl m_contents;
};

} // namespace brevol
