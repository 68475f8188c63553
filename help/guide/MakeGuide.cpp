// Renders the getting-started guide from its HTML source to an A4 PDF, with
// the title and page numbers at the foot of every page after the cover. Runs during the build:
//     MakeGuide SOURCE.html OUTPUT.pdf
// Style sheets and pictures that the source links to are read relative to it.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

namespace {

constexpr int kResolution = 300; // dots per inch of the page layout

bool Fail(const QString& message)
{
    std::fprintf(stderr, "MakeGuide: %s\n", qPrintable(message));
    return false;
}

bool Render(const QString& sourcePath, const QString& outputPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1: %2").arg(sourcePath, source.errorString()));
    }
    const QString html = QString::fromUtf8(source.readAll());

    // Written beside the target and renamed at the end, so a failed run never
    // leaves a truncated guide that the build would take as current.
    const QString partPath = outputPath + QStringLiteral(".part");
    QFile::remove(partPath);
    {
        QPdfWriter writer(partPath);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(22, 20, 22, 16), QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Brevol"));

        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        const QDir folder = QFileInfo(sourcePath).absoluteDir();
        document.setResourceProvider([folder](const QUrl& name) -> QVariant {
            QFile file(name.isLocalFile() ? name.toLocalFile() : folder.filePath(name.path()));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "MakeGuide: cannot read %s\n", qPrintable(file.fileName()));
                return {};
            }
            return file.readAll();
        });
        document.setDocumentMargin(0);
        document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
        document.setHtml(html);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));

        const QRectF page = writer.pageLayout().paintRectPixels(kResolution);
        QFont footerFont(document.defaultFont());
        footerFont.setPointSizeF(8);
        const qreal footerHeight = QFontMetricsF(footerFont, &writer).height() * 2.5;
        const QSizeF body(page.width(), page.height() - footerHeight);
        document.setPageSize(body);

        QPainter painter;
        if (!painter.begin(&writer)) {
            return Fail(QStringLiteral("cannot write %1").arg(partPath));
        }
        const int pages = document.pageCount();
        for (int index = 0; index < pages; ++index) {
            if (index > 0) {
                writer.newPage();
            }
            const QRectF shown(QPointF(0, index * body.height()), body);
            painter.save();
            painter.translate(0, -shown.top());
            document.drawContents(&painter, shown);
            painter.restore();

            if (index == 0) {
                continue; // the cover
            }
            painter.setFont(footerFont);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            const QRectF footer(0, body.height(), body.width(), footerHeight);
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom,
                             document.metaInformation(QTextDocument::DocumentTitle));
            painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));
        }
        if (!painter.end()) {
            return Fail(QStringLiteral("cannot finish %1").arg(partPath));
        }
    }
    QFile::remove(outputPath);
    if (!QFile::rename(partPath, outputPath)) {
        return Fail(QStringLiteral("cannot move %1 to %2").arg(partPath, outputPath));
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: MakeGuide SOURCE.html OUTPUT.pdf\n");
        return 2;
    }
    return Render(arguments.at(1), arguments.at(2)) ? 0 : 1;
}
