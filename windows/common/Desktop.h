#pragma once

#include <QUrl>
#include <functional>

namespace brevol {

// Hands a document or web address to the desktop (its default viewer or
// browser). True when the desktop accepted it. Tests replace the opener so
// nothing real starts.
bool OpenWithDesktop(const QUrl& url);
void SetDesktopOpener(std::function<bool(const QUrl&)> opener);

} // namespace brevol
