#include "windows/common/Desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace brevol {

namespace {

enum class Handler
{
    Present,
    Missing,
    Unknown // nothing to ask: let the desktop try
};

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

bool OnPath(const char* program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// Whether the desktop has a default application for a MIME type or an
// "x-scheme-handler/..." type, as xdg-open will look for it. A default that
// names an application no longer installed counts as none.
Handler DefaultApplicationFor(const QString& type)
{
    if (!OnPath("xdg-open")) {
        return Handler::Missing;
    }
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) {
        return Handler::Unknown;
    }
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return Handler::Unknown; // a slow answer proves nothing missing
    }
    const QString name = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (name.isEmpty()) {
        return Handler::Missing;
    }
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name).isEmpty()
               ? Handler::Missing
               : Handler::Present;
}

// Without a default for web addresses xdg-open falls back on a browser it
// finds by name; so does Debian's alternatives system.
bool HasFallbackBrowser()
{
    if (!qEnvironmentVariableIsEmpty("BROWSER")) {
        return true;
    }
    for (const char* browser : {"x-www-browser", "www-browser", "firefox", "firefox-esr",
                                "chromium", "google-chrome", "epiphany", "konqueror"}) {
        if (OnPath(browser)) {
            return true;
        }
    }
    return false;
}

Handler HandlerFor(const QUrl& url)
{
    if (url.isLocalFile() || url.scheme().isEmpty()) {
        return Handler::Unknown;
    }
    const Handler handler =
        DefaultApplicationFor(QStringLiteral("x-scheme-handler/") + url.scheme());
    if (handler == Handler::Missing && OnPath("xdg-open") && HasFallbackBrowser()) {
        return Handler::Present;
    }
    return handler;
}

#else

Handler DefaultApplicationFor(const QString&)
{
    return Handler::Unknown;
}

Handler HandlerFor(const QUrl&)
{
    return Handler::Unknown;
}

#endif

} // namespace

bool SystemDesktop::open(const QUrl& url)
{
    if (HandlerFor(url) == Handler::Missing) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::hasPdfViewer()
{
    return DefaultApplicationFor(QStringLiteral("application/pdf")) != Handler::Missing;
}

bool SystemDesktop::startInstance(const QString& program, const QString& argument)
{
    QStringList arguments;
    if (!argument.isEmpty()) {
        arguments << argument;
    }
    return QProcess::startDetached(program, arguments);
}

} // namespace brevol
