#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace brevol {

enum class PictureFormat
{
    Png,
    Svg,
    Pdf
};

// The format a picture file's name asks for by its extension (any case);
// false for any other extension.
bool PictureFormatOf(const QString& path, PictureFormat& format);

// The widget and its children drawn as a picture: PNG at twice the widget's
// pixels, so it stays sharp when printed or enlarged; SVG and PDF as
// vectors the size of the widget (a pixel taken as a point).
QByteArray PictureBytes(QWidget& picture, PictureFormat format, const QString& title);

// Writes the picture to `path` in the format of its extension, all or
// nothing: a file that cannot be written is left as it was, and the message
// says why.
Result SavePictureFile(QWidget& picture, const QString& path, const QString& title,
                       FileFaults& faults = NoFileFaults());

} // namespace brevol
