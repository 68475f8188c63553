#include "windows/common/Desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace brevol {

bool SystemDesktop::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::hasPdfViewer()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        return false;
    }
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) {
        return true; // nothing to ask; xdg-open finds its own way
    }
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("application/pdf")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return true; // a slow answer proves nothing missing
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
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
