/*
 * Turns a widget into picture bytes and writes them to a file. SavePictureFile first asks
 * PictureFormatOf for the format that the path's extension names. It then has PictureBytes render
 * the widget and its children into an in-memory buffer. Only when that buffer holds something does
 * it pass the whole byte array to WriteFileAtomically, so no file is opened for a name or a
 * drawing that fails.
 */
#include "windows/results/PictureFile.h"

#include "fileio/AtomicFile.h"
#include "windows/common/CoreText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

namespace brevol {

bool PictureFormatOf(const QString& path, PictureFormat& format)
{
    // QFileInfo::suffix takes the text after the last dot, so "chart.v2.PNG" gives "png" and
    // matches, while a name with no dot gives an empty suffix and ends in false.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        format = PictureFormat::Png;
    } else if (suffix == QLatin1String("svg")) {
        format = PictureFormat::Svg;
    } else if (suffix == QLatin1String("pdf")) {
        format = PictureFormat::Pdf;
    } else {
        return false;
    }
    return true;
}

QByteArray PictureBytes(QWidget& picture, PictureFormat format, const QString& title)
{
    const QSize size = picture.size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PictureFormat::Png: {
        constexpr int kScale = 2;
        QImage image(size * kScale, QImage::Format_ARGB32_Premultiplied);
        // The image has twice the pixels but a device pixel ratio of 2, so the widget paints in
        // its own logical coordinates at double detail: a 400×300 widget gives an 800×600 PNG.
        image.setDevicePixelRatio(kScale);
        image.fill(Qt::white);
        QPainter painter(&image);
        picture.render(&painter);
        painter.end();
        image.save(&buffer, "PNG");
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setTitle(title);
        QPainter painter(&svg);
        picture.render(&painter);
        painter.end();
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        // At 72 dots per inch one device unit is one point, so a page whose size in points equals
        // the widget's pixels holds the widget one to one, with no margin.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        pdf.setPageMargins(QMarginsF());
        QPainter painter(&pdf);
        picture.render(&painter);
        painter.end();
        break;
    }
    }
    return bytes;
}

Result SavePictureFile(QWidget& picture, const QString& path, const QString& title,
                       FileFaults& faults)
{
    PictureFormat format = PictureFormat::Png;
    if (!PictureFormatOf(path, format)) {
        return Result::Failure(FromQString(QCoreApplication::translate(
            "PictureFile", "A picture is saved as a .png, .svg or .pdf file.")));
    }
    const QByteArray bytes = PictureBytes(picture, format, title);
    // An empty buffer means the chosen writer produced nothing; this is reported before any file
    // is touched.
    if (bytes.isEmpty()) {
        return Result::Failure(FromQString(
            QCoreApplication::translate("PictureFile", "The picture could not be drawn.")));
    }
    return WriteFileAtomically(FromQString(QDir::toNativeSeparators(path)),
                               std::string_view(bytes.constData(), bytes.size()), faults);
}

} // namespace brevol
