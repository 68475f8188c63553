/*
 * Reads and writes the viewer's text files. Reading decodes the bytes as UTF-8 and falls back to
 * Latin-1, then turns every line end into "\n". Writing turns "\n" back into CR LF, encodes the
 * text and hands the bytes to WriteFileAtomically. The encoding reported by reading is what a
 * caller passes back when writing.
 */
#include "windows/viewer/PlainTextFile.h"

#include "fileio/AtomicFile.h"
#include "windows/common/CoreText.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <string>

namespace brevol {

PlainText ReadPlainTextFile(const QString& path)
{
    PlainText result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.ok = false;
        result.message = FromQString(file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // A read error after a successful open fails the same way, with the device's message.
    if (file.error() != QFileDevice::NoError) {
        result.ok = false;
        result.message = FromQString(file.errorString());
        return result;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    result.encoding = TextEncoding::Utf8;
    // A single invalid UTF-8 sequence sends the whole file to Latin-1, which maps every byte to
    // one character and so cannot fail.
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
        result.encoding = TextEncoding::Latin1;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Runs after the CR LF pass, so a pair becomes one "\n" and a lone CR still ends a line.
    text.replace(u'\r', u'\n');
    result.text = text;
    return result;
}

QByteArray PlainTextBytes(const QString& text, TextEncoding encoding)
{
    QString withCrLf = text;
    withCrLf.replace(u'\n', QStringLiteral("\r\n"));
    // A character typed beyond Latin-1 would turn into "?": keep it in UTF-8.
    const bool fitsLatin1 = std::all_of(withCrLf.cbegin(), withCrLf.cend(),
                                        [](QChar c) { return c.unicode() <= 0xFF; });
    // Latin-1 is used only when it was asked for and every character fits in it; otherwise the
    // bytes are UTF-8.
    return encoding == TextEncoding::Latin1 && fitsLatin1 ? withCrLf.toLatin1() : withCrLf.toUtf8();
}

Result WritePlainTextFile(const QString& path, const QString& text, TextEncoding encoding)
{
    const QByteArray bytes = PlainTextBytes(text, encoding);
    return WriteFileAtomically(FromQString(path),
                               std::string_view(bytes.constData(), bytes.size()));
}

} // namespace brevol
