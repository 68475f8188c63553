#include "windows/common/Desktop.h"

#include <QDesktopServices>
#include <utility>

namespace brevol {

namespace {
std::function<bool(const QUrl&)> g_opener;
}

bool OpenWithDesktop(const QUrl& url)
{
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

void SetDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    g_opener = std::move(opener);
}

} // namespace brevol
