#pragma once

#include <QString>

namespace brevol {

// Text files as the viewer reads and writes them. Files are 8-bit text: UTF-8
// when the bytes are valid UTF-8, otherwise one character per byte (Latin-1),
// so that a file from another code page comes back byte for byte when saved.
enum class TextEncoding
{
    Utf8,
    Latin1
};

struct PlainText
{
    QString text; // lines joined by "\n", whatever ended them in the file
    TextEncoding encoding = TextEncoding::Utf8;
};

// False when the file cannot be read.
bool ReadPlainTextFile(const QString& path, PlainText& result);

// The bytes of `text` with CR LF line ends in `encoding`.
QByteArray PlainTextBytes(const QString& text, TextEncoding encoding);

// Replaces the file atomically; false with `error` set when it could not.
bool WritePlainTextFile(const QString& path, const QString& text, TextEncoding encoding,
                        QString* error = nullptr);

} // namespace brevol
