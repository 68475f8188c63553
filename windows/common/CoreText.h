#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace brevol {

// The one conversion between the core's 8-bit texts (sheet cells, labels,
// settings, messages, paths) and the QString of the windows. The core keeps
// texts as bytes; on this system they are UTF-8, as the locale and the file
// names are. Every window converts through these two functions, so a change
// of the encoding is made here alone.
inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text)
{
    return text.toStdString();
}

} // namespace brevol
