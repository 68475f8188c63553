/*
 * Shows help pages in place. Local and relative links load through QTextBrowser with its history,
 * while doSetSource hands any other absolute link to OpenLink instead of loading it. loadResource
 * replaces an HTML page whose file does not exist with the note from missingPageNote, which links
 * back to the page set by setContentsPage.
 */
#include "windows/help/HelpBrowser.h"

#include "windows/help/HelpCommands.h"

#include <QDir>
#include <QFileInfo>

namespace brevol {

HelpBrowser::HelpBrowser(WorkbenchServices& services, QWidget* parent)
    : QTextBrowser(parent), m_services(services)
{
    setOpenLinks(true);
    // External links are not opened directly here: doSetSource routes them through OpenLink, which
    // reports a missing browser or mail program.
    setOpenExternalLinks(false);
}

void HelpBrowser::setContentsPage(const QUrl& contents)
{
    m_contents = contents;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource && name.isLocalFile() &&
        !QFileInfo(name.toLocalFile()).isFile()) {
        return missingPageNote(name);
    }
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // Such links return before QTextBrowser::doSetSource, so the page shown and its history stay
    // as they were.
    if (!name.isRelative() && !name.isLocalFile()) {
        OpenLink(m_services, name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

QString HelpBrowser::missingPageNote(const QUrl& page) const
{
    const QFileInfo file(page.toLocalFile());
    QString note =
        QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p>")
            .arg(tr("Page Not Found"),
                 tr("The help page %1 is missing from the folder %2.")
                     .arg(file.fileName().toHtmlEscaped(),
                          QDir::toNativeSeparators(file.absolutePath()).toHtmlEscaped()));
    // The link back is offered only for an existing contents file that is not the missing page
    // itself, so a note never links to another note.
    if (!m_contents.isEmpty() && m_contents != page &&
        QFileInfo(m_contents.toLocalFile()).isFile()) {
        note += QStringLiteral("<p><a href=\"%1\">%2</a></p>")
                    .arg(m_contents.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                         tr("Go to the help contents"));
    }
    return note + QStringLiteral("</body></html>");
}

} // namespace brevol
